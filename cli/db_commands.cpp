#include "cli/command_registry.h"
#include "templates/sample_template.h"

namespace tarvand::cli {
namespace {

int initDb(const QStringList &args) {
  if (args.size() != 1) return fail(QStringLiteral("usage: init-db PATH"));
  // A new register starts with the sample template, so the user can print at once.
  templates::createDatabaseWithSample(args.at(0));
  return 0;
}

const CommandRegistrar
    reg({"init-db", "init-db PATH              create a database with every table and the sample template",
         initDb});

} // namespace
} // namespace tarvand::cli
