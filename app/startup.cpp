#include "app/startup.h"

#include "app/session.h"
#include "core/error.h"
#include "data/database.h"
#include "data/ini_file.h"
#include "data/legacy_import.h"
#include "platform/app_paths.h"
#include "templates/sample_template.h"

#include <QDir>
#include <QFileInfo>

namespace tarvand {

namespace {

bool isThere(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// A server's database that holds none of our tables yet gets them (with the
// sample template) on the first start, as a missing file does. One that
// cannot be reached is left to the connection, which tells the user.
bool serverNeedsTables(const QString &address) {
  try {
    Database probe;
    probe.open(address);
    return !probe.hasTable(QStringLiteral("D_Pardakht"));
  } catch (const Error &) {
    return false;
  }
}

} // namespace

void seedSettingsFile(const QString &shipped, const QString &target) {
  if (isThere(target) || !QFileInfo(shipped).isFile()) return;
  Settings settings;
  settings.read(IniFile::load(shipped));
  // Written whole rather than copied, so the user's first exit keeps every
  // section and key in the order the program writes them.
  IniFile ini;
  settings.write(ini);
  ini.save(target);
}

StartPreparation prepareStart(const QString &shippedFolder) {
  StartPreparation start;
  const QString folder = paths::workingFolder();
  paths::seedFolder(folder, shippedFolder);
  try {
    seedSettingsFile(QDir(shippedFolder).filePath(QStringLiteral("Config.default.ini")),
                     paths::inWorkingFolder(QStringLiteral("Config.ini")));
  } catch (const Error &e) {
    start.messages << e.message();
  }

  SettingsAtStart settings = loadSettingsAtStart();
  start.settings = settings.settings;
  if (!settings.message.isEmpty()) start.messages << settings.message;

  const QString &backFile = start.settings.BackFile;
  const QString database = startupDatabasePath(start.settings);
  if (!backFile.isEmpty() && database != backFile && !Database::isServerAddress(database)) {
    start.messages << QStringLiteral("فايل بانک اطلاعاتي %1 پيدا نشد؛ بانک اطلاعاتي اصلي %2 باز مي شود.")
                          .arg(paths::quoted(backFile), paths::quoted(Database::displayLocation(database)));
  }
  if (Database::isServerAddress(database)) {
    if (serverNeedsTables(database)) {
      try {
        templates::createDatabaseWithSample(database);
      } catch (const Error &e) {
        start.messages << QStringLiteral("بانک اطلاعاتي %1 ساخته نشد: %2")
                              .arg(paths::quoted(Database::displayLocation(database)), e.message());
      }
    }
    return start;
  }
  if (Database::fileKind(database) == Database::FileKind::Jet) {
    // A register an older version kept in Access comes over before the
    // connection; the Access file stays beside it, unchanged.
    try {
      start.messages << importAccessDatabase(database, database).message();
    } catch (const Error &e) {
      start.messages
          << QStringLiteral("بانک اطلاعاتي قديمي %1 منتقل نشد: %2").arg(paths::quoted(database), e.message());
    }
  }
  if (!isThere(database)) {
    try {
      templates::createDatabaseWithSample(database);
    } catch (const Error &e) {
      start.messages
          << QStringLiteral("بانک اطلاعاتي %1 ساخته نشد: %2").arg(paths::quoted(database), e.message());
    }
  }
  return start;
}

} // namespace tarvand
