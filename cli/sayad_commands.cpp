// Sayad cheques from the command line: checking national IDs and Sayad IDs,
// and the registration sheet of the issued cheques.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "registers/register_query.h"
#include "registers/sayad_sheet.h"
#include "text/date_text.h"
#include "text/money_text.h"
#include "text/national_id.h"

#include <QTextStream>
#include <cstdio>

namespace tarvand::cli {
namespace {

using namespace tarvand::registers;

// One line per text: the text, its kind and the verdict, tab-separated so
// that a script can cut the columns; a refusal carries its reason.
bool reportId(const QString &text) {
  const nationalid::Check c = nationalid::classify(text);
  QString line = quotedInput(text) + u'\t' + nationalid::kindName(c.kind) + u'\t' +
                 (c.valid ? QStringLiteral("valid") : QStringLiteral("invalid"));
  if (!c.valid) line += u'\t' + c.message;
  out(line);
  return c.valid;
}

int checkId(const QStringList &args) {
  bool allValid = true;
  if (!args.isEmpty()) {
    for (const QString &text : args)
      allValid = reportId(text) && allValid;
    return allValid ? 0 : 1;
  }
  QTextStream in(stdin);
  in.setEncoding(QStringConverter::Utf8);
  QString line;
  bool any = false;
  while (in.readLineInto(&line)) {
    any = true;
    if (line.endsWith(u'\r')) line.chop(1);
    allValid = reportId(line) && allValid;
  }
  if (!any) return fail(QStringLiteral("usage: check-id TEXT...  (or one text a line on standard input)"));
  return allValid ? 0 : 1;
}

const char *const kSheetUsage =
    "usage: sayad-sheet --db PATH --out FILE.xlsx|FILE.csv [--from D] [--to D] [--unregistered]";

int sayadSheetCommand(const QStringList &args) {
  QString db, from, to, outPath;
  bool unregistered = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &flag = args.at(i);
    if (flag == QLatin1String("--unregistered")) {
      unregistered = true;
      continue;
    }
    if (i + 1 >= args.size()) return fail(QStringLiteral("%1 needs a value").arg(flag));
    const QString value = args.at(++i);
    if (flag == QLatin1String("--db"))
      db = value;
    else if (flag == QLatin1String("--from"))
      from = money::latinNumerals(value);
    else if (flag == QLatin1String("--to"))
      to = money::latinNumerals(value);
    else if (flag == QLatin1String("--out"))
      outPath = value;
    else
      return fail(QStringLiteral("unknown option %1").arg(flag));
  }
  if (db.isEmpty() || outPath.isEmpty()) return fail(QString::fromLatin1(kSheetUsage));
  if (!from.isEmpty() && !checkedDate(QStringLiteral("--from"), from)) return 2;
  if (!to.isEmpty() && !checkedDate(QStringLiteral("--to"), to)) return 2;
  try {
    exportFormatFor(outPath);
  } catch (const Error &e) {
    return fail(e.message());
  }
  if (!checkedDatabase(db)) return 2;

  // The issued register's own search: by date, the range when given.
  RegisterSearch search;
  search.reg = Register::Outgoing;
  search.sort = SortOrder::ByDate;
  if (!from.isEmpty() || !to.isEmpty()) {
    search.kind = SearchKind::DateRange;
    search.from = from;
    search.to = to;
  }
  if (unregistered) search.registration = registrationNone();

  Database database;
  database.open(db, Database::Mode::ReadOnly);
  QList<qint64> ids;
  for (const RegisterRow &r : allRows(database, search))
    ids << r.rowId;
  const qsizetype written = writeSayadSheet(database, ids, outPath);
  out(QStringLiteral("%1 rows").arg(written));
  return 0;
}

const CommandRegistrar checkIdReg({"check-id",
                                   "check-id TEXT...   kind (national ID of a person or a company, Sayad ID) "
                                   "and validity of each text, or of each line of standard input",
                                   checkId});
const CommandRegistrar sheetReg({"sayad-sheet",
                                 "sayad-sheet --db PATH --out FILE.xlsx|FILE.csv [--from D] [--to D] "
                                 "[--unregistered]   the Sayad registration sheet of issued cheques",
                                 sayadSheetCommand});

} // namespace
} // namespace tarvand::cli
