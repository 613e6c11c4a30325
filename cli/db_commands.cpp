#include "cli/command_registry.h"
#include "templates/sample_template.h"

namespace tarvand::cli {
namespace {

int initDb(const Arguments &args) {
  // A new register starts with the sample template, so the user can print at once.
  templates::createDatabaseWithSample(args.positional().at(0));
  return 0;
}

const CommandRegistrar reg({"init-db",
                            {"create a database with every table and the sample template"},
                            {{"PATH", Need::Required, "the new database file"}},
                            initDb});

} // namespace
} // namespace tarvand::cli
