// The trail from the command line: its rows, filtered as the trail screen
// filters them, and the check of its chain.
#include "cli/command_registry.h"
#include "core/error.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "text/money_text.h"
#include "text/solar_calendar.h"

namespace tarvand::cli {
namespace {

// The start of a Solar day, local time.
QDateTime dayStart(const QString &solarDate) {
  const std::optional<SolarDate> day = solar::parse(solarDate);
  return day ? QDateTime(solar::toGregorian(*day), QTime(0, 0)) : QDateTime();
}

int auditCommand(const Arguments &args) {
  const QString what = args.positional().value(0);
  const bool listing = what == QLatin1String("list");
  if (!listing && what != QLatin1String("verify"))
    return fail(QStringLiteral("audit takes list or verify, not %1").arg(quotedInput(what)));
  const QString db = args.value("--db");
  if (!checkedDatabase(db)) return 2;
  Database database;
  // Read-write: the sign-in of the one who asks is itself a row of the trail.
  database.open(db);
  if (!listing) {
    const audit::Verdict verdict = audit::verify(database);
    out(verdict.text());
    if (!verdict.whole) out(QStringLiteral("first broken row: %1").arg(verdict.firstBroken));
    return verdict.whole ? 0 : 1;
  }
  audit::Filter filter;
  const QString from = money::latinNumerals(args.value("--from"));
  const QString to = money::latinNumerals(args.value("--to"));
  if (!from.isEmpty() && !checkedDate(QStringLiteral("--from"), from)) return 2;
  if (!to.isEmpty() && !checkedDate(QStringLiteral("--to"), to)) return 2;
  if (!from.isEmpty()) filter.from = dayStart(from);
  if (!to.isEmpty()) filter.to = dayStart(to).addDays(1); // the whole last day
  filter.user = args.value("--user");
  filter.action = args.value("--action");
  filter.chequeNumber = args.value("--cheque");
  if (!filter.action.isEmpty() && !audit::actionKeys().contains(filter.action))
    return fail(QStringLiteral("--action takes one of %1, not %2")
                    .arg(audit::actionKeys().join(QLatin1Char(' ')), quotedInput(filter.action)));
  // One row a line, tab-separated: number, time (UTC), user, computer,
  // action, table, row, subject, values before and after (JSON).
  audit::forEach(database, filter, [](const audit::Row &r) {
    out(QStringList{QString::number(r.seq), r.at, r.user, r.computer, r.action, r.table, r.rowRef, r.subject,
                    r.before, r.after}
            .join(u'\t'));
  });
  return 0;
}

const CommandRegistrar
    reg({"audit",
         {"the trail's rows (list) or the check of its chain (verify; exit 1 when broken)"},
         {{"WHAT", Need::Required, "list or verify"},
          {"--db PATH", Need::Required, "the register"},
          {"--from DATE", Need::Optional, "rows from this Solar day on (list)"},
          {"--to DATE", Need::Optional, "rows up to this Solar day (list)"},
          {"--user NAME", Need::Optional, "rows of this user (list)"},
          {"--action ACTION", Need::Optional, "rows of this action, e.g. print-cheque (list)"},
          {"--cheque NUMBER", Need::Optional, "rows of this cheque number (list)"}},
         auditCommand});

} // namespace
} // namespace tarvand::cli
