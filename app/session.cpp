#include "app/session.h"

#include "core/error.h"
#include "data/audit_trail.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/schema_upgrade.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "platform/app_paths.h"

#include <QFileInfo>

namespace tarvand {

QString startupDatabasePath(const Settings &settings) {
  if (settings.database.usesServer()) {
    try {
      return settings.database.address();
    } catch (const Error &) {
      // A damaged key file: the address without its password, for which
      // libpq looks in PGPASSWORD and ~/.pgpass; connecting tells the rest.
      DatabaseOptions withoutPassword = settings.database;
      withoutPassword.storedPassword.clear();
      return withoutPassword.address();
    }
  }
  if (!settings.BackFile.isEmpty() && QFileInfo(settings.BackFile).isFile()) return settings.BackFile;
  return paths::inWorkingFolder(QStringLiteral("Date\\Cheek.mdb"));
}

namespace {

// A register this user may not write (a read-only file, a folder where the
// engine cannot make its journal) is opened for reading only: the screens
// show it, and no step of the upgrade tries to write.
bool writable(const QString &path) {
  if (Database::isServerAddress(path)) return true;
  const QFileInfo file(path);
  return !file.exists() || (file.isWritable() && QFileInfo(file.absolutePath()).isWritable());
}

} // namespace

void connectDatabase(TDM_1 &dm, const QString &path, int &Update_db) {
  try {
    dm.connectTo(path, writable(path) ? Database::Mode::ReadWrite : Database::Mode::ReadOnly);
    upgradeSchema(dm, Update_db);
    dm.openDatasets();
  } catch (const Error &e) {
    // The layer's own text stays for whoever fixes it, after one Persian
    // sentence that tells the clerk what did not work.
    throw Error(QStringLiteral("باز کردن بانک اطلاعاتي %1 ممکن نشد.")
                    .arg(paths::quoted(Database::displayLocation(path))) +
                u'\n' + e.message());
  }
}

QString readOnlyNotice(TDM_1 &dm) {
  if (!isReadOnlyConnection(dm.Connection())) return QString();
  return QStringLiteral(
             "بانک اطلاعاتي %1 فقط خواندني است: مي توانيد آن را ببينيد، ولي چيزي در آن ثبت نمي شود.")
      .arg(paths::quoted(dm.Connection().path()));
}

std::optional<LegacyImport> switchDatabase(TDM_1 &dm, const QString &path, int &Update_db) {
  // A server's database is checked by connecting to it; a file before.
  std::optional<LegacyImport> imported;
  if (!Database::isServerAddress(path)) {
    imported = prepareConnect(path);
    // A file that is no register of ours is refused while the program still
    // holds the one it had.
    if (!imported) checkOurDatabase(path);
  }
  const QString previous = dm.Connection().path();
  const bool wasOpen = dm.Connection().isOpen();
  // Leaving the register is a manager's decision, written to its trail
  // before it is left.
  audit::Entry leaving{audit::kSwitchDatabase, {}, {}, Database::displayLocation(path), {}, {}};
  leaving.after.insert(QStringLiteral("to"), Database::displayLocation(path));
  if (wasOpen) audit::recordAction(dm.Connection(), rights::Right::SwitchDatabase, leaving);
  try {
    connectDatabase(dm, path, Update_db);
  } catch (const Error &) {
    if (wasOpen && !previous.isEmpty()) {
      try {
        connectDatabase(dm, previous, Update_db);
      } catch (const Error &) {
        // The first failure is the one the user is told about.
      }
    }
    throw;
  }
  // The register arrived at tells where it was come to from; its own users
  // decide what may be done in it from here on.
  try {
    audit::Entry arriving{audit::kSwitchDatabase, {}, {}, Database::displayLocation(previous), {}, {}};
    arriving.before.insert(QStringLiteral("from"), Database::displayLocation(previous));
    audit::recordAction(dm.Connection(), rights::Right::SwitchDatabase, arriving);
  } catch (const Error &) {
    // Someone the register arrived at does not know: nothing is written there for them.
  }
  return imported;
}

} // namespace tarvand
