#include "registers/register_export.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "registers/register_model.h"
#include "registers/sayad_registration.h"
#include "text/date_text.h"

#include <QFile>
#include <QFileInfo>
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

QString groupedDigits(qint64 value) {
  QString digits = QString::number(value < 0 ? -value : value);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, QLatin1Char(','));
  return value < 0 ? QLatin1Char('-') + digits : digits;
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
    return groupedDigits(cell.amount).size();
  }
  return 0;
}

QList<ExportCell> paddedRow(const ExportTable &table, qsizetype index) {
  QList<ExportCell> row = table.rows.at(index);
  while (row.size() < table.headings.size())
    row.append(ExportCell{});
  return row;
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

ExportTable exportTableOf(Database &db, const RegisterModel &model, const QString &sheetName) {
  ExportTable table;
  table.sheetName = sheetName;
  const int columns = model.columnCount();
  const int amountColumn = model.amountColumn();
  for (int c = 0; c < columns; ++c)
    table.headings << model.headerData(c, Qt::Horizontal).toString();
  QList<RegisterRow> rows = allRows(db, model.search());
  if (model.registerKind() == Register::Outgoing) readSayadFields(db, rows);
  table.rows.reserve(rows.size());
  for (qsizetype r = 0; r < rows.size(); ++r) {
    QList<ExportCell> cells;
    cells.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      if (c == model.numColumn()) {
        cells << ExportCell::fromText(QString::number(r + 1));
      } else if (c == amountColumn) {
        cells << ExportCell::fromAmountText(rows.at(r).amount);
      } else {
        const QString text = model.cellText(rows.at(r), c);
        cells << (isDateForm(text) ? ExportCell::fromDate(text) : ExportCell::fromText(text));
      }
    }
    table.rows << cells;
  }
  return table;
}

ExportFormat exportFormatFor(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) return ExportFormat::Xlsx;
  if (suffix == QLatin1String("csv")) return ExportFormat::Csv;
  throw Error(QStringLiteral("نام فايل خروجي بايد به .xlsx يا .csv ختم شود: %1").arg(quotedInput(path)));
}

void writeXlsx(const ExportTable &table, const QString &path) {
  // libxlsxwriter writes the file by its name; what it reports, and a file
  // it left empty, are checked before the workbook takes the target's place.
  platform::AtomicFile file(path);
  auto fail = [&](const QString &reason) { throw file.failure(reason); };

  const QByteArray tempName = QFile::encodeName(file.temporaryPath());
  std::unique_ptr<lxw_workbook, WorkbookFree> wb(workbook_new(tempName.constData()));
  if (!wb) fail(QStringLiteral("workbook"));
  lxw_worksheet *ws = workbook_add_worksheet(wb.get(), safeSheetName(table.sheetName).toUtf8().constData());
  if (!ws) fail(QStringLiteral("worksheet"));
  worksheet_right_to_left(ws);

  lxw_format *headingFormat = workbook_add_format(wb.get());
  format_set_bold(headingFormat);
  format_set_align(headingFormat, LXW_ALIGN_CENTER);
  lxw_format *amountFormat = workbook_add_format(wb.get());
  format_set_num_format(amountFormat, "#,##0");

  const auto columns = static_cast<lxw_col_t>(table.headings.size());
  QList<qsizetype> widths(table.headings.size(), 0);
  auto check = [&](lxw_error err) {
    if (err != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(err)));
  };
  auto cellText = [](const QString &text) { return text.left(kMaxCellChars).toUtf8(); };

  for (lxw_col_t c = 0; c < columns; ++c) {
    const QString &heading = table.headings.at(c);
    check(worksheet_write_string(ws, 0, c, cellText(heading).constData(), headingFormat));
    widths[c] = heading.size() + 2; // bold, and room for the filter arrow of a spreadsheet
  }
  for (qsizetype r = 0; r < table.rows.size(); ++r) {
    const QList<ExportCell> row = paddedRow(table, r);
    const auto sheetRow = static_cast<lxw_row_t>(r + 1);
    for (lxw_col_t c = 0; c < columns; ++c) {
      const ExportCell &cell = row.at(c);
      switch (cell.kind) {
      case ExportCell::Kind::Empty:
        break;
      case ExportCell::Kind::Text:
      case ExportCell::Kind::Date:
        if (!cell.text.isEmpty())
          check(worksheet_write_string(ws, sheetRow, c, cellText(cell.text).constData(), nullptr));
        break;
      case ExportCell::Kind::Amount:
        // A sheet's numbers are doubles: exact for every amount below 2^53
        // rials, far beyond any cheque.
        check(worksheet_write_number(ws, sheetRow, c, static_cast<double>(cell.amount), amountFormat));
        break;
      }
      widths[c] = std::max(widths[c], shownLength(cell) + 1);
    }
  }
  for (lxw_col_t c = 0; c < columns; ++c) {
    const double width = std::clamp(static_cast<double>(widths[c]), kMinWidth, kMaxWidth);
    check(worksheet_set_column(ws, c, c, width, nullptr));
  }
  worksheet_freeze_panes(ws, 1, 0); // returns nothing

  const lxw_error closed = workbook_close(wb.release());
  if (closed != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(closed)));
  file.commit();
}

QByteArray csvBytes(const ExportTable &table) {
  auto field = [](const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
      return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
  };
  auto cellText = [](const ExportCell &cell) {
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
  };

  QByteArray out("\xEF\xBB\xBF");
  QStringList fields;
  for (const QString &heading : table.headings)
    fields << field(heading);
  out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
  for (qsizetype r = 0; r < table.rows.size(); ++r) {
    fields.clear();
    const QList<ExportCell> row = paddedRow(table, r);
    for (qsizetype c = 0; c < table.headings.size(); ++c)
      fields << field(cellText(row.at(c)));
    out += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
  }
  return out;
}

void writeCsv(const ExportTable &table, const QString &path) {
  platform::writeFileAtomically(path, csvBytes(table));
}

void exportTable(const ExportTable &table, const QString &path) {
  switch (exportFormatFor(path)) {
  case ExportFormat::Xlsx:
    writeXlsx(table, path);
    break;
  case ExportFormat::Csv:
    writeCsv(table, path);
    break;
  }
}

} // namespace tarvand::registers
