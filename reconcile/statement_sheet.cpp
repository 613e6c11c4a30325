/*
 * Reads a bank statement file into a Sheet, a grid of cell texts addressed by zero-based row and
 * column. readStatementFile reads the file within a size bound and hands the bytes to
 * readStatementBytes, which picks a reader by the leading bytes. A zip archive goes to the xlsx
 * reader, the other signature goes to FreeXL, and anything else goes to the CSV reader. The xlsx
 * reader unpacks the shared strings and the first sheet with libzip and walks their XML. The CSV
 * reader decodes the text, chooses a delimiter from the first twenty records and splits the text
 * by it. Any failure becomes an Error, rewrapped with the file's name.
 */
#include "reconcile/statement_sheet.h"

#include "core/error.h"
#include "platform/app_paths.h"
#include "platform/bounded_file.h"
#include "reconcile/reconcile_texts.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace tarvand::reconcile {

namespace {

// A workbook part that unpacks to more than this is no statement (a zip bomb
// would otherwise fill the memory).
constexpr zip_uint64_t kMaxPartBytes = 256 * 1024 * 1024;
// A sheet row or column beyond these is no statement either.
constexpr qsizetype kMaxRows = 1000000;
constexpr qsizetype kMaxColumns = 200;

// A number as the sheet shows it: whole numbers without a fraction or an
// exponent, others as the shortest text that reads back the same.
QString numberText(double value) {
  // For example, 1234.0 gives "1234" and 0.1 gives "0.1". Values from 1e15 up take the 15-digit
  // 'g' form, so 1e15 gives "1e+15". The bound also keeps the qint64 cast in range.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(qint64(value));
  return QString::number(value, 'g', 15);
}

void putCell(Sheet &sheet, qsizetype row, qsizetype column, const QString &text) {
  // Empty texts are not stored, so each row's list ends at its last non-empty cell.
  if (text.isEmpty()) return;
  // The limits are checked before the lists grow, so a far-off cell reference cannot make millions
  // of empty entries.
  if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
    throw Error(QStringLiteral("سطر %1 ستون %2 بيرون از اندازه صورتحساب است").arg(row + 1).arg(column + 1));
  while (sheet.rows.size() <= row)
    sheet.rows.append(QStringList());
  QStringList &cells = sheet.rows[row];
  while (cells.size() <= column)
    cells.append(QString());
  cells[column] = text;
}

// ---- CSV -------------------------------------------------------------------

// The fields of each record of `text`, split at `delimiter` outside double
// quotes (RFC 4180: a quoted field may hold the delimiter, line breaks and
// doubled quotes).
QList<QStringList> csvRecords(const QString &text, QChar delimiter, qsizetype maxRecords = -1) {
  QList<QStringList> records;
  QStringList fields;
  QString field;
  bool quoted = false;
  // `any` notes that the record met a delimiter, a quote or a character. That tells a blank line
  // apart from a record holding a single empty field.
  bool any = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < n && text.at(i + 1) == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only where nothing but blanks came before it in the field, and
    // those blanks are dropped. A quote after text stays as text.
    if (c == u'"' && field.trimmed().isEmpty()) {
      field.clear();
      quoted = true;
      any = true;
    } else if (c == delimiter) {
      fields << field;
      field.clear();
      any = true;
    } else if (c == u'\n' || c == u'\r') {
      // CRLF counts as one line break.
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      fields << field;
      field.clear();
      // A blank line becomes an empty record, kept so that row numbers follow the file's lines.
      records << (any || !fields.constFirst().isEmpty() ? fields : QStringList());
      fields.clear();
      any = false;
      // A limit is set only when sampling records to choose the delimiter.
      if (maxRecords >= 0 && records.size() >= maxRecords) return records;
    } else {
      field += c;
      any = true;
    }
  }
  // This keeps the last record when the text does not end with a line break.
  if (any || !field.isEmpty()) {
    fields << field;
    records << fields;
  }
  return records;
}

// ---- xlsx ------------------------------------------------------------------

