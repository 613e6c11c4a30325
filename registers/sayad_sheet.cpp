/*
 * Builds the Sayad registration sheet for selected issued cheques and writes it to a file.
 * sayadRows reads D_Pardakht by rowid in batches and returns rows in the caller's id order.
 * sayadSheet turns them into an ExportTable with fixed headings, Latin digits and typed cells.
 * writeSayadSheet chains the two and hands the table to exportTable.
 */
#include "registers/sayad_sheet.h"

#include "data/database.h"
#include "text/national_id.h"

#include <QHash>
#include <QSqlQuery>

namespace tarvand::registers {

namespace {

const QString kSheetName = QStringLiteral("ثبت صياد");
const QStringList kHeadings = {
    QStringLiteral("شناسه صياد"),
    QStringLiteral("تاريخ چک"),
    QStringLiteral("مبلغ (ريال)"),
    QStringLiteral("نام گيرنده"),
    QStringLiteral("کد ملي / شناسه ملي گيرنده"),
    QStringLiteral("بابت"),
};

// SQLite takes at most 999 bound values in one statement by default.
constexpr qsizetype kIdsPerRead = 500;

} // namespace

QList<SayadSheetRow> sayadRows(Database &db, const QList<qint64> &rowIds) {
  const QStringList present = db.columns(QStringLiteral("D_Pardakht"));
  // A missing Sayad_ID or CodeMelli column becomes NULL in the SELECT, so the statement still runs
  // and those fields come back empty.
  const auto column = [&present](const char *name) {
    const QString n = QLatin1String(name);
    return present.contains(n, Qt::CaseInsensitive) ? n : QStringLiteral("NULL");
  };
  const QString select =
      QStringLiteral(
          "SELECT rowid, %1, DateSodorCheek, Mablagh, Darvajh, %2, Babat FROM D_Pardakht WHERE rowid IN (")
          .arg(column("Sayad_ID"), column("CodeMelli"));

  // Keyed by rowid so that the results can be put back into the caller's order afterwards.
  QHash<qint64, SayadSheetRow> found;
  for (qsizetype start = 0; start < rowIds.size(); start += kIdsPerRead) {
    const QList<qint64> part = rowIds.mid(start, kIdsPerRead);
    QVariantList binds;
    for (const qint64 id : part)
      binds << id;
    // For a part of 3 ids, "?," repeated gives "?,?,?,", chopped to "?,?,?", and ')' closes the IN
    // list. An empty rowIds never enters the loop.
    QSqlQuery q =
        db.query(select + QString(QStringLiteral("?,")).repeated(part.size()).chopped(1) + u')', binds);
    while (q.next()) {
      SayadSheetRow r;
      r.sayadId = q.value(1).toString();
      r.date = q.value(2).toString();
      r.amount = q.value(3).toString();
      r.payee = q.value(4).toString();
      r.nationalId = q.value(5).toString();
      r.purpose = q.value(6).toString();
      found.insert(q.value(0).toLongLong(), r);
    }
  }
  QList<SayadSheetRow> rows;
  rows.reserve(found.size());
  // Rebuilds the list in rowIds order. Ids with no row are dropped, and an id given twice yields
  // its row twice.
  for (const qint64 id : rowIds) {
    const auto it = found.constFind(id);
    if (it != found.constEnd()) rows << *it;
  }
  return rows;
}

ExportTable sayadSheet(const QList<SayadSheetRow> &rows) {
  ExportTable table;
  table.sheetName = kSheetName;
  table.headings = kHeadings;
  // Trims first, then converts the digits to Latin.
  const auto latin = [](const QString &text) { return nationalid::withLatinDigits(text.trimmed()); };
  for (const SayadSheetRow &r : rows) {
    const QString date = latin(r.date);
    // An empty date becomes a default ExportCell instead of a date cell. The amount cell is made
    // from the stored text.
    table.rows << QList<ExportCell>{
        ExportCell::fromText(latin(r.sayadId)),    date.isEmpty() ? ExportCell{} : ExportCell::fromDate(date),
        ExportCell::fromAmountText(r.amount),      ExportCell::fromText(r.payee.trimmed()),
        ExportCell::fromText(latin(r.nationalId)), ExportCell::fromText(r.purpose.trimmed()),
    };
  }
  return table;
}

qsizetype writeSayadSheet(Database &db, const QList<qint64> &rowIds, const QString &path) {
  exportFormatFor(path);
  const ExportTable table = sayadSheet(sayadRows(db, rowIds));
  exportTable(table, path);
  // This counts the rows actually found, which can be fewer than rowIds.
  return table.rows.size();
}

} // namespace tarvand::registers
