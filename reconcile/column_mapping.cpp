/*
 * Reads a bank statement sheet into lines by way of a column mapping. Headings and descriptions
 * are compared through folded: letters folded, digits made Latin, and runs of blanks, zero-width
 * non-joiners and direction marks made one space. detectHeadings guesses a mapping by scanning the
 * first rows with headingRole. findHeadingRow finds a saved mapping's row again by its
 * headingSignature. statementLines then reads each row below that row: it parses amounts, the date
 * and the number, flags returned cheques and gives each line a key that stays the same across
 * imports.
 */
#include "reconcile/column_mapping.h"

#include "reconcile/reconcile_texts.h"
#include "text/letter_fold.h"
#include "text/money_text.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

namespace tarvand::reconcile {

namespace {

// One limit shared by detectHeadings and findHeadingRow, so both look at the same rows.
constexpr int kHeadingRowsLooked = 30;

QString folded(const QString &text) {
  static const QRegularExpression blanks(QStringLiteral("[\\s\\x{200C}\\x{200F}\\x{200E}]+"));
  return text::foldLetters(money::latinNumerals(text)).replace(blanks, QStringLiteral(" ")).trimmed();
}

// A heading matches when it contains a word, so extra words around a known heading still count.
// Each word is folded by letters only, since the heading is already folded.
bool names(const QString &foldedHeading, const QStringList &words) {
  for (const QString &w : words)
    if (foldedHeading.contains(text::foldLetters(w))) return true;
  return false;
}

} // namespace

bool ColumnMapping::usable() const {
  return column(Role::Withdrawal) >= 0 || column(Role::Deposit) >= 0;
}

// Roles are written in enum order. parseColumns accepts exactly kRoleCount numbers, blanks around
// them trimmed, each -1 or more; "0,1,2" (three parts) or "a,…" gives nullopt.
QString ColumnMapping::columnsText() const {
  QStringList parts;
  for (const int c : columns)
    parts << QString::number(c);
  return parts.join(u',');
}

std::optional<std::array<int, kRoleCount>> ColumnMapping::parseColumns(const QString &text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != kRoleCount) return std::nullopt;
  std::array<int, kRoleCount> columns{};
  for (int i = 0; i < kRoleCount; ++i) {
    bool ok = false;
    columns[size_t(i)] = parts.at(i).trimmed().toInt(&ok);
    if (!ok || columns[size_t(i)] < -1) return std::nullopt;
  }
  return columns;
}

QString headingSignature(const QStringList &headings) {
  QStringList parts;
  for (const QString &h : headings)
    parts << folded(h);
  // Trailing empty cells are dropped, so {"a","b",""} and {"a","b"} give the same signature "a\tb"
  // however many empty cells a row carries.
  while (!parts.isEmpty() && parts.constLast().isEmpty())
    parts.removeLast();
  return parts.join(u'\t');
}

std::optional<Role> headingRole(const QString &heading) {
  const QString h = folded(heading);
  if (h.isEmpty()) return std::nullopt;
  // The number first: «شماره سند» and «تاريخ سند» must not be taken for each other.
  if (names(h, texts::kNumberHeadings)) return Role::Number;
  // The checks run in a fixed order, so a heading containing words of two roles takes the first
  // role in this order.
  if (names(h, texts::kBalanceHeadings)) return Role::Balance;
  if (names(h, texts::kWithdrawalHeadings)) return Role::Withdrawal;
  if (names(h, texts::kDepositHeadings)) return Role::Deposit;
  if (names(h, texts::kDateHeadings)) return Role::Date;
  if (names(h, texts::kDescriptionHeadings)) return Role::Description;
  return std::nullopt;
}

std::optional<DetectedHeadings> detectHeadings(const Sheet &sheet) {
  const qsizetype rows = std::min<qsizetype>(sheet.rows.size(), kHeadingRowsLooked);
  for (qsizetype r = 0; r < rows; ++r) {
    const QStringList &cells = sheet.rows.at(r);
    DetectedHeadings found;
    found.row = int(r);
    found.mapping.headings = cells;
    int named = 0;
    for (qsizetype c = 0; c < cells.size(); ++c) {
      const std::optional<Role> role = headingRole(cells.at(c));
      // A role already taken keeps its first column; a later heading naming it again is not
      // counted.
      if (!role || found.mapping.column(*role) >= 0) continue;
      found.mapping.setColumn(*role, int(c));
      ++named;
    }
    // The first row that qualifies wins: at least three distinct roles, one of them the date, and
    // a withdrawal or deposit. Date, description and deposit qualify; date and withdrawal alone do
    // not.
    if (named >= 3 && found.mapping.column(Role::Date) >= 0 && found.mapping.usable()) return found;
  }
  return std::nullopt;
}

