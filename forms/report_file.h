#pragma once

#include "platform/bounded_file.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvand::forms {

class Report;

// Our report template file: a small XML document,
//
//   <tarvand-report version="1">
//     <page width="148" height="210" orientation="landscape"
//           left="10" top="10" right="10" bottom="10" copies="1"/>
//     <memo name="Date" x="4" y="6" width="30" height="7" font="B Nazanin"
//           size="12" bold="1" align="right" valign="centre" direction="rtl"
//           wrap="0">1394/02/05</memo>
//     <picture name="Pic" x=".." y=".." width=".." height="..">base64</picture>
//     <line x=".." y=".." width=".." height=".." pen="0.3"/>
//     <frame x=".." y=".." width=".." height=".." pen="0.5"/>
//     <band kind="title|header|data|footer" height="8"> objects </band>
//   </tarvand-report>
//
// in millimetres and points. The page's width and height are the paper's as
// it stands upright. A file of a newer version, of another program or not
// XML at all is refused with a message that names the file, the line and what
// is wrong: "Rep/RSP.fr3: line 3: <memo> has no attribute \"width\"".

// Far larger than any template of ours with its pictures: a file beyond this
// is not one, and is never read.
inline constexpr qint64 kMaxReportBytes = platform::readLimit(platform::ReadKind::ReportTemplate);

// Reads `bytes` (refused when more than kMaxReportBytes); `source` names them
// in messages. Throws Error.
Report parseReport(const QByteArray &bytes, const QString &source);
// The bytes of the template file at `path`, read without trusting what stands
// there (platform::readBoundedFile); nothing when the file is larger than
// kMaxReportBytes, which makes it no template of ours, as damaged as one that
// does not parse. Throws Error, in Persian, when it is not a regular file (a
// FIFO would make the reader wait for ever, a link to /dev/zero never end;
// neither is a file of ours to keep or replace) or cannot be read.
std::optional<QByteArray> readReportFile(const QString &path);
// parseReport of what readReportFile gave; a file that was too large is
// refused as parseReport refuses one. Throws Error.
Report parseReportFile(const std::optional<QByteArray> &bytes, const QString &path);
// Reads the file at `path` (readReportFile, parseReportFile). Throws Error.
Report loadReport(const QString &path);

QByteArray serializeReport(const Report &report);
// Writes the file in one go: a failure leaves what was there before. Throws
// Error.
void saveReport(const Report &report, const QString &path);

} // namespace tarvand::forms
