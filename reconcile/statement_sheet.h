#pragma once

#include "platform/bounded_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvand::reconcile {

// A bank statement as the file shows it: rows of cell texts, the first sheet
// of a workbook. Numbers keep the digits the file stored ("1500000",
// "45371" for a date kept as Excel's day number); a date cell of an .xls
// workbook reads as its Gregorian "yyyy-mm-dd". Rows end at their last
// non-empty cell; empty rows are kept, so that row numbers are the file's.
struct Sheet {
  QList<QStringList> rows;
  QString cell(qsizetype row, qsizetype column) const;
};

// The largest statement read: a year of a busy account is a few megabytes.
inline constexpr qint64 kMaxStatementBytes = platform::readLimit(platform::ReadKind::Statement);

// Reads the statement at `path` through the bounded reader: .xlsx (a zip
// archive), .xls (an OLE2 compound file, BIFF8) or CSV text, told by the
// file's first bytes rather than its name. Throws Error with one Persian
// sentence naming the file, the reason on a second line.
Sheet readStatementFile(const QString &path);

// The same on bytes already read; `name` is for messages only.
Sheet readStatementBytes(const QByteArray &bytes, const QString &name);

// The parts, for tests. Each throws Error with the reason only.
Sheet csvSheet(const QByteArray &bytes);
Sheet xlsxSheet(const QByteArray &bytes);
Sheet xlsSheet(const QByteArray &bytes);

// CSV text: UTF-8 with or without its byte order mark, or Windows-1256 (what
// Excel and older Iranian internet banks write on Persian Windows) when the
// bytes are not UTF-8.
QString csvText(const QByteArray &bytes);
// The delimiter of CSV text: whichever of ",", ";" and tab splits the first
// lines into the most equal numbers of fields (outside quotes).
QChar csvDelimiter(const QString &text);

} // namespace tarvand::reconcile