int findHeadingRow(const Sheet &sheet, const ColumnMapping &mapping) {
  const QString wanted = headingSignature(mapping.headings);
  const qsizetype rows = std::min<qsizetype>(sheet.rows.size(), kHeadingRowsLooked);
  for (qsizetype r = 0; r < rows; ++r)
    if (!sheet.rows.at(r).isEmpty() && headingSignature(sheet.rows.at(r)) == wanted) return int(r);
  return -1;
}

QList<StatementLine> statementLines(const Sheet &sheet, int headingRow, const ColumnMapping &mapping,
                                    const QStringList &returnedPhrases) {
  QStringList phrases;
  // Phrases are folded once here. A phrase that folds to nothing is dropped, since it would be
  // contained in every description.
  for (const QString &p : returnedPhrases)
    if (!folded(p).isEmpty()) phrases << folded(p);
  const QString headingText = headingSignature(mapping.headings);
  const auto cellOf = [&](qsizetype row, Role role) {
    return sheet.cell(row, mapping.column(role)).trimmed();
  };
  QList<StatementLine> lines;
  QHash<QByteArray, int> seen;
  for (qsizetype r = headingRow + 1; r < sheet.rows.size(); ++r) {
    // A row repeating the heading row is skipped wherever it appears below the heading.
    if (sheet.rows.at(r).isEmpty() || headingSignature(sheet.rows.at(r)) == headingText) continue;
    StatementLine line;
    line.row = int(r);
    line.dateText = cellOf(r, Role::Date);
    line.description = cellOf(r, Role::Description);
    line.number = cellOf(r, Role::Number);
    line.numberKey = chequeNumberKey(line.number);
    QStringList problems;
    const auto amountOf = [&](Role role, qint64 &into) {
      const QString text = cellOf(r, role);
      if (text.isEmpty()) return;
      // An unreadable amount leaves its field 0 and adds a problem naming the role and the text.
      if (const std::optional<qint64> a = statementAmount(text))
        into = *a;
      else
        problems << QStringLiteral("%1: «%2»").arg(texts::kRoleNames.at(int(role)), text);
    };
    amountOf(Role::Withdrawal, line.withdrawal);
    amountOf(Role::Deposit, line.deposit);
    const QString balance = cellOf(r, Role::Balance);
    // An unreadable balance becomes nullopt without adding a problem.
    if (!balance.isEmpty()) line.balance = statementAmount(balance);
    // Rows without an amount, a number or a problem are dropped before the date is parsed. A
    // sub-heading with only a date-like text therefore reports no bad date.
    if (line.withdrawal == 0 && line.deposit == 0 && line.numberKey.isEmpty() && problems.isEmpty()) continue;
    line.date = statementDate(line.dateText);
    if (!line.date && !line.dateText.isEmpty())
      problems << QStringLiteral("%1: «%2»").arg(texts::kRoleNames.at(int(Role::Date)), line.dateText);
    const QString description = folded(line.description);
    for (const QString &p : phrases)
      if (description.contains(p)) line.returned = true;
    line.problem = problems.join(QStringLiteral("، "));

    // The same statement read again gives the same keys; two identical lines
    // (two cheques of one amount paid on one day without numbers) differ by
    // their place among the identical ones.
    const QByteArray content =
        QStringList{line.date ? solar::toText(*line.date) : line.dateText, QString::number(line.withdrawal),
                    QString::number(line.deposit), line.numberKey, description}
            .join(u'\x1f')
            .toUtf8();
    // The first of a set of identical lines gets 0, the second 1, and so on. The count is appended
    // after 0x1e and hashed with SHA-1 into 40 hex characters.
    const int occurrence = seen[content]++;
    line.key = QString::fromLatin1(
        QCryptographicHash::hash(content + '\x1e' + QByteArray::number(occurrence), QCryptographicHash::Sha1)
            .toHex());
    lines.append(line);
  }
  return lines;
}

} // namespace tarvand::reconcile