struct ZipCloser {
  // The archive is only read, so it is discarded rather than closed and written.
  void operator()(zip_t *z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// The unpacked part `name` of the workbook; an empty array when absent.
QByteArray zipPart(zip_t *archive, const char *name, bool required) {
  zip_stat_t st;
  zip_stat_init(&st);
  const zip_int64_t index = zip_name_locate(archive, name, ZIP_FL_NOCASE);
  if (index < 0 || zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0) {
    if (required) throw Error(QStringLiteral("بخش %1 در کارپوشه نيست").arg(QLatin1String(name)));
    return QByteArray();
  }
  // The declared size is checked before the buffer is allocated. An entry with no known size is
  // refused as well.
  if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes)
    throw Error(QStringLiteral("بخش %1 کارپوشه بيش از اندازه است").arg(QLatin1String(name)));
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive, zip_uint64_t(index), 0),
                                                          &zip_fclose);
  if (!file) throw Error(QStringLiteral("بخش %1 کارپوشه باز نشد").arg(QLatin1String(name)));
  QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
  zip_uint64_t total = 0;
  while (total < st.size) {
    const zip_int64_t n = zip_fread(file.get(), bytes.data() + total, st.size - total);
    if (n <= 0) break;
    total += zip_uint64_t(n);
  }
  // A short read, where zip_fread returns 0 or less early, means the part is damaged.
  if (total != st.size) throw Error(QStringLiteral("بخش %1 کارپوشه آسيب ديده است").arg(QLatin1String(name)));
  return bytes;
}

// The text of an <si> or <is> element (its <t> and its runs' <t>, without
// the phonetic runs), the reader standing on its start.
QString richText(QXmlStreamReader &xml) {
  QString text;
  const QStringView end = xml.name();
  // The name is copied because the view name() returns may not outlive the next readNext.
  const QString endName = end.toString();
  // Runs inside rPh elements are counted, so text nested in them is left out even when rPh
  // elements nest.
  int phonetic = 0;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      if (xml.name() == QLatin1String("rPh")) ++phonetic;
      if (xml.name() == QLatin1String("t") && phonetic == 0) text += xml.readElementText();
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == QLatin1String("rPh")) --phonetic;
      if (xml.name() == endName) break;
    }
  }
  return text;
}

QStringList sharedStrings(const QByteArray &part) {
  QStringList strings;
  if (part.isEmpty()) return strings; // a workbook whose texts are all inline
  QXmlStreamReader xml(part);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
      strings << richText(xml);
  }
  if (xml.hasError()) throw Error(QStringLiteral("sharedStrings.xml: ") + xml.errorString());
  return strings;
}

// The part of the workbook's first sheet: the first <sheet> of workbook.xml
// through its relationship.
QByteArray firstSheetName(zip_t *archive) {
  QString id;
  {
    // Without workbook.xml the reader is empty and ends at once, and the default sheet path is
    // used.
    QXmlStreamReader xml(zipPart(archive, "xl/workbook.xml", false));
    while (!xml.atEnd() && id.isEmpty())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
        for (const QXmlStreamAttribute &a : xml.attributes())
          if (a.name() == QLatin1String("id")) id = a.value().toString();
  }
  if (!id.isEmpty()) {
    QXmlStreamReader xml(zipPart(archive, "xl/_rels/workbook.xml.rels", false));
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship") &&
          xml.attributes().value(QLatin1String("Id")) == id) {
        QString target = xml.attributes().value(QLatin1String("Target")).toString();
        // A target starting with a slash is taken from the package root. Any other target is
        // relative to xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        if (target.startsWith(u'/'))
          target.remove(0, 1);
        else
          target.prepend(QStringLiteral("xl/"));
        return target.toUtf8();
      }
  }
  // The fallback applies when workbook.xml or its sheet relationship cannot be found.
  return QByteArrayLiteral("xl/worksheets/sheet1.xml");
}

// "AB12" gives the column 27 (0-based) and the row 11; -1 where absent.
void cellPlace(QStringView ref, qsizetype &row, qsizetype &column) {
  qsizetype i = 0;
  qsizetype col = 0;
  // Letters stop being read once col passes kMaxColumns, which keeps col from overflowing. putCell
  // then refuses such a column for any cell with text.
  while (i < ref.size() && ref.at(i).isLetter() && col <= kMaxColumns) {
    col = col * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
    ++i;
  }
  bool ok = false;
  const qsizetype r = ref.sliced(i).toLongLong(&ok);
  column = i > 0 ? col - 1 : -1;
  row = ok && r > 0 ? r - 1 : -1;
}

} // namespace

