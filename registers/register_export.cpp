#include "registers/register_export.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "text/date_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <memory>
#include <xlsxwriter.h>

namespace tarvand::registers {
namespace {

// A cell of a workbook holds at most this many characters.
constexpr qsizetype kMaxCellChars = 32767;
// Column widths in the sheet's character units: wide enough for a date or a
// short name, never so wide that one long purpose pushes the rest off screen.
constexpr double kMinWidth = 6;
constexpr double kMaxWidth = 60;

// The length of `value` grouped in threes ("-1,234,567"), counted rather
// than written: the widths look at every amount of the register.
qsizetype groupedLength(qint64 value) {
  quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
  qsizetype digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits + (digits - 1) / 3 + (value < 0 ? 1 : 0);
}

// What a cell takes on screen, in characters, for the column width.
qsizetype shownLength(const ExportCell &cell) {
  switch (cell.kind) {
  case ExportCell::Kind::Empty:
    return 0;
  case ExportCell::Kind::Text:
  case ExportCell::Kind::Date:
    return cell.text.size();
  case ExportCell::Kind::Amount:
    return groupedLength(cell.amount);
  }
  return 0;
}

// A sheet name may not hold []:*?/\ and has at most 31 characters.
QString safeSheetName(const QString &name) {
  QString n = name.trimmed();
  for (QChar &c : n)
    if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
  n.truncate(31);
  return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

// A workbook abandoned on an error is freed without being written.
struct WorkbookFree {
  void operator()(lxw_workbook *wb) const { lxw_workbook_free(wb); }
};

class XlsxWriter final : public ExportWriter {
public:
  XlsxWriter(const QString &path, const QString &sheetName, const QStringList &headings)
      : mFile(path), mColumns(static_cast<lxw_col_t>(headings.size())), mWidths(headings.size(), 0) {
    // libxlsxwriter writes the file by its name; what it reports, and a
    // file it left empty, are checked before the workbook takes the
    // target's place. In constant-memory mode each row goes to a temporary
    // file of the library as soon as the next one starts, so rows must come
    // in order (they do: the heading, then the register's rows).
    const QByteArray tempName = QFile::encodeName(mFile.temporaryPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    mBook.reset(workbook_new_opt(tempName.constData(), &options));
    if (!mBook) fail(QStringLiteral("workbook"));
    mSheet = workbook_add_worksheet(mBook.get(), safeSheetName(sheetName).toUtf8().constData());
    if (!mSheet) fail(QStringLiteral("worksheet"));
    worksheet_right_to_left(mSheet);

    lxw_format *headingFormat = workbook_add_format(mBook.get());
    format_set_bold(headingFormat);
    format_set_align(headingFormat, LXW_ALIGN_CENTER);
    mAmountFormat = workbook_add_format(mBook.get());
    format_set_num_format(mAmountFormat, "#,##0");

    for (lxw_col_t c = 0; c < mColumns; ++c) {
      const QString &heading = headings.at(c);
      check(worksheet_write_string(mSheet, 0, c, utf8(heading), headingFormat));
      mWidths[c] = heading.size() + 2; // bold, and room for the filter arrow of a spreadsheet
    }
  }

  void addRow(const QList<ExportCell> &row) override {
    ++mRow;
    const ExportCell empty;
    for (lxw_col_t c = 0; c < mColumns; ++c) {
      const ExportCell &cell = c < row.size() ? row.at(c) : empty;
      switch (cell.kind) {
      case ExportCell::Kind::Empty:
        break;
      case ExportCell::Kind::Text:
      case ExportCell::Kind::Date:
        if (!cell.text.isEmpty()) check(worksheet_write_string(mSheet, mRow, c, utf8(cell.text), nullptr));
        break;
      case ExportCell::Kind::Amount:
        // A sheet's numbers are doubles: exact for every amount below 2^53
        // rials, far beyond any cheque.
        check(worksheet_write_number(mSheet, mRow, c, static_cast<double>(cell.amount), mAmountFormat));
        break;
      }
      mWidths[c] = std::max(mWidths[c], shownLength(cell) + 1);
    }
  }

  void commit() override {
    // The columns' widths are known only now; the sheet's file is put
    // together when the workbook closes, so they still go before its rows.
    for (lxw_col_t c = 0; c < mColumns; ++c) {
      const double width = std::clamp(static_cast<double>(mWidths[c]), kMinWidth, kMaxWidth);
      check(worksheet_set_column(mSheet, c, c, width, nullptr));
    }
    worksheet_freeze_panes(mSheet, 1, 0); // returns nothing

    const lxw_error closed = workbook_close(mBook.release());
    if (closed != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(closed)));
    mFile.commit();
  }

private:
  [[noreturn]] void fail(const QString &reason) { throw mFile.failure(reason); }
  void check(lxw_error err) {
    if (err != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(err)));
  }
  // The cell's text as UTF-8, cut to what a cell holds, in one buffer used
  // cell after cell (a register has a million cells).
  const char *utf8(const QString &text) {
    const QStringView cut = QStringView(text).left(kMaxCellChars);
    mUtf8.resize(cut.size() * 3 + 1);
    char *end = mEncoder.appendToBuffer(mUtf8.data(), cut);
    *end = '\0';
    return mUtf8.constData();
  }

  // Declared first, so that the workbook is freed before the temporary file
  // it writes is removed.
  platform::AtomicFile mFile;
  std::unique_ptr<lxw_workbook, WorkbookFree> mBook;
  lxw_worksheet *mSheet = nullptr;
  lxw_format *mAmountFormat = nullptr;
  lxw_col_t mColumns;
  lxw_row_t mRow = 0;
  QList<qsizetype> mWidths;
  // Stateless, so that a surrogate cut off at a cell's end never carries
  // over into the next cell.
  QStringEncoder mEncoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
  QByteArray mUtf8;
};

QString csvField(const QString &text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
    return text;
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvText(const ExportCell &cell) {
  switch (cell.kind) {
  case ExportCell::Kind::Empty:
    return QString();
  case ExportCell::Kind::Text:
  case ExportCell::Kind::Date:
    return cell.text;
  case ExportCell::Kind::Amount:
    return QString::number(cell.amount);
  }
  return QString();
}

QByteArray csvLine(const QStringList &texts) {
  QStringList fields;
  fields.reserve(texts.size());
  for (const QString &text : texts)
    fields << csvField(text);
  return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QByteArray csvLine(const QList<ExportCell> &row, qsizetype columns) {
  QStringList texts;
  texts.reserve(columns);
  for (qsizetype c = 0; c < columns; ++c)
    texts << (c < row.size() ? csvText(row.at(c)) : QString());
  return csvLine(texts);
}

const char kByteOrderMark[] = "\xEF\xBB\xBF";

class CsvWriter final : public ExportWriter {
public:
  CsvWriter(const QString &path, const QStringList &headings) : mFile(path), mColumns(headings.size()) {
    mFile.write(kByteOrderMark + csvLine(headings));
  }
  void addRow(const QList<ExportCell> &row) override { mFile.write(csvLine(row, mColumns)); }
  void commit() override { mFile.commit(); }

private:
  platform::AtomicFile mFile;
  qsizetype mColumns;
};

} // namespace

ExportCell ExportCell::fromText(const QString &text) {
  return ExportCell{Kind::Text, text, 0};
}

ExportCell ExportCell::fromDate(const QString &date) {
  return ExportCell{Kind::Date, date, 0};
}

ExportCell ExportCell::fromAmount(qint64 rials) {
  return ExportCell{Kind::Amount, QString(), rials};
}

ExportCell ExportCell::fromAmountText(const QString &text) {
  QString digits;
  for (const QChar c : text.trimmed()) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
      digits += c;
    else if (u >= 0x06F0 && u <= 0x06F9) // Persian digits
      digits += QChar(u'0' + (u - 0x06F0));
    else if (u >= 0x0660 && u <= 0x0669) // Arabic-Indic digits
      digits += QChar(u'0' + (u - 0x0660));
    else if (u == u',' || u == 0x066C) // thousands separators, Latin and Arabic
      continue;
    else
      return ExportCell{};
  }
  // Eighteen digits always fit in 64 bits.
  if (digits.isEmpty() || digits.size() > 18) return ExportCell{};
  return fromAmount(digits.toLongLong());
}

ExportFormat exportFormatFor(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) return ExportFormat::Xlsx;
  if (suffix == QLatin1String("csv")) return ExportFormat::Csv;
  throw Error(QStringLiteral("نام فايل خروجي بايد به .xlsx يا .csv ختم شود: %1").arg(quotedInput(path)));
}

std::unique_ptr<ExportWriter> ExportWriter::open(const QString &path, const QString &sheetName,
                                                 const QStringList &headings) {
  switch (exportFormatFor(path)) {
  case ExportFormat::Xlsx:
    return std::make_unique<XlsxWriter>(path, sheetName, headings);
  case ExportFormat::Csv:
    return std::make_unique<CsvWriter>(path, headings);
  }
  return nullptr;
}

qint64 exportRegister(Database &db, const RegisterModel &model, const QString &sheetName,
                      const QString &path) {
  const int columns = model.columnCount();
  const int amountColumn = model.amountColumn();
  const int numColumn = model.numColumn();
  QStringList headings;
  for (int c = 0; c < columns; ++c)
    headings << model.headerData(c, Qt::Horizontal).toString();
  const std::unique_ptr<ExportWriter> writer = ExportWriter::open(path, sheetName, headings);
  QList<ExportCell> cells(columns);
  qint64 count = 0;
  forEachRow(db, model.search(), [&](const RegisterRow &row) {
    ++count;
    for (int c = 0; c < columns; ++c) {
      if (c == numColumn) {
        cells[c] = ExportCell::fromText(QString::number(count));
      } else if (c == amountColumn) {
        cells[c] = ExportCell::fromAmountText(row.amount);
      } else {
        const QString text = model.cellText(row, c);
        cells[c] = isDateForm(text) ? ExportCell::fromDate(text) : ExportCell::fromText(text);
      }
    }
    writer->addRow(cells);
  });
  writer->commit();
  return count;
}

void writeXlsx(const ExportTable &table, const QString &path) {
  XlsxWriter writer(path, table.sheetName, table.headings);
  for (const QList<ExportCell> &row : table.rows)
    writer.addRow(row);
  writer.commit();
}

void writeCsv(const ExportTable &table, const QString &path) {
  CsvWriter writer(path, table.headings);
  for (const QList<ExportCell> &row : table.rows)
    writer.addRow(row);
  writer.commit();
}

QByteArray csvBytes(const ExportTable &table) {
  QByteArray out = kByteOrderMark + csvLine(table.headings);
  for (const QList<ExportCell> &row : table.rows)
    out += csvLine(row, table.headings.size());
  return out;
}

void exportTable(const ExportTable &table, const QString &path) {
  const std::unique_ptr<ExportWriter> writer = ExportWriter::open(path, table.sheetName, table.headings);
  for (const QList<ExportCell> &row : table.rows)
    writer->addRow(row);
  writer->commit();
}

} // namespace tarvand::registers
