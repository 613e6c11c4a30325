#include "printing/batch_csv.h"

#include "core/error.h"
#include "data/settings.h"
#include "platform/bounded_file.h"
#include "printing/cheque_composition.h"
#include "text/date_text.h"
#include "text/money_text.h"

#include <QStringDecoder>

#include <algorithm>

namespace tarvand::printing {
namespace {

// Windows-1256, the encoding Excel saves a CSV in on Persian Windows: ASCII
// below 0x80, these above. Every byte has its character. A table of our own,
// since Qt knows the encoding only through ICU, which its Windows builds do
// not always have.
constexpr char16_t kWindows1256[128] = {
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679, 0x2039, 0x0152,
    0x0686, 0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x06A9, 0x2122,
    0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0, 0x060C, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x061B, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1,
    0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D,
    0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639,
    0x063A, 0x0640, 0x0641, 0x0642, 0x0643, 0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x0649, 0x064A, 0x00EE, 0x00EF, 0x064B, 0x064C, 0x064D, 0x064E, 0x00F4,
    0x064F, 0x0650, 0x00F7, 0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2,
};

// The message for a line that no encoding we read makes text of.
QString undecodable(qsizetype line) {
  return QStringLiteral("سطر %1: متن با هيچ يک از کدگذاري هاي UTF-8، UTF-16 و Windows-1256 خوانده نمي شود")
      .arg(line);
}

// The line of the character at `index` of `text`.
qsizetype lineOf(const QString &text, qsizetype index) {
  return QStringView(text).left(index).count(u'\n') + 1;
}

// Stored bytes turned text with a NUL in it are not text; a replacement
// character is text that was lost before it reached us. Neither may print.
std::optional<QString> checkedText(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QChar(0)) return undecodable(lineOf(text, i));
    if (text.at(i) == QChar::ReplacementCharacter)
      return QStringLiteral("سطر %1: متن نويسه U+FFFD دارد که بر چک چاپ نمي شود").arg(lineOf(text, i));
  }
  return std::nullopt;
}

// UTF-16 after its byte order mark; a lone half of a surrogate pair or an odd
// last byte is refused on its line.
std::optional<QString> fromUtf16(const QByteArray &bytes, bool bigEndian, QString &text) {
  text.clear();
  text.reserve(bytes.size() / 2);
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = uchar(bytes.at(i));
    const auto second = uchar(bytes.at(i + 1));
    text += QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
  }
  if (bytes.size() % 2 != 0) return undecodable(lineOf(text, text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i;
    else if (c.isSurrogate())
      return undecodable(lineOf(text, i));
  }
  return std::nullopt;
}

// The first line of `bytes` that is not UTF-8, or 0. A line break is never
// part of a longer UTF-8 sequence, so each line is decoded on its own.
qsizetype firstNonUtf8Line(const QByteArray &bytes) {
  qsizetype line = 1;
  for (qsizetype from = 0; from <= bytes.size(); ++line) {
    qsizetype end = bytes.indexOf('\n', from);
    if (end < 0) end = bytes.size();
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = decode(QByteArrayView(bytes).sliced(from, end - from));
    if (decode.hasError()) return line;
    from = end + 1;
  }
  return 0;
}

} // namespace

QString notADate(const QString &text) {
  return QStringLiteral("تاريخ به شکل سال/ماه/روز با ده نويسه و فقط رقم (مانند 1403/01/05) نيست: %1")
      .arg(quotedInput(text));
}

std::optional<QString> batchText(const QByteArray &bytes, QString &text) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    if (const auto message = fromUtf16(bytes.mid(2), bytes.startsWith("\xFE"), text)) return message;
    return checkedText(text);
  }
  const bool marked = bytes.startsWith("\xEF\xBB\xBF");
  const QByteArray body = marked ? bytes.mid(3) : bytes;
  if (const qsizetype bad = firstNonUtf8Line(body)) {
    // A file that says it is UTF-8 is not guessed at.
    if (marked) return undecodable(bad);
    text.clear();
    text.reserve(body.size());
    for (const char byte : body)
      text += QChar(uchar(byte) < 0x80 ? char16_t(uchar(byte)) : kWindows1256[uchar(byte) - 0x80]);
  } else {
    text = QString::fromUtf8(body);
  }
  return checkedText(text);
}

