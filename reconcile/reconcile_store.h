#pragma once

#include "reconcile/column_mapping.h"
#include "reconcile/matching.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace tarvand {
class Database;
}

namespace tarvand::reconcile {

// The registers' side of a reconciliation, in the register database: the
// cheques read for matching, the banks' column mappings (table Bank_Map) and
// the statement lines whose match was accepted (table Bank_Line).

// Every issued and received cheque, with what matching needs; each read in
// one statement.
QList<RegisterCheque> readCheques(Database &db);

// The saved mappings, by name.
QList<ColumnMapping> savedMappings(Database &db);
std::optional<ColumnMapping> savedMapping(Database &db, const QString &name);
// The saved mapping whose headings stand in one of the first rows of
// `sheet`, with that row; the most recently saved first when several do.
struct FoundMapping {
  ColumnMapping mapping;
  int headingRow = -1;
};
std::optional<FoundMapping> mappingForSheet(Database &db, const Sheet &sheet);
// The mapping a statement is read with and its heading row: the saved one
// named `name` (its headings must stand in the sheet), else a saved one whose
// headings stand there, else the usual headings, named by
// automaticMappingName(). Throws Error naming `file` when none reads it.
FoundMapping mappingFor(Database &db, const Sheet &sheet, const QString &name, const QString &file);
// The name lines read by the usual headings are remembered under: the same
// for every statement with the same headings.
QString automaticMappingName(const ColumnMapping &mapping);
// Saves `mapping` under its name, replacing one of the same name. Throws
// Error when it has no amount column or the database refuses.
void saveMapping(Database &db, const ColumnMapping &mapping);

// The keys of the lines accepted under `mappingName`.
QSet<QString> appliedKeys(Database &db, const QString &mappingName);

// What accepting proposals did.
struct ApplyResult {
  int written = 0;
  // The cheque was changed or deleted by another program since it was read:
  // left as it is, the line stays open.
  int changedElsewhere = 0;
  // The line was accepted meanwhile (by another program, or twice here).
  int alreadyApplied = 0;
};

// Accepts `proposals` of lines read with `mappingName`: each issued cheque
// gets the proposed status (Condition only; its other columns, the Sayad
// registration among them, stay), and each line is recorded as accepted.
// One transaction under the write lock; a cheque whose status, number,
// amount or date is no longer what was read is left alone.
ApplyResult applyProposals(Database &db, const QString &mappingName, const QList<StatementLine> &lines,
                           const QList<Proposal> &proposals);

} // namespace tarvand::reconcile
