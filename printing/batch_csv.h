#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvand {
struct ChapOptions;
}

namespace tarvand::printing {

struct ChequeInput;

// One record of a batch file of cheques, with the line it starts on.
struct BatchRecord {
  qsizetype line = 0;
  QStringList fields;
  QString text; // as it stood in the file, for messages
};

// The text of a batch file's bytes: UTF-8 (a byte order mark allowed),
// UTF-16 after its byte order mark (either byte order), or Windows-1256 (what
// Excel writes on Persian Windows) when the bytes without a mark are not
// UTF-8. A message naming the line when they are none of these (a UTF-8 mark
// before bytes that are not UTF-8, a lone surrogate, a NUL) or hold U+FFFD:
// a cheque never prints a character that stands for one that was lost.
std::optional<QString> batchText(const QByteArray &bytes, QString &text);

// The records of a batch file's bytes (decoded by batchText).
// RFC 4180: records end at a line break (CRLF or LF); fields are separated by
// ","; a field in double quotes may hold ",", line breaks and doubled quotes.
// Blanks around a quoted field are allowed; lines that hold only blanks are
// skipped. A message for the first record that breaks the form.
std::optional<QString> batchRecords(const QByteArray &bytes, QList<BatchRecord> &records);
// The same on decoded text.
std::optional<QString> csvRecords(const QString &text, QList<BatchRecord> &records);
// batchRecords of the batch file at `path`, read as
// platform::ReadKind::BatchCsv. Throws Error, before anything is parsed, when
// it is not a regular file (a FIFO, a link to /dev/zero), is larger than the
// limit or cannot be read.
std::optional<QString> batchFileRecords(const QString &path, QList<BatchRecord> &records);

// The cheque of one record (date, payee, amount and an optional purpose) on
// top of `base`, or the message why it cannot be one.
std::optional<QString> recordInput(const BatchRecord &record, const ChequeInput &base,
                                   const ChapOptions &options, ChequeInput &input);

// The message for a date that is not of the form yyyy/mm/dd.
QString notADate(const QString &text);

} // namespace tarvand::printing
