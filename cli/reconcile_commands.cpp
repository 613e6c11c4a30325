// A bank statement read against the registers without the screen: every
// line with its proposal written to a CSV report, and with --apply-confident
// the confident proposals accepted, as the screen's button does.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/database.h"
#include "platform/atomic_file.h"
#include "reconcile/column_mapping.h"
#include "reconcile/matching.h"
#include "reconcile/reconcile_report.h"
#include "reconcile/reconcile_store.h"
#include "reconcile/reconcile_texts.h"
#include "reconcile/statement_sheet.h"

#include <QFileInfo>

namespace tarvand::cli {
namespace {

using namespace tarvand::reconcile;

int reconcileCommand(const Arguments &args) {
  const QString location = args.value("--db");
  const QString statement = args.value("--statement");
  const QString outPath = args.value("--out");
  const bool apply = args.isSet("--apply-confident");
  // The report must end in .csv in any letter case. This is checked before the statement or
  // register is touched, so a wrong --out fails at once.
  if (QFileInfo(outPath).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
    return fail(QStringLiteral("--out takes a .csv file, not %1").arg(quotedInput(outPath)));
  // checkedDatabase writes its own message, so status 2 is returned here without a second one.
  if (!checkedDatabase(location)) return 2;
  try {
    const Sheet sheet = readStatementFile(statement);
    Database db;
    // Write access is asked for only with --apply-confident; a plain run opens the register
    // read-only.
    db.open(location, apply ? Database::Mode::ReadWrite : Database::Mode::ReadOnly);
    const FoundMapping found = mappingFor(db, sheet, args.value("--mapping"), statement);
    const QList<StatementLine> lines =
        statementLines(sheet, found.headingRow, found.mapping, texts::kReturnedPhrases);
    const QList<RegisterCheque> cheques = readCheques(db);
    // Keys already applied under this mapping's name are passed in. Lines accepted in an earlier
    // run are then counted as applied rather than proposed again.
    const Reconciliation rec = matchStatement(lines, cheques, appliedKeys(db, found.mapping.name));

    QSet<int> accepted;
    ApplyResult applied;
    if (apply) {
      QList<Proposal> confident;
      for (const Proposal &p : rec.proposals)
        if (p.confident()) confident << p;
      // Only confident proposals go to applyProposals; the rest appear in the report as proposals
      // only.
      applied = applyProposals(db, found.mapping.name, lines, confident);
      // What another program changed meanwhile stays proposed in the report.
      const QSet<QString> now = appliedKeys(db, found.mapping.name);
      // A line is marked accepted only when its key is among the applied keys read after writing.
      // The report thus follows what the register now holds, not what was attempted.
      for (const Proposal &p : confident)
        if (now.contains(lines.at(p.line).key)) accepted.insert(p.line);
    }
    // The report is written in one call after all matching and applying are done.
    platform::writeFileAtomically(outPath,
                                  csvBytes(reportHeadings(), reportRows(lines, cheques, rec, accepted)));

    // The count runs over every proposal, so in an apply run it also includes those changed
    // elsewhere and left.
    int confident = 0;
    for (const Proposal &p : rec.proposals)
      confident += p.confident() ? 1 : 0;
    out(QStringLiteral("mapping: %1").arg(found.mapping.name));
    out(QStringLiteral("%1 lines, %2 proposed (%3 confident), %4 accepted earlier, %5 unmatched")
            .arg(lines.size())
            .arg(rec.proposals.size())
            .arg(confident)
            .arg(rec.applied.size())
            .arg(rec.unmatchedLines.size()));
    out(QStringLiteral("%1 issued and %2 received cheques of the statement's days not in it")
            .arg(rec.unmatchedIssued.size())
            .arg(rec.unmatchedReceived.size()));
    if (apply)
      out(QStringLiteral("%1 applied, %2 changed meanwhile and left")
              .arg(applied.written)
              .arg(applied.changedElsewhere));
    return 0;
  } catch (const Error &e) {
    // Any Error from reading, opening, matching, applying or writing ends in one failure line. An
    // apply run may already have written some proposals by then.
    return fail(e.message());
  }
}

const CommandRegistrar reconcileReg(
    {"reconcile",
     {"a bank statement read against the registers, its proposals written to a CSV report"},
     {{"--db PATH", Need::Required, "the register: a file or a postgresql:// address"},
      {"--statement FILE", Need::Required, "the bank statement: .xlsx, .xls or CSV"},
      {"--mapping NAME", Need::Optional, "the bank's saved columns (found by the headings when not given)"},
      {"--apply-confident", Need::Optional,
       "accept the confident proposals (cheque number, or amount near the due date)"},
      {"--out FILE.csv", Need::Required, "the report: every line with its proposal"}},
     reconcileCommand});

} // namespace
} // namespace tarvand::cli
