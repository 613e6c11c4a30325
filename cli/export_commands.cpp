// A register exported without its screen: the same search, rows and headings
// as the register's grid, written as .xlsx or CSV.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "registers/register_export.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "registers/register_texts.h"
#include "text/date_text.h"
#include "text/money_text.h"

#include <optional>

namespace tarvand::cli {
namespace {

using namespace tarvand::registers;

const char *const kUsage = "usage: export --db PATH --register out|in [--from D] [--to D] [--status TEXT] "
                           "--out FILE.xlsx|FILE.csv";

int exportRegister(const QStringList &args) {
  QString db, reg, from, to, outPath;
  std::optional<QString> status;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &flag = args.at(i);
    if (i + 1 >= args.size()) return fail(QStringLiteral("%1 needs a value").arg(flag));
    const QString value = args.at(++i);
    if (flag == QLatin1String("--db"))
      db = value;
    else if (flag == QLatin1String("--register"))
      reg = value;
    else if (flag == QLatin1String("--from"))
      from = money::latinNumerals(value);
    else if (flag == QLatin1String("--to"))
      to = money::latinNumerals(value);
    else if (flag == QLatin1String("--status"))
      status = value;
    else if (flag == QLatin1String("--out"))
      outPath = value;
    else
      return fail(QStringLiteral("unknown option %1").arg(flag));
  }
  if (db.isEmpty() || reg.isEmpty() || outPath.isEmpty()) return fail(QString::fromLatin1(kUsage));
  if (reg != QLatin1String("out") && reg != QLatin1String("in"))
    return fail(QStringLiteral("--register takes out or in, not %1").arg(quotedInput(reg)));
  const bool outgoing = reg == QLatin1String("out");
  if (status && !outgoing) return fail(QStringLiteral("--status is for the outgoing register only"));
  // The register searches one way at a time; a status and a date range
  // together would be a search no screen makes.
  if (status && (!from.isEmpty() || !to.isEmpty()))
    return fail(QStringLiteral("--status cannot be combined with --from or --to"));
  if (!from.isEmpty() && !checkedDate(QStringLiteral("--from"), from)) return 2;
  if (!to.isEmpty() && !checkedDate(QStringLiteral("--to"), to)) return 2;
  try {
    exportFormatFor(outPath);
  } catch (const Error &e) {
    return fail(e.message());
  }
  if (!checkedDatabase(db)) return 2;

  RegisterSearch search;
  search.reg = outgoing ? Register::Outgoing : Register::Incoming;
  // The outgoing register's searches sort by date; the incoming one keeps
  // the table's order.
  search.sort = outgoing ? SortOrder::ByDate : SortOrder::TableOrder;
  if (status) {
    search.kind = SearchKind::Status;
    search.status = *status;
  } else if (!from.isEmpty() || !to.isEmpty()) {
    search.kind = SearchKind::DateRange;
    search.from = from;
    search.to = to;
  }

  Database database;
  database.open(db, Database::Mode::ReadOnly);
  RegisterModel model(database, search.reg);
  model.setSearch(search);
  const QString sheet = outgoing ? texts::kOutCaption : texts::kInCaption;
  const qint64 rows = exportRegister(database, model, sheet, outPath);
  out(QStringLiteral("%1 rows").arg(rows));
  return 0;
}

const CommandRegistrar reg({"export",
                            "export --db PATH --register out|in [--from D] [--to D] [--status TEXT] "
                            "--out FILE.xlsx|FILE.csv   a register's rows as a workbook or CSV",
                            exportRegister});

} // namespace
} // namespace tarvand::cli
