#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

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

// A table held whole: the headings of its columns and its rows (the Sayad
// registration sheet of a few chosen cheques). A register of any size is
// written a row at a time instead (exportRegister); the writers below never
// look at the database.
struct ExportTable {
  QString sheetName; // the workbook's sheet; "" gives a default
  QStringList headings;
  QList<QList<ExportCell>> rows; // each as long as headings (shorter rows are padded)
};

enum class ExportFormat { Xlsx, Csv };

// The format a file name asks for by its suffix (.xlsx or .csv, any case);
// throws Error for any other name.
ExportFormat exportFormatFor(const QString &path);

// Writes a table to a file a row at a time, as the rows are read, so that an
// export of any size holds one row rather than the whole table.
//
// A workbook (.xlsx): one right-to-left sheet, bold frozen heading row,
// amounts as numbers with a thousands format, columns as wide as their
// longest text. Rows go to the sheet's file as they come (libxlsxwriter's
// constant-memory mode), texts as the cells' own strings.
//
// CSV: UTF-8 with a byte-order mark (so spreadsheet programs read Persian),
// CRLF line ends, fields quoted when they hold a comma, quote, CR or LF,
// quotes doubled. Amounts are plain digits.
//
// Either is written under a temporary name in the target's folder and
// renamed into place by commit(), so a failure, or a writer dropped without
// commit(), leaves whatever was under the path untouched.
class ExportWriter {
public:
  // Starts `path` in the format its suffix asks for (exportFormatFor), with
  // its heading row. Throws Error.
  static std::unique_ptr<ExportWriter> open(const QString &path, const QString &sheetName,
                                            const QStringList &headings);
  virtual ~ExportWriter() = default;

  // The next row: as many cells as there are headings (a shorter row is
  // padded with empty cells, cells beyond the headings are left out). Throws
  // Error.
  virtual void addRow(const QList<ExportCell> &row) = 0;
  // Finishes the file and puts it under its name. Throws Error.
  virtual void commit() = 0;
};

// What `model` shows, in its order and with its headings, written to `path`
// (by its suffix) as the rows are read: the amount column as numbers (read
// from the stored plain digits, not the grouped text), date texts as dates,
// everything else as the text the grid shows. The rows are read again from
// `db` in one statement of the model's search, not page by page as the grid
// reads them. Returns the number of rows written. Throws Error.
qint64 exportRegister(Database &db, const RegisterModel &model, const QString &sheetName,
                      const QString &path);

// `table` as a workbook or CSV (see ExportWriter).
void writeXlsx(const ExportTable &table, const QString &path);
void writeCsv(const ExportTable &table, const QString &path);
// The CSV bytes themselves.
QByteArray csvBytes(const ExportTable &table);

// writeXlsx or writeCsv by the file's suffix.
void exportTable(const ExportTable &table, const QString &path);

} // namespace tarvand::registers
