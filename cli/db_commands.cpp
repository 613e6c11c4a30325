#include "cli/command_registry.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "templates/sample_template.h"

namespace tarvand::cli {
namespace {

int initDb(const Arguments &args) {
  // A new register starts with the sample template, so the user can print at once.
  const QString location = args.positional().at(0);
  templates::createDatabaseWithSample(location);
  // A server's register has its trail from the start, with the privileges
  // that let every role append to it and read it, and none change it.
  if (Database::isServerAddress(location)) {
    Database db;
    db.open(location);
    audit::ensureTrail(db);
  }
  return 0;
}

const CommandRegistrar reg({"init-db",
                            {"create a database with every table and the sample template"},
                            {{"PATH", Need::Required, "the new database file"}},
                            initDb});

} // namespace
} // namespace tarvand::cli
