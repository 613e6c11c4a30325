#include "cli/command_registry.h"
#include "data/schema.h"

namespace tarvand::cli {
namespace {

int initDb(const QStringList &args) {
  if (args.size() != 1) return fail(QStringLiteral("usage: init-db PATH"));
  schema::createEmptyDatabase(args.at(0));
  return 0;
}

const CommandRegistrar reg({"init-db", "init-db PATH              create an empty database with every table",
                            initDb});

} // namespace
} // namespace tarvand::cli
