#pragma once

#include "data/legacy_import.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvand {

// Told how far a copy has come in bytes of `total` (first with none done, so
// a progress bar gets its range at once); returning false stops the copy and
// leaves the previous target as it was.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// The name a backup always has.
QString backupFileName();

// Copies the database at `database` to `folder`/Cheek.mdb and gives that path.
// The copy is a consistent state of the database even while the program
// writes to it (the engine's online backup, never a byte copy of a file in
// use), made under a temporary name in `folder`, flushed to disk and renamed
// over the old backup: a copy that fails or is stopped part-way leaves the old
// backup whole. A folder that holds the database itself is refused before
// anything is written.
//
// `database` may be a server's address (postgresql://...): its register is
// then copied table by table into a new file of ours in one read, made in a
// private folder in `folder` and renamed over the old backup likewise, so the
// backup restores into a file or a server alike. That copy has no byte
// progress: `progress` hears (0, 1) at the start and (1, 1) at the end.
// Throws Error.
QString backupDatabase(const QString &database, const QString &folder, const CopyProgress &progress = {});

// What a restore did.
struct Restore {
  bool imported = false; // the chosen file was an Access database
  LegacyImport import;   // its tables, when imported
};

// Replaces the database file `target` with the chosen file `chosen`: a
// database of ours is copied (online backup), an Access database is imported.
// The chosen file is checked whole first, and `target` is replaced by one
// rename at the end, so a refusal or a failure leaves `target` as it was (an
// open connection to it stays usable; reconnect after a restore to see the new
// file). Refused: `chosen` being `target` itself, a missing file, a file that
// is not a database of ours.
//
// `target` may be a server's address: its rows are then replaced by those of
// `chosen` (an Access file imported into a temporary file first) in one
// transaction on the server, so a refusal or a failure leaves them as they
// were; `progress` hears a start and an end only. Throws Error.
Restore restoreDatabase(const QString &chosen, const QString &target, const CopyProgress &progress = {});

// The checks of the connect button before the connection is touched: a
// missing file and a file not named exactly Cheek.mdb are refused with the
// texts the user knows; an Access file there is imported in place (its
// original kept beside it) and what came over is given back. Throws Error.
std::optional<LegacyImport> prepareConnect(const QString &path);

// Throws Error unless `path` is an SQLite file that passes the engine's own
// check and holds the register's tables.
void checkOurDatabase(const QString &path);

} // namespace tarvand
