#include "cli/command_registry.h"
#include "core/error.h"
#include "data/backup.h"
#include "data/child_reader.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/install_settings.h"
#include "data/legacy_import.h"
#include "templates/template_package.h"

#include <cstdio>

namespace tarvand::cli {
namespace {

// Progress of a copy on standard error, a line per tenth, so that a script
// reading standard output gets only the result.
CopyProgress progressOnStderr() {
  return [last = -1](qint64 done, qint64 total) mutable {
    if (total <= 0) return true;
    const int tenth = int(done * 10 / total);
    if (tenth != last) {
      last = tenth;
      std::fprintf(stderr, "%d%%\n", tenth * 10);
    }
    return true;
  };
}

void printCounts(const LegacyImport &import) {
  for (const LegacyImport::Table &t : import.tables)
    out(QStringLiteral("%1\t%2").arg(t.name).arg(t.rows));
  if (!import.leftBehind.isEmpty())
    out(QStringLiteral("left behind\t") + import.leftBehind.join(QLatin1Char('\t')));
  if (!import.keptOriginal.isEmpty()) out(QStringLiteral("original kept as %1").arg(import.keptOriginal));
}

int importCommand(const Arguments &args) {
  printCounts(importAccessDatabase(args.positional().at(0), args.positional().at(1)));
  return 0;
}

int backupCommand(const Arguments &args) {
  out(backupDatabase(args.value("--db"), args.positional().at(0), progressOnStderr()));
  return 0;
}

int restoreCommand(const Arguments &args) {
  const QString db = args.value("--db");
  const bool force = args.isSet("--force");
  // A script cannot be asked: a file that would empty the register is
  // refused unless it says so.
  const ConfirmLoss confirm = [force](const QString &whatGoes) {
    if (!force)
      throw Error(
          whatGoes + QStringLiteral(" بانک اطلاعاتي جايگزين نشد.") +
          QStringLiteral("\n--force replaces it all the same (the register replaced is kept beside it)"));
    return true;
  };
  const Restore restored = restoreDatabase(args.positional().at(0), db, progressOnStderr(), confirm);
  if (restored.imported) printCounts(restored.import);
  if (!restored.keptAs.isEmpty()) out(QStringLiteral("register kept as %1").arg(restored.keptAs));
  out(Database::displayLocation(db));
  return 0;
}

// Statuses go to standard error as they come; standard output gets the
// template's name and the outcome. The package is read as the program reads
// it, by a child tarvandctl stopped after the same time: a damaged or crafted
// file may keep libmdb or SQLite busy without end, and a script must not wait
// for it forever.
int installPackageCommand(const Arguments &args) {
  setChildReader(defaultChildReader());
  Database db;
  db.open(args.value("--db"));
  Dataset xy(QStringLiteral("XY"), db);
  templates::InstallObserver observer;
  observer.progress = [](int percent, const QString &status) {
    std::fprintf(stderr, "%d%% %s\n", percent, status.toUtf8().constData());
  };
  const templates::PackageInstall result = templates::installPackage(
      xy, args.positional().at(0), InstallSettings::load().packagePassword, observer);
  out(result.templateName);
  if (!result.installed) {
    out(templates::packagetexts::kAlreadyInstalled);
    return 1;
  }
  return 0;
}

const char *const kDb = "the register: a file or a postgresql:// address";

const CommandRegistrar regImport(
    {"import",
     {"copy an Access database into a new database DEST (DEST = SRC replaces it, "
      "keeping the original beside it); prints row counts"},
     {{"SRC.mdb", Need::Required, "the Access database"}, {"DEST", Need::Required, "the new database"}},
     importCommand});
const CommandRegistrar
    regBackup({"backup",
               {"write a consistent copy of the database (a file or postgresql://...) to "
                "FOLDER/Cheek.mdb"},
               {{"--db PATH", Need::Required, kDb}, {"FOLDER", Need::Required, "where the copy goes"}},
               backupCommand});
const CommandRegistrar regRestore(
    {"restore",
     {"replace the rows of the database (a file or a server) with those of FILE (ours, or an Access "
      "file, which is imported) in one transaction, the register replaced kept beside it; --force "
      "takes a FILE without any cheques or templates the database has"},
     {{"--db PATH", Need::Required, kDb},
      {"FILE", Need::Required, "the backup"},
      {"--force", Need::Optional, "replace even with a FILE that lacks cheques or templates"}},
     restoreCommand});
const CommandRegistrar
    regInstallPackage({"install-package",
                       {"add the template of a package (password from Install.ini)"},
                       {{"--db PATH", Need::Required, kDb}, {"FILE.zip", Need::Required, "the package"}},
                       installPackageCommand});

} // namespace
} // namespace tarvand::cli