QString Sheet::cell(qsizetype row, qsizetype column) const {
  // A negative row or column reads as empty text, never as an error.
  if (row < 0 || row >= rows.size() || column < 0) return QString();
  const QStringList &cells = rows.at(row);
  return column < cells.size() ? cells.at(column) : QString();
}

QString csvText(const QByteArray &bytes) {
  // A UTF-16 mark picks that byte order, and the two mark bytes are dropped.
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  const bool marked = bytes.startsWith("\xEF\xBB\xBF");
  const QByteArrayView body = QByteArrayView(bytes).sliced(marked ? 3 : 0);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(body);
  if (!utf8.hasError()) return text;
  // A file marked as UTF-8 but invalid as UTF-8 is an error, not a reason to try Windows-1256.
  if (marked) throw Error(texts::kNotText);
  // Qt reads the Windows code page through ICU, which Debian's Qt has.
  QStringDecoder arabic("windows-1256");
  if (!arabic.isValid()) throw Error(texts::kNotText);
  text = arabic(body);
  if (arabic.hasError()) throw Error(texts::kNotText);
  return text;
}

QChar csvDelimiter(const QString &text) {
  QChar best = u',';
  int bestScore = -1;
  for (const QChar candidate : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
    const QList<QStringList> records = csvRecords(text, candidate, 20);
    // Lines split into more than one field, alike in number: the delimiter
    // is the one whose most common field count is largest and most common.
    QHash<qsizetype, int> counts;
    for (const QStringList &r : records)
      if (r.size() > 1) ++counts[r.size()];
    int score = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      score = std::max(score, it.value() * 1000 + int(it.key()));
    if (score > bestScore) {
      bestScore = score;
      best = candidate;
    }
  }
  return best;
}

Sheet csvSheet(const QByteArray &bytes) {
  const QString text = csvText(bytes);
  Sheet sheet;
  const QChar delimiter = csvDelimiter(text);
  for (QStringList &record : csvRecords(text, delimiter)) {
    // Trailing blank fields are dropped, so a record of only blanks becomes an empty row.
    while (!record.isEmpty() && record.constLast().trimmed().isEmpty())
      record.removeLast();
    if (sheet.rows.size() >= kMaxRows)
      throw Error(QStringLiteral("صورتحساب بيش از %1 سطر دارد").arg(kMaxRows));
    sheet.rows.append(record);
  }
  return sheet;
}

Sheet xlsxSheet(const QByteArray &bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
  if (!source) throw Error(QString::fromUtf8(zip_error_strerror(&error)));
  Zip archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // zip_open_from_source failed and did not take the source, so it is freed here.
    zip_source_free(source);
    const QString why = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw Error(why);
  }
  zip_error_fini(&error);

  // Shared strings are read first, because cells of type "s" refer to them by index.
  const QStringList strings = sharedStrings(zipPart(archive.get(), "xl/sharedStrings.xml", false));
  const QByteArray sheetName = firstSheetName(archive.get());
  QXmlStreamReader xml(zipPart(archive.get(), sheetName.constData(), true));
  Sheet sheet;
  qsizetype row = -1;
  qsizetype nextColumn = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("row")) {
      bool ok = false;
      const qsizetype r = xml.attributes().value(QLatin1String("r")).toLongLong(&ok);
      // A row without a usable r attribute follows the previous row; the first such row becomes
      // row 0.
      row = ok && r > 0 ? r - 1 : row + 1;
      nextColumn = 0;
      continue;
    }
    if (xml.name() != QLatin1String("c")) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(QLatin1String("t")).toString();
    // A cell without a reference takes the current row and the column after the previous cell.
    qsizetype cellRow = row, column = nextColumn;
    if (attributes.hasAttribute(QLatin1String("r"))) {
      cellPlace(attributes.value(QLatin1String("r")), cellRow, column);
      if (cellRow < 0) cellRow = row;
      if (column < 0) column = nextColumn;
    }
    nextColumn = column + 1;
    QString value;
    bool inlineText = false;
    // Reads up to the cell's end element, keeping a <v> value or the text of an inline <is>.
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("v")) {
        value = xml.readElementText();
      } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("is")) {
        value = richText(xml);
        inlineText = true;
      } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
        break;
      }
    }
    QString text;
    if (type == QLatin1String("s")) {
      bool ok = false;
      const qsizetype index = value.toLongLong(&ok);
      // An index outside the shared strings is an error rather than an empty cell.
      if (!ok || index < 0 || index >= strings.size())
        throw Error(QStringLiteral("خانه سطر %1 به متني که نيست اشاره مي کند").arg(cellRow + 1));
      text = strings.at(index);
    } else if (inlineText || type == QLatin1String("str") || type == QLatin1String("inlineStr") ||
               type == QLatin1String("e")) {
      text = value;
    } else if (type == QLatin1String("b")) {
      text = value;
    } else {
      bool ok = false;
      const double number = value.toDouble(&ok);
      // Numeric text is rewritten by numberText, so "1234.0" and "1234" read alike. Text that does
      // not parse as a number is kept as it stands.
      text = ok ? numberText(number) : value;
    }
    putCell(sheet, cellRow, column, text);
  }
  if (xml.hasError()) throw Error(QString::fromUtf8(sheetName) + QStringLiteral(": ") + xml.errorString());
  return sheet;
}

