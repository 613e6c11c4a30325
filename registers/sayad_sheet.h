#pragma once

#include "registers/register_export.h"

#include <QList>
#include <QString>

namespace tarvand {
class Database;
}

namespace tarvand::registers {

// The sheet a clerk takes to the bank's Sayad registration: for each issued
// cheque exactly what the registration asks, the leaf's Sayad ID, the date,
// the amount, the payee's name, the payee's national ID and the purpose.
// Digits are Latin throughout (the bank's forms and spreadsheets read no
// others) and amounts are numbers.
struct SayadSheetRow {
  QString sayadId;
  QString date;
  QString amount; // the stored plain digits (Mablagh)
  QString payee;
  QString nationalId;
  QString purpose;
};

// The issued cheques with `rowIds` (the register's selection), in that order;
// ids that no longer exist are left out. A database whose issued cheques
// have no Sayad columns yet (a read-only file of an older version) gives
// those fields empty.
QList<SayadSheetRow> sayadRows(Database &db, const QList<qint64> &rowIds);

// The sheet's headings, rows and sheet name.
ExportTable sayadSheet(const QList<SayadSheetRow> &rows);

// sayadRows then sayadSheet, written by the file's suffix (.xlsx or .csv);
// returns the number of rows written. Throws Error.
qsizetype writeSayadSheet(Database &db, const QList<qint64> &rowIds, const QString &path);

} // namespace tarvand::registers
