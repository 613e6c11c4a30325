#include "core/error.h"

#include <QStringList>

namespace tarvand {

Error::Error(QString message) : mMessage(std::move(message)), mUtf8(mMessage.toUtf8()) {}

namespace {

// Zero-width joiners and non-joiners belong to Persian words; every other
// format character (direction marks and overrides) could reorder a line.
bool needsEscape(QChar c, bool keepMarks = false) {
  // LEFT-TO-RIGHT, RIGHT-TO-LEFT and ARABIC LETTER MARK only steer the
  // characters next to them; our own messages hold a path in place with them.
  if (keepMarks && (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))) return false;
  switch (c.category()) {
  case QChar::Other_Control:
  case QChar::Separator_Line:
  case QChar::Separator_Paragraph:
  case QChar::Other_Surrogate:
    return true;
  case QChar::Other_Format:
    return c != QChar(0x200C) && c != QChar(0x200D);
  default:
    return false;
  }
}

void appendEscaped(QString &out, QChar c) {
  switch (c.unicode()) {
  case u'\n':
    out += QLatin1String("\\n");
    return;
  case u'\r':
    out += QLatin1String("\\r");
    return;
  case u'\t':
    out += QLatin1String("\\t");
    return;
  default:
    break;
  }
  if (c.unicode() < 0x100)
    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
  else
    out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

namespace {

QString escaped(const QString &text, bool keepMarks) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A surrogate pair is one character: only a lone half is escaped.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out += c;
      out += text.at(++i);
    } else if (needsEscape(c, keepMarks)) {
      appendEscaped(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

} // namespace

QString escapeControls(const QString &text) {
  return escaped(text, false);
}

QString messageLines(const QString &message) {
  QStringList lines = message.split(u'\n');
  for (QString &line : lines)
    line = escaped(line, true);
  return lines.join(u'\n');
}

QString quotedInput(const QString &text, qsizetype limit) {
  if (text.size() <= limit) return escapeControls(text);
  qsizetype cut = limit;
  // Never between the halves of a surrogate pair.
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return escapeControls(text.left(cut)) + QChar(0x2026);
}

} // namespace tarvand
