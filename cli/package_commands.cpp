#include "cli/command_registry.h"
#include "data/database.h"
#include "data/install_settings.h"
#include "templates/template_export.h"

namespace tarvand::cli {
namespace {

int exportPackageCommand(const QStringList &args) {
  QString db, name, target;
  for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
    if (args.at(i) == QLatin1String("--db"))
      db = args.at(i + 1);
    else if (args.at(i) == QLatin1String("--template"))
      name = args.at(i + 1);
    else if (args.at(i) == QLatin1String("--out"))
      target = args.at(i + 1);
    else
      return fail(QStringLiteral("unknown option %1").arg(args.at(i)));
  }
  if (args.size() % 2 != 0 || db.isEmpty() || name.isEmpty() || target.isEmpty())
    return fail(QStringLiteral("usage: export-package --db PATH --template NAME --out FILE.zip"));
  Database database;
  database.open(db, Database::Mode::ReadOnly);
  templates::exportPackage(database, name, target, InstallSettings::load().packagePassword);
  out(target);
  return 0;
}

const CommandRegistrar regExportPackage({"export-package",
                                         "export-package --db PATH --template NAME --out FILE.zip   write a "
                                         "template as a package (password from Install.ini)",
                                         exportPackageCommand});

} // namespace
} // namespace tarvand::cli