std::optional<QString> batchRecords(const QByteArray &bytes, QList<BatchRecord> &records) {
  QString text;
  if (const auto message = batchText(bytes, text)) return message;
  return csvRecords(text, records);
}

std::optional<QString> batchFileRecords(const QString &path, QList<BatchRecord> &records) {
  return batchRecords(platform::readFileOfKind(platform::ReadKind::BatchCsv, path), records);
}

std::optional<QString> csvRecords(const QString &text, QList<BatchRecord> &records) {
  qsizetype line = 1;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    BatchRecord record;
    record.line = line;
    const qsizetype recordStart = i;
    QString field;
    bool quoted = false;    // inside quotes
    bool wasQuoted = false; // this field had quotes, which have closed
    bool done = false;
    while (!done) {
      if (i >= n) {
        if (quoted) {
          return QStringLiteral("سطر %1: گيومه اين فيلد بسته نشده است: %2")
              .arg(record.line)
              .arg(quotedInput(text.mid(recordStart)));
        }
        done = true;
        break;
      }
      const QChar c = text.at(i);
      if (quoted) {
        if (c == u'"') {
          if (i + 1 < n && text.at(i + 1) == u'"') {
            field += c;
            ++i;
          } else {
            quoted = false;
          }
        } else if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
          // A line break inside a field is one "\n", whatever the file used.
          field += u'\n';
          ++i;
          ++line;
        } else {
          if (c == u'\n') ++line;
          field += c;
        }
        ++i;
        continue;
      }
      if (c == u'\n' || (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')) {
        i += c == u'\r' ? 2 : 1;
        ++line;
        done = true;
        break;
      }
      if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
        quoted = wasQuoted = true;
        field.clear();
      } else if (c == u',') {
        record.fields << field;
        field.clear();
        wasQuoted = false;
      } else if (!wasQuoted) {
        field += c;
      } else if (!c.isSpace()) {
        qsizetype lineEnd = text.indexOf(u'\n', i);
        if (lineEnd < 0) lineEnd = n;
        return QStringLiteral("سطر %1: پس از گيومه پاياني متن آمده است: %2")
            .arg(line)
            .arg(quotedInput(text.mid(recordStart, lineEnd - recordStart)));
      }
      ++i;
    }
    record.fields << field;
    record.text = text.mid(recordStart, i - recordStart).trimmed();
    const bool blank = record.fields.size() == 1 && !wasQuoted && field.trimmed().isEmpty();
    if (!blank) records.append(record);
  }
  return std::nullopt;
}

std::optional<QString> recordInput(const BatchRecord &record, const ChequeInput &base,
                                   const ChapOptions &options, ChequeInput &input) {
  if (record.fields.size() < 3 || record.fields.size() > 4)
    return QStringLiteral("هر سطر تاريخ، در وجه، مبلغ و در صورت نياز بابت را دارد؛ اين سطر %1 فيلد دارد: %2")
        .arg(record.fields.size())
        .arg(quotedInput(record.text));
  input = base;
  input.date = money::latinNumerals(record.fields.at(0).trimmed());
  // The payee line prints as one line (fitToWidth breaks it where it must):
  // a line break inside a quoted field reads as a blank.
  input.payee = QString(record.fields.at(1)).replace(u'\n', u' ');
  input.amount = money::latinNumerals(record.fields.at(2).trimmed());
  input.purpose = record.fields.value(3).replace(u'\n', u' ');
  if (!isDateForm(input.date)) return notADate(input.date);
  // A carriage return is how a printed text breaks its line, and other
  // control characters print as nothing.
  for (const QString *text : {&input.payee, &input.purpose}) {
    if (std::any_of(text->cbegin(), text->cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
      return QStringLiteral("نويسه کنترلي در «%1»: %2")
          .arg(text == &input.payee ? QStringLiteral("در وجه") : QStringLiteral("بابت"), quotedInput(*text));
  }
  try {
    checkChequeInput(input, options);
  } catch (const Error &e) {
    return e.message();
  }
  return std::nullopt;
}

} // namespace tarvand::printing
