#include "cli/command_registry.h"
#include "data/database_copy.h"

namespace tarvand::cli {
namespace {

int copyDb(const QStringList &args) {
  QString from, to;
  bool replace = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &a = args.at(i);
    if (a == QLatin1String("--from") && i + 1 < args.size())
      from = args.at(++i);
    else if (a == QLatin1String("--to") && i + 1 < args.size())
      to = args.at(++i);
    else if (a == QLatin1String("--replace"))
      replace = true;
    else
      return fail(QStringLiteral("usage: copy-db --from SRC --to DEST [--replace]"));
  }
  if (from.isEmpty() || to.isEmpty())
    return fail(QStringLiteral("usage: copy-db --from SRC --to DEST [--replace]"));
  // The counts are printed only once the copy is committed and each table's
  // rows were counted equal on both sides.
  for (const CopiedTable &t : copyDatabase(from, to, replace))
    out(QStringLiteral("%1\t%2").arg(t.name).arg(t.rows));
  return 0;
}

const CommandRegistrar reg({"copy-db",
                            "copy-db --from SRC --to DEST [--replace]   copy every table and row (SRC: a "
                            "database, a postgresql:// address or an Access file; DEST: a new path, or an "
                            "empty database, or any with --replace) in one transaction; prints row counts",
                            copyDb});

} // namespace
} // namespace tarvand::cli
