// Registers exported without their screens, as .xlsx or CSV: a register as
// its grid shows it, and the Sayad registration sheet of the issued cheques.
// Both run one search of the register; they differ in which rows the search
// takes and how they are written.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "registers/register_export.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "registers/register_texts.h"
#include "registers/sayad_sheet.h"
#include "text/date_text.h"
#include "text/money_text.h"

namespace tarvand::cli {
namespace {

using namespace tarvand::registers;

// Writes the rows the search finds to the file; their number.
using WriteRows = qint64 (*)(Database &database, const RegisterSearch &search, const QString &path);

// The part the two exports share: --from and --to checked and added to the
// search, the file's kind known before the register is opened, the rows
// written and counted.
int exportSearch(const Arguments &args, RegisterSearch search, WriteRows write) {
  const QString from = money::latinNumerals(args.value("--from"));
  const QString to = money::latinNumerals(args.value("--to"));
  const QString outPath = args.value("--out");
  const QString db = args.value("--db");
  if (!from.isEmpty() && !checkedDate(QStringLiteral("--from"), from)) return 2;
  if (!to.isEmpty() && !checkedDate(QStringLiteral("--to"), to)) return 2;
  try {
    exportFormatFor(outPath);
  } catch (const Error &e) {
    return fail(e.message());
  }
  if (!checkedDatabase(db)) return 2;
  if (!from.isEmpty() || !to.isEmpty()) {
    search.kind = SearchKind::DateRange;
    search.from = from;
    search.to = to;
  }
  Database database;
  database.open(db, Database::Mode::ReadOnly);
  out(QStringLiteral("%1 rows").arg(write(database, search, outPath)));
  return 0;
}

int exportCommand(const Arguments &args) {
  const QString reg = args.value("--register");
  if (reg != QLatin1String("out") && reg != QLatin1String("in"))
    return fail(QStringLiteral("--register takes out or in, not %1").arg(quotedInput(reg)));
  const bool outgoing = reg == QLatin1String("out");
  if (args.isSet("--status") && !outgoing)
    return fail(QStringLiteral("--status is for the outgoing register only"));
  // The register searches one way at a time; a status and a date range
  // together would be a search no screen makes.
  if (args.isSet("--status") && (!args.value("--from").isEmpty() || !args.value("--to").isEmpty()))
    return fail(QStringLiteral("--status cannot be combined with --from or --to"));
  RegisterSearch search;
  search.reg = outgoing ? Register::Outgoing : Register::Incoming;
  // The outgoing register's searches sort by date; the incoming one keeps
  // the table's order.
  search.sort = outgoing ? SortOrder::ByDate : SortOrder::TableOrder;
  if (args.isSet("--status")) {
    search.kind = SearchKind::Status;
    search.status = args.value("--status");
  }
  return exportSearch(
      args, search, [](Database &database, const RegisterSearch &search, const QString &path) -> qint64 {
        RegisterModel model(database, search.reg);
        model.setSearch(search);
        const QString sheet = search.reg == Register::Outgoing ? texts::kOutCaption : texts::kInCaption;
        return exportRegister(database, model, sheet, path);
      });
}

int sayadSheetCommand(const Arguments &args) {
  // The issued register's own search: by date, the range when given.
  RegisterSearch search;
  search.reg = Register::Outgoing;
  search.sort = SortOrder::ByDate;
  if (args.isSet("--unregistered")) search.registration = registrationNone();
  return exportSearch(args, search,
                      [](Database &database, const RegisterSearch &search, const QString &path) -> qint64 {
                        QList<qint64> ids;
                        for (const RegisterRow &r : allRows(database, search))
                          ids << r.rowId;
                        return writeSayadSheet(database, ids, path);
                      });
}

const char *const kDb = "the register: a file or a postgresql:// address";
const char *const kFrom = "the first cheque date, yyyy/mm/dd";
const char *const kTo = "the last cheque date, yyyy/mm/dd";

const CommandRegistrar
    exportReg({"export",
               {"a register's rows as a workbook or CSV"},
               {{"--db PATH", Need::Required, kDb},
                {"--register out|in", Need::Required, "the issued (out) or received (in) register"},
                {"--from D", Need::Optional, kFrom},
                {"--to D", Need::Optional, kTo},
                {"--status TEXT", Need::Optional, "the issued cheques of this status"},
                {"--out FILE.xlsx|FILE.csv", Need::Required, "the file written, by its suffix"}},
               exportCommand});
const CommandRegistrar
    sheetReg({"sayad-sheet",
              {"the Sayad registration sheet of issued cheques"},
              {{"--db PATH", Need::Required, kDb},
               {"--out FILE.xlsx|FILE.csv", Need::Required, "the file written, by its suffix"},
               {"--from D", Need::Optional, kFrom},
               {"--to D", Need::Optional, kTo},
               {"--unregistered", Need::Optional, "only cheques not registered in Sayad yet"}},
              sayadSheetCommand});

} // namespace
} // namespace tarvand::cli
