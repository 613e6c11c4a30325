#include "cli/command_registry.h"
#include "data/database_copy.h"

namespace tarvand::cli {
namespace {

int copyDb(const Arguments &args) {
  // The counts are printed only once the copy is committed and each table's
  // rows were counted equal on both sides.
  for (const CopiedTable &t : copyDatabase(args.value("--from"), args.value("--to"), args.isSet("--replace")))
    out(QStringLiteral("%1\t%2").arg(t.name).arg(t.rows));
  return 0;
}

const CommandRegistrar
    reg({"copy-db",
         {"copy every table and row (SRC: a database, a postgresql:// address or an Access "
          "file; DEST: a new path, or an empty database, or any with --replace) in one "
          "transaction; prints row counts"},
         {{"--from SRC", Need::Required, "the database copied"},
          {"--to DEST", Need::Required, "the database written"},
          {"--replace", Need::Optional, "replace the rows DEST has"}},
         copyDb});

} // namespace
} // namespace tarvand::cli
