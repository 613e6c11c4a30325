#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvand {
class Database;
}

namespace tarvand::registers {

class RegisterModel;

// One cell of an exported register. Amounts stay numbers (whole rials) so that
// a spreadsheet can add them up; dates stay the Solar texts the register
// shows, because no spreadsheet knows the Solar calendar.
struct ExportCell {
  enum class Kind { Empty, Text, Amount, Date };

  Kind kind = Kind::Empty;
  QString text;      // Text and Date
  qint64 amount = 0; // Amount

  static ExportCell fromText(const QString &text);
  static ExportCell fromDate(const QString &date);
  static ExportCell fromAmount(qint64 rials);
  // The amount of a stored text: digits, optionally grouped with "," (and
  // Persian or Arabic-Indic digits); anything else gives an empty cell, so a
  // damaged amount never turns into a wrong number.
  static ExportCell fromAmountText(const QString &text);

  friend bool operator==(const ExportCell &, const ExportCell &) = default;
};

// What a register shows, in its order: the headings of its columns and its
// rows. The screens fill it from their models, the command line from the
// register query; the writers below never look at the database.
struct ExportTable {
  QString sheetName; // the workbook's sheet; "" gives a default
  QStringList headings;
  QList<QList<ExportCell>> rows; // each as long as headings (shorter rows are padded)
};

// What `model` shows, in its order and with its headings: the amount column
// as numbers (read from the stored plain digits, not the grouped text), date
// texts as dates, everything else as the text the grid shows. The rows are
// read again from `db` in one pass of the model's search, not page by page
// as the grid reads them.
ExportTable exportTableOf(Database &db, const RegisterModel &model, const QString &sheetName);

enum class ExportFormat { Xlsx, Csv };

// The format a file name asks for by its suffix (.xlsx or .csv, any case);
// throws Error for any other name.
ExportFormat exportFormatFor(const QString &path);

// Writes `table` as a workbook: one right-to-left sheet, bold frozen heading
// row, amounts as numbers with a thousands format, columns as wide as their
// longest text. The file is written under a temporary name in the same folder
// and renamed into place, so a failure leaves whatever was under `path`
// untouched. Throws Error.
void writeXlsx(const ExportTable &table, const QString &path);

// Writes `table` as CSV: UTF-8 with a byte-order mark (so spreadsheet programs
// read Persian), CRLF line ends, fields quoted when they hold a comma, quote,
// CR or LF, quotes doubled. Amounts are plain digits. Replaced atomically.
// Throws Error.
void writeCsv(const ExportTable &table, const QString &path);
// The CSV bytes themselves.
QByteArray csvBytes(const ExportTable &table);

// writeXlsx or writeCsv by the file's suffix.
void exportTable(const ExportTable &table, const QString &path);

} // namespace tarvand::registers