Sheet xlsSheet(const QByteArray &bytes) {
  // FreeXL reads a file by its name: the bytes already read go to a private
  // temporary file, so that what is read is what was checked.
  QTemporaryFile copy;
  // A partial write or a failed flush is reported with QFile's own message.
  if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) throw Error(copy.errorString());
  const void *handle = nullptr;
  const int opened = freexl_open(QFile::encodeName(copy.fileName()).constData(), &handle);
  // The closer runs on every exit. It calls freexl_close only when open produced a handle.
  std::unique_ptr<const void, int (*)(const void *)> closer(
      handle, [](const void *h) { return h ? freexl_close(h) : 0; });
  if (opened != FREEXL_OK || !handle) throw Error(QStringLiteral("FreeXL: %1").arg(opened));
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    throw Error(texts::kNoSheet);
  if (rows > kMaxRows || columns > kMaxColumns)
    throw Error(QStringLiteral("صورتحساب بيش از %1 سطر يا %2 ستون دارد").arg(kMaxRows).arg(kMaxColumns));
  Sheet sheet;
  // Every row is appended, even an empty one, so row indexes match the worksheet's.
  for (unsigned int r = 0; r < rows; ++r) {
    sheet.rows.append(QStringList());
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      // A cell FreeXL cannot read is left empty rather than failing the sheet.
      if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) continue;
      QString text;
      switch (cell.type) {
      case FREEXL_CELL_INT:
        text = QString::number(cell.value.int_value);
        break;
      case FREEXL_CELL_DOUBLE:
        text = numberText(cell.value.double_value);
        break;
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      // FreeXL hands dates and times over as text, and that text is kept as it is.
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        text = QString::fromUtf8(cell.value.text_value);
        break;
      default:
        break;
      }
      putCell(sheet, r, c, text);
    }
  }
  return sheet;
}

Sheet readStatementBytes(const QByteArray &bytes, const QString &name) {
  try {
    // The bytes are checked in a fixed order; anything matching neither signature is read as CSV.
    if (bytes.startsWith("PK\x03\x04")) return xlsxSheet(bytes);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return xlsSheet(bytes);
    return csvSheet(bytes);
  } catch (const Error &e) {
    throw Error(texts::kUnreadable.arg(paths::quoted(name)) + u'\n' + e.message());
  }
}

Sheet readStatementFile(const QString &path) {
  const platform::BoundedFile file = platform::readBoundedFile(path, platform::ReadKind::Statement);
  switch (file.outcome) {
  case platform::BoundedRead::Read:
    return readStatementBytes(file.bytes, path);
  case platform::BoundedRead::Folder:
  case platform::BoundedRead::NotAFile:
    throw Error(texts::kNotAFile.arg(paths::quoted(path)));
  case platform::BoundedRead::TooLarge:
    // The limit is shown in whole megabytes.
    throw Error(texts::kTooLarge.arg(paths::quoted(path)).arg(kMaxStatementBytes / (1024 * 1024)));
  case platform::BoundedRead::Missing:
  // A missing file and a failed read share the general message, followed by the reader's error
  // text.
  case platform::BoundedRead::Failed:
    break;
  }
  throw Error(texts::kUnreadable.arg(paths::quoted(path)) + u'\n' + file.error);
}

} // namespace tarvand::reconcile
