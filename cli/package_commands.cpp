#include "cli/command_registry.h"
#include "data/database.h"
#include "data/install_settings.h"
#include "templates/template_export.h"
#include "templates/template_package.h"

#include <QFile>

#include <cstdio>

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

// The reading half of an installation, into a file of ours: what the main
// program runs in a child process, so that a package that upsets libzip or
// libmdb stops this process and not the program.
int readPackageCommand(const QStringList &args) {
  QStringList rest = args;
  const bool fromStdin = rest.removeAll(QStringLiteral("--password-stdin")) > 0;
  if (rest.size() != 2) return fail(QStringLiteral("usage: read-package [--password-stdin] FILE.zip OUT.db"));
  QString password;
  if (fromStdin) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read standard input"));
    password = QString::fromUtf8(in.readAll());
  } else {
    password = InstallSettings::load().packagePassword;
  }
  templates::writePackageRead(templates::readPackage(rest.at(0), password), rest.at(1));
  out(rest.at(1));
  return 0;
}

const CommandRegistrar regReadPackage({"read-package",
                                       "read-package [--password-stdin] FILE.zip OUT.db   read a package's "
                                       "template row into a new file OUT.db (password from Install.ini)",
                                       readPackageCommand});
const CommandRegistrar regExportPackage({"export-package",
                                         "export-package --db PATH --template NAME --out FILE.zip   write a "
                                         "template as a package (password from Install.ini)",
                                         exportPackageCommand});

} // namespace
} // namespace tarvand::cli
