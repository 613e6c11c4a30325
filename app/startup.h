#pragma once

#include "data/settings.h"

#include <QString>
#include <QStringList>

namespace tarvand {

// What start prepared in the working folder, and what the user must be told
// before the login (one box per message, in order).
struct StartPreparation {
  Settings settings;
  QStringList messages;
};

// Readies the working folder before any window is made, so that a new folder
// reaches a login that works:
// - the files it lacks are copied from `shippedFolder` (the manual, the alarm
//   sound, ...), and a missing Config.ini is made from the shipped
//   Config.default.ini, every key in its written order;
// - the settings are read (loadSettingsAtStart: an unreadable file is left as
//   it is and reported);
// - a [Backup] BackFile that names a missing file is reported by name, and the
//   standard Date/Cheek.mdb is used;
// - an Access database where ours belongs is imported (the Access file is
//   kept beside it, unchanged) and the rows brought over are reported;
// - a missing Date/Cheek.mdb is made, with every table and the sample
//   template, so that the initial password and the first cheque work.
// Nothing here throws: what fails becomes a message and start goes on.
StartPreparation prepareStart(const QString &shippedFolder);

// Writes `target` from the shipped starting settings `shipped`: the defaults
// with the shipped keys over them, every key in its order. Does nothing when
// `target` exists or nothing is shipped. Throws Error.
void seedSettingsFile(const QString &shipped, const QString &target);

} // namespace tarvand
