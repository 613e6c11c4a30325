#include "printing/batch_csv.h"

#include "core/error.h"
#include "data/settings.h"
#include "printing/cheque_composition.h"
#include "text/date_text.h"

#include <algorithm>

namespace tarvand::printing {

QString notADate(const QString &text) {
  return QStringLiteral("not a date of the form yyyy/mm/dd (ten characters, digits only): %1")
      .arg(quotedInput(text));
}

std::optional<QString> batchRecords(const QByteArray &bytes, QList<BatchRecord> &records) {
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return csvRecords(text, records);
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
          return QStringLiteral("line %1: a quoted field is not closed: %2")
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
        return QStringLiteral("line %1: text after a closing quote: %2")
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
    return QStringLiteral("expected date, payee, amount[, purpose], found %1 fields: %2")
        .arg(record.fields.size())
        .arg(quotedInput(record.text));
  input = base;
  input.date = record.fields.at(0).trimmed();
  // The payee line prints as one line (fitToWidth breaks it where it must):
  // a line break inside a quoted field reads as a blank.
  input.payee = QString(record.fields.at(1)).replace(u'\n', u' ');
  input.amount = record.fields.at(2).trimmed();
  input.purpose = record.fields.value(3).replace(u'\n', u' ');
  if (!isDateForm(input.date)) return notADate(input.date);
  // A carriage return is how a printed text breaks its line, and other
  // control characters print as nothing.
  for (const QString *text : {&input.payee, &input.purpose}) {
    if (std::any_of(text->cbegin(), text->cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
      return QStringLiteral("control characters in the %1: %2")
          .arg(text == &input.payee ? QLatin1String("payee") : QLatin1String("purpose"), quotedInput(*text));
  }
  try {
    checkChequeInput(input, options);
  } catch (const Error &e) {
    return e.message();
  }
  return std::nullopt;
}

} // namespace tarvand::printing
