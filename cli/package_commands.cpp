/*
 * Packages a template from a register and reads one back in. export-package opens the register
 * read-only and writes the named template to the --out path. read-package reads a package file and
 * writes its result to a new file named by the second positional. Both take the package password
 * from the installation settings, unless read-package is given --password-stdin. Each prints the
 * path it wrote, and neither catches the errors its calls throw.
 */
#include "cli/command_registry.h"
#include "data/database.h"
#include "data/install_settings.h"
#include "templates/template_export.h"
#include "templates/template_package.h"

#include <QFile>

#include <cstdio>

namespace tarvand::cli {
namespace {

int exportPackageCommand(const Arguments &args) {
  const QString db = args.value("--db");
  const QString name = args.value("--template");
  const QString target = args.value("--out");
  Database database;
  // Read-only access is enough, because exporting only reads the register.
  database.open(db, Database::Mode::ReadOnly);
  templates::exportPackage(database, name, target, InstallSettings::load().packagePassword);
  out(target);
  return 0;
}

// The reading half of an installation, into a file of ours: what the main
// program runs in a child process, so that a package that upsets libzip or
// libmdb stops this process and not the program.
int readPackageCommand(const Arguments &args) {
  const QStringList &rest = args.positional();
  QString password;
  if (args.isSet("--password-stdin")) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read standard input"));
    // All of standard input is taken as the password with no line end stripped. A trailing newline
    // from echo therefore becomes part of it.
    password = QString::fromUtf8(in.readAll());
  } else {
    password = InstallSettings::load().packagePassword;
  }
  // rest.at(0) is FILE.zip and rest.at(1) is OUT.db, in the order regReadPackage declares them.
  templates::writePackageRead(templates::readPackage(rest.at(0), password), rest.at(1));
  out(rest.at(1));
  return 0;
}

const CommandRegistrar
    regReadPackage({"read-package",
                    {"read a package's template row into a new file OUT.db (password from Install.ini)"},
                    {{"--password-stdin", Need::Optional, "the package's password from standard input"},
                     {"FILE.zip", Need::Required, "the package"},
                     {"OUT.db", Need::Required, "the new file"}},
                    readPackageCommand});
const CommandRegistrar
    regExportPackage({"export-package",
                      {"write a template as a package (password from Install.ini)"},
                      {{"--db PATH", Need::Required, "the register: a file or a postgresql:// address"},
                       {"--template NAME", Need::Required, "the template, by its name"},
                       {"--out FILE.zip", Need::Required, "the package written"}},
                      exportPackageCommand});

} // namespace
} // namespace tarvand::cli
