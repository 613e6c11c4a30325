#pragma once

#include "reconcile/statement_sheet.h"
#include "reconcile/statement_values.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tarvand::reconcile {

// What a statement column holds.
enum class Role { Date, Description, Number, Withdrawal, Deposit, Balance };
inline constexpr int kRoleCount = 6;

// Which column of a bank's statements holds what: saved under a name (one
// per bank) with the headings it was made for, and offered again when a
// statement with the same headings comes.
struct ColumnMapping {
  QString name;
  // The heading row's texts as the file has them.
  QStringList headings;
  // The column of each role (by Role), -1 for none.
  std::array<int, kRoleCount> columns{-1, -1, -1, -1, -1, -1};

  int column(Role role) const { return columns[size_t(role)]; }
  void setColumn(Role role, int column) { columns[size_t(role)] = column; }
  // A mapping that can read lines: a withdrawal or a deposit column.
  bool usable() const;
  // The columns as stored ("0,1,2,3,4,5", -1 for none) and back.
  QString columnsText() const;
  static std::optional<std::array<int, kRoleCount>> parseColumns(const QString &text);
};

// The headings compared as one text: each trimmed, folded (yeh, kaf, digits),
// inner blanks made one, joined by a tab.
QString headingSignature(const QStringList &headings);

// The role a heading names the usual way («تاريخ», «شرح», «شماره چک» or
// «شماره سند», «برداشت», «واريز», «مانده», either yeh and kaf), if any.
std::optional<Role> headingRole(const QString &heading);

// The heading row and its mapping when a row among the first 30 names a date,
// a withdrawal or deposit and at least one more role the usual way; each role
// takes the first column that names it. Unnamed otherwise.
struct DetectedHeadings {
  int row = -1;
  ColumnMapping mapping;
};
std::optional<DetectedHeadings> detectHeadings(const Sheet &sheet);

// The row among the first 30 whose headings are `mapping`'s, or -1.
int findHeadingRow(const Sheet &sheet, const ColumnMapping &mapping);

// One line of a statement, read with a mapping.
struct StatementLine {
  int row = -1; // the sheet row, 0-based
  QString dateText;
  std::optional<SolarDate> date;
  QString description;
  QString number;    // as the file has it
  QString numberKey; // chequeNumberKey(number)
  qint64 withdrawal = 0;
  qint64 deposit = 0;
  std::optional<qint64> balance;
  // The description says the cheque came back unpaid.
  bool returned = false;
  // What in the line could not be read (a date, an amount), for the screen.
  QString problem;
  // Stands for the line across imports of the same statement: a hash of its
  // date, amounts, number and description, and of how many identical lines
  // came before it in the statement.
  QString key;
};

// The lines below `headingRow` that carry an amount or a number; rows
// without either (blank rows, sub-headings) are left out, and so is a row
// that repeats the headings (a statement printed over several pages).
// `returnedPhrases` are compared folded, as parts of the description.
QList<StatementLine> statementLines(const Sheet &sheet, int headingRow, const ColumnMapping &mapping,
                                    const QStringList &returnedPhrases);

} // namespace tarvand::reconcile
