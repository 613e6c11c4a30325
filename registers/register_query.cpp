/*
 * Turns a RegisterSearch into SQL over the issued table D_Pardakht or the received table CheekIn,
 * and reads rows and totals back. Columns holds each table's name, date column, select list and
 * amount expression, and the select list's order is the column order that readRow, valuesOf,
 * trailColumns and unchangedRow share. kindClause and the registration condition make the WHERE,
 * orderClause makes the ORDER BY, and selectSql and totalsSql wrap them. effectiveSearch adjusts a
 * search to what the file holds before it runs. Updates and deletes match a row only while every
 * column still holds what was read, and report whether the row was written, changed elsewhere or
 * gone.
 */
#include "registers/register_query.h"

#include "data/audit_trail.h"
#include "data/database.h"
#include "data/register_totals.h"
#include "text/date_text.h"
#include "text/letter_fold.h"

namespace tarvand::registers {

namespace {

// One table's layout. Each register has one constant instance.
struct Columns {
  const char *table;
  const char *date;
  const char *select;                  // the columns of RegisterRow after the row id
  // This is a function because the expression depends on the database it is given.
  QString (*amount)(const Database &); // the amount as a number, for totals
};

// This select order is what readRow reads as columns 1 to 8 of an issued row.
const Columns kOutgoing{"D_Pardakht", "DateSodorCheek",
                        "DateSodorCheek, Sh_Cheek, Babat, Darvajh, Condition, Bank, Mablagh_S, Mablagh",
                        register_totals::issuedAmount};
const Columns kIncoming{"CheekIn", "tarikhsodor",
                        "tarikhsodor, Sh_Ch, babate, Vajh, bank, mablagh_St, TakeCh, GiveCh, Shobe, IP, "
                        "Datacheek",
                        register_totals::receivedAmount};

// The Sayad registration columns of an issued cheque, after its select list.
const char *const kSayadSelect = ", Sayad_ID, CodeMelli, Sayad_Sabt, Sayad_Date";

const Columns &columnsOf(Register reg) {
  return reg == Register::Outgoing ? kOutgoing : kIncoming;
}

// A row as the trail records it: the register's columns and their values.
QStringList trailColumns(Register reg) {
  // For the issued register this gives eight names, DateSodorCheek through Mablagh.
  return QString::fromLatin1(columnsOf(reg).select).split(QStringLiteral(", "));
}
QVariantList trailValues(Register reg, const RegisterRow &r) {
  if (reg == Register::Outgoing)
    return {r.date, r.number, r.purpose, r.payee, r.status, r.bank, r.amountShown, r.amount};
  return {r.date,      r.number,   r.purpose, r.payee, r.bank,       r.amountShown,
          r.deliverer, r.receiver, r.branch,  r.ip,    r.receiptDate};
}

bool isBlank(const QString &date) {
  // A date is blank when it is only spaces or when isBlankDateText accepts it.
  return date.trimmed().isEmpty() || isBlankDateText(date);
}

// A LIKE pattern that finds `text` anywhere, with the pattern's own
// characters taken literally (escaped with "\").
QString containsPattern(const QString &text) {
  // For 50%_a the pattern is %50\%\_a%, so under ESCAPE '\' the % and _ inside the text match only
  // themselves.
  QString escaped;
  escaped.reserve(text.size() + 2);
  escaped += u'%';
  for (QChar c : text) {
    if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
    escaped += c;
  }
  escaped += u'%';
  return escaped;
}

// All of these are issued-table columns except TakeCh, the received table's deliverer.
QString textColumn(TextField field) {
  switch (field) {
  case TextField::Payee:
    return QStringLiteral("Darvajh");
  case TextField::Purpose:
    return QStringLiteral("Babat");
  case TextField::ChequeNumber:
    return QStringLiteral("Sh_Cheek");
  case TextField::Bank:
    return QStringLiteral("Bank");
  case TextField::Deliverer:
    return QStringLiteral("TakeCh");
  }
  return QString();
}

// The values of `r` in the order of its register's select list.
QStringList valuesOf(const RegisterRow &r, Register reg) {
  if (reg == Register::Outgoing)
    return {r.date, r.number, r.purpose, r.payee, r.status, r.bank, r.amountShown, r.amount};
  return {r.date,      r.number,   r.purpose, r.payee, r.bank,       r.amountShown,
          r.deliverer, r.receiver, r.branch,  r.ip,    r.receiptDate};
}

// " WHERE rowid = ? AND ..." matching the row only while every column still
// holds what was read. readRow turned NULL into "", so NULL compares as "".
BoundSql unchangedRow(const RegisterRow &read, Register reg) {
  // Columns and values are paired by position, so valuesOf has to list the values in select-list
  // order.
  const QStringList columns = QString::fromLatin1(columnsOf(reg).select).split(QStringLiteral(", "));
  const QStringList values = valuesOf(read, reg);
  // For an issued row this gives rowid = ? followed by eight COALESCE(column, '') = ? terms. That
  // makes nine binds in all, the row id first.
  BoundSql where{QStringLiteral(" WHERE rowid = ?"), {read.rowId}};
  for (qsizetype i = 0; i < columns.size(); ++i) {
    where.sql += QStringLiteral(" AND COALESCE(%1, '') = ?").arg(columns.at(i));
    // The drivers bind a null QString as NULL, which no "=" matches.
    where.binds << (values.at(i).isNull() ? QStringLiteral("") : values.at(i));
  }
  return where;
}

// Runs a change located by unchangedRow and says why it found no row.
WriteOutcome writeUnchanged(Database &db, Register reg, const QString &sql, const QVariantList &binds,
                            qint64 rowId) {
  // Listeners are told before the statement runs.
  emit db.aboutToModify();
  QSqlQuery q = db.query(sql, binds);
  // The affected count is taken before finish() releases the statement.
  const int affected = q.numRowsAffected();
  q.finish();
  if (affected > 0) return WriteOutcome::Written;
  // No row matched. If the rowid still reads back, its values differ; if it does not, the row is
  // gone.
  return rereadRow(db, reg, rowId) ? WriteOutcome::ChangedElsewhere : WriteOutcome::DeletedElsewhere;
}

QString twoDigits(int month) {
  // 3 gives 03 and 12 gives 12, while 0 or 13 gives 12.
  return QStringLiteral("%1").arg(month >= 1 && month <= 12 ? month : 12, 2, 10, QLatin1Char('0'));
}

} // namespace

// Several of these texts are compared exactly against stored Condition and Sayad_Sabt values, so
// each has to match the stored text as it is.
QString statusAll() {
  return QStringLiteral("همه چک ها");
}
QString statusUnsettled() {
  return QStringLiteral("مشخص نشده");
}
QString statusCashed() {
  return QStringLiteral("پاس شده ");
}
QString statusReturned() {
  return QStringLiteral("برگشتي");
}
QString statusVoid() {
  return QStringLiteral("باطل شده");
}

QString registrationNone() {
  return QStringLiteral("ثبت نشده");
}
QString registrationDone() {
  return QStringLiteral("ثبت شده");
}

BoundSql registrationCondition(const QString &status) {
  // Not registered also covers a NULL or empty mark, so a cheque never marked counts as
  // unregistered.
  if (status == registrationNone())
    return {QStringLiteral("(Sayad_Sabt IS NULL OR Sayad_Sabt = '' OR Sayad_Sabt = ?)"), {status}};
  return {QStringLiteral("Sayad_Sabt = ?"), {status}};
}

qint64 unregisteredCount(Database &db) {
  RegisterSearch search;
  // The count runs through totals, so effectiveSearch and any kept table figures apply.
  search.registration = registrationNone();
  return totals(db, search).count;
}

// The condition of the search's kind alone.
static BoundSql kindClause(const RegisterSearch &search) {
  const Columns &c = columnsOf(search.reg);
  const QString date = QLatin1String(c.date);
  switch (search.kind) {
  case SearchKind::All:
    return {};
  case SearchKind::MonthYear: {
    // Month 3 gives the text range yyyy/03/01 to yyyy/03/31, with the year padded to four digits.
    // The dates are compared as strings.
    const QString prefix =
        QStringLiteral("%1/%2/").arg(search.year, 4, 10, QLatin1Char('0')).arg(twoDigits(search.month));
    return {QStringLiteral(" WHERE %1 BETWEEN ? AND ?").arg(date),
            {prefix + QStringLiteral("01"), prefix + QStringLiteral("31")}};
  }
  case SearchKind::DateRange: {
    const bool hasFrom = !isBlank(search.from);
    const bool hasTo = !isBlank(search.to);
    // A blank bound is left out. Both bounds give BETWEEN, one gives >= or <=, and neither gives
    // no condition at all.
    if (hasFrom && hasTo)
      return {QStringLiteral(" WHERE %1 BETWEEN ? AND ?").arg(date), {search.from, search.to}};
    if (hasFrom) return {QStringLiteral(" WHERE %1 >= ?").arg(date), {search.from}};
    if (hasTo) return {QStringLiteral(" WHERE %1 <= ?").arg(date), {search.to}};
    return {};
  }
  case SearchKind::Text: {
    // The received register always searches its deliverer column, whatever field was chosen.
    const TextField field = search.reg == Register::Incoming ? TextField::Deliverer : search.field;
    // Cheque numbers must match exactly. Other text may match anywhere in the folded column.
    if (field == TextField::ChequeNumber)
      return {QStringLiteral(" WHERE %1 = ?").arg(textColumn(field)), {search.text}};
    // A name typed on a Persian keyboard finds the same name stored with
    // Arabic letters, and the other way round.
    return {QStringLiteral(" WHERE %1 LIKE ? ESCAPE '\\'").arg(text::foldedSql(textColumn(field))),
            {containsPattern(text::foldLetters(search.text))}};
  }
  case SearchKind::Status:
    // The received table gets no status condition, so a status search shows all of its rows.
    if (search.reg == Register::Incoming) return {};
    return {QStringLiteral(" WHERE Condition = ?"), {search.status}};
  }
  return {};
}

BoundSql whereClause(const RegisterSearch &search) {
  BoundSql where = kindClause(search);
  // The registration filter applies only to the issued register. Otherwise the kind's clause is
  // returned unchanged.
  if (!search.registration || search.reg != Register::Outgoing) return where;
  const BoundSql registered = registrationCondition(*search.registration);
  where.sql += (where.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + registered.sql;
  where.binds += registered.binds;
  return where;
}

QString orderClause(const RegisterSearch &search) {
  // The row id breaks ties, so that a row keeps its place between two reads
  // of the same search (the grid reads its rows page by page).
  switch (search.sort) {
  case SortOrder::TableOrder:
    return QStringLiteral(" ORDER BY rowid");
  case SortOrder::ByDate:
    return QStringLiteral(" ORDER BY %1, rowid").arg(QLatin1String(columnsOf(search.reg).date));
  case SortOrder::ByChequeNumber:
    return search.reg == Register::Outgoing ? QStringLiteral(" ORDER BY Sh_Cheek, rowid")
                                            : QStringLiteral(" ORDER BY Sh_Ch, rowid");
  }
  return QString();
}

BoundSql selectSql(const RegisterSearch &search, bool withSayad) {
  const Columns &c = columnsOf(search.reg);
  BoundSql where = whereClause(search);
  // Sayad columns are added only for the issued table and only when asked for. They come after the
  // select list, as columns 9 to 12.
  const QLatin1String sayad(withSayad && search.reg == Register::Outgoing ? kSayadSelect : "");
  where.sql = QStringLiteral("SELECT rowid, %1%2 FROM %3")
                  .arg(QLatin1String(c.select), sayad, QLatin1String(c.table)) +
              where.sql + orderClause(search);
  return where;
}

BoundSql totalsSql(const Database &db, const RegisterSearch &search) {
  const Columns &c = columnsOf(search.reg);
  // This is the same WHERE as selectSql builds, so the count covers the same rows the grid pages
  // through.
  BoundSql where = whereClause(search);
  where.sql = QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2").arg(c.amount(db), QLatin1String(c.table)) +
              where.sql;
  return where;
}

RegisterSearch effectiveSearch(Database &db, const RegisterSearch &search) {
  if (search.registration && search.reg == Register::Outgoing && *search.registration == registrationNone() &&
      !db.columns(QStringLiteral("D_Pardakht")).contains(QStringLiteral("Sayad_Sabt"), Qt::CaseInsensitive)) {
    RegisterSearch unfiltered = search;
    unfiltered.registration.reset();
    return effectiveSearch(db, unfiltered);
  }
  // Only an issued status search for the all-statuses text is changed. If some row holds that text
  // as its Condition, the search looks for it; otherwise the search becomes All.
  if (search.kind != SearchKind::Status || search.reg != Register::Outgoing || search.status != statusAll())
    return search;
  QSqlQuery q =
      db.query(QStringLiteral("SELECT 1 FROM D_Pardakht WHERE Condition = ? LIMIT 1"), {search.status});
  if (q.next()) return search;
  RegisterSearch all = search;
  all.kind = SearchKind::All;
  return all;
}

RegisterTotals totals(Database &db, const RegisterSearch &search) {
  const RegisterSearch effective = effectiveSearch(db, search);
  // The whole table's figures: a server keeps them as rows are written.
  if (whereClause(effective).sql.isEmpty())
    if (const auto kept = register_totals::read(db, QLatin1String(columnsOf(effective.reg).table)))
      return {kept->count, kept->amount};
  // Kept figures are used only for a search with no WHERE. When none are kept, the count and sum
  // are computed here.
  const BoundSql sql = totalsSql(db, effective);
  QSqlQuery q = db.query(sql.sql, sql.binds);
  RegisterTotals t;
  if (q.next()) {
    t.count = q.value(0).toLongLong();
    // SUM over no rows is NULL, which is read as 0.
    t.amount = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
  }
  return t;
}

RegisterTotals tableTotals(Database &db, Register reg) {
  RegisterSearch all;
  all.reg = reg;
  return totals(db, all);
}

RegisterRow readRow(const QSqlQuery &q, Register reg, bool withSayad) {
  RegisterRow r;
  r.rowId = q.value(0).toLongLong();
  if (reg == Register::Outgoing) {
    r.date = q.value(1).toString();
    r.number = q.value(2).toString();
    r.purpose = q.value(3).toString();
    r.payee = q.value(4).toString();
    r.status = q.value(5).toString();
    r.bank = q.value(6).toString();
    r.amountShown = q.value(7).toString();
    r.amount = q.value(8).toString();
    if (withSayad) {
      r.sayadId = q.value(9).toString();
      r.nationalId = q.value(10).toString();
      r.registration = q.value(11).toString();
      r.registrationDate = q.value(12).toString();
    }
  } else {
    r.date = q.value(1).toString();
    r.number = q.value(2).toString();
    r.purpose = q.value(3).toString();
    r.payee = q.value(4).toString();
    r.bank = q.value(5).toString();
    r.amountShown = q.value(6).toString();
    // The received amount is the shown text with its commas removed, so 1,250,000 becomes 1250000.
    r.amount = r.amountShown;
    r.amount.remove(u',');
    r.deliverer = q.value(7).toString();
    r.receiver = q.value(8).toString();
    r.branch = q.value(9).toString();
    r.ip = q.value(10).toString();
    r.receiptDate = q.value(11).toString();
  }
  return r;
}

QList<RegisterRow> allRows(Database &db, const RegisterSearch &search) {
  // Rows read here carry no Sayad fields.
  const BoundSql sql = selectSql(effectiveSearch(db, search));
  QSqlQuery q = db.query(sql.sql, sql.binds);
  QList<RegisterRow> rows;
  while (q.next())
    rows.append(readRow(q, search.reg));
  return rows;
}

bool hasSayadColumns(Database &db) {
  return db.columns(QStringLiteral("D_Pardakht")).contains(QStringLiteral("Sayad_Sabt"), Qt::CaseInsensitive);
}

void forEachRow(Database &db, const RegisterSearch &search,
                const std::function<void(const RegisterRow &)> &each) {
  // Sayad fields are read only when the issued table has the Sayad_Sabt column. Rows are handed to
  // each one at a time rather than collected into a list.
  const bool withSayad = search.reg == Register::Outgoing && hasSayadColumns(db);
  const BoundSql sql = selectSql(effectiveSearch(db, search), withSayad);
  QSqlQuery q = db.query(sql.sql, sql.binds);
  while (q.next())
    each(readRow(q, search.reg, withSayad));
}

std::optional<RegisterRow> rereadRow(Database &db, Register reg, qint64 rowId) {
  const Columns &c = columnsOf(reg);
  QSqlQuery q = db.query(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = ?")
                             .arg(QLatin1String(c.select), QLatin1String(c.table)),
                         {rowId});
  if (!q.next()) return std::nullopt;
  return readRow(q, reg);
}

WriteOutcome updateIssuedCheque(Database &db, const RegisterRow &read, const RegisterRow &changed) {
  const BoundSql where = unchangedRow(read, Register::Outgoing);
  // The SET values come first and the WHERE values after, matching the order of the placeholders
  // in the statement below.
  const QVariantList binds = QVariantList{changed.date,    changed.amount, changed.amountShown, changed.payee,
                                          changed.purpose, changed.status, changed.number} +
                             where.binds;
  // A status alone is a clerk's change; any other value is a manager's.
  audit::RowWrite audited(db, QStringLiteral("D_Pardakht"), audit::RowChange::Update,
                          trailColumns(Register::Outgoing), trailValues(Register::Outgoing, read),
                          trailValues(Register::Outgoing, changed));
  const WriteOutcome outcome =
      writeUnchanged(db, Register::Outgoing,
                     QStringLiteral("UPDATE D_Pardakht SET DateSodorCheek = ?, Mablagh = ?, Mablagh_S = ?, "
                                    "Darvajh = ?, Babat = ?, Condition = ?, Sh_Cheek = ?") +
                         where.sql,
                     binds, read.rowId);
  // The audit entry is completed only for a write that matched. On ChangedElsewhere or
  // DeletedElsewhere it is not completed.
  if (outcome == WriteOutcome::Written) audited.done(read.rowId);
  return outcome;
}

WriteOutcome deleteRegisterRow(Database &db, Register reg, const RegisterRow &read) {
  const BoundSql where = unchangedRow(read, reg);
  audit::RowWrite audited(db, QLatin1String(columnsOf(reg).table), audit::RowChange::Delete,
                          trailColumns(reg), trailValues(reg, read), {});
  const WriteOutcome outcome = writeUnchanged(
      db, reg, QStringLiteral("DELETE FROM %1").arg(QLatin1String(columnsOf(reg).table)) + where.sql,
      where.binds, read.rowId);
  // As with updates, only a delete that matched completes its audit entry.
  if (outcome == WriteOutcome::Written) audited.done(read.rowId);
  return outcome;
}

QString groupedAmount(qint64 amount) {
  const bool negative = amount < 0;
  QString digits = QString::number(negative ? -amount : amount);
  // Digits are grouped from the right. 1234567 gives 1,234,567, -1000 gives -1,000, and 999 gets
  // no comma.
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
    digits.insert(i, u',');
  return negative ? QStringLiteral("-") + digits : digits;
}

} // namespace tarvand::registers
