/*
 * Reads a PDF back as text through the external pdftotext tool and brings both sides to one form
 * for comparison. folded normalises a string, and every other function here folds what it returns
 * or compares. pdfPages takes the -layout output and splits it into pages. pdfWords parses the
 * -bbox output into words with boxes in millimetres. occurrences counts a needle in a text after
 * folding both.
 */
#include "tests/forms/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>

namespace tarvand::test {

QString folded(const QString &text) {
  // NFKC runs first, so presentation forms are already plain letters when the yeh and kaf mapping
  // below looks at them.
  QString t = text.normalized(QString::NormalizationForm_KC);
  QString out;
  out.reserve(t.size());
  for (QChar c : t) {
    const char16_t u = c.unicode();
    if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
    if (u == 0x06CC)
      out += QChar(0x064A);
    else if (u == 0x06A9)
      out += QChar(0x0643);
    else
      out += c;
  }
  // Blanks go altogether: the reading order puts a blank beside a "/" on
  // either side of it.
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  return out.remove(blanks);
}

QStringList pdfPages(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  // pdftotext ends each page with a form feed, so the last piece after the split is blank and is
  // dropped; with no output at all the list ends up empty.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  for (QString &page : pages)
    page = folded(page);
  return pages;
}

int occurrences(const QString &text, const QString &needle) {
  const QString n = folded(needle);
  return static_cast<int>(folded(text).count(n));
}

QList<QList<PdfWord>> pdfWords(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  static const QRegularExpression word(QStringLiteral(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
  // 72 points make an inch of 25.4 mm, so a word at x = 72 pt lands at 25.4 mm.
  constexpr double kMmPerPoint = 25.4 / 72;
  QList<QList<PdfWord>> pages;
  for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    // A word counts only after a "<page " line has opened its page; a word seen before any page is
    // skipped by the check below.
    if (line.contains(QLatin1String("<page "))) pages.append(QList<PdfWord>());
    const auto m = word.match(line);
    if (!m.hasMatch() || pages.isEmpty()) continue;
    QString text = m.captured(5);
    // &amp; is replaced last, so an escaped "&amp;lt;" becomes the text "&lt;" and not "<".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
    pages.last().append(PdfWord{folded(text), QRectF(topLeft * kMmPerPoint, bottomRight * kMmPerPoint)});
  }
  return pages;
}

} // namespace tarvand::test
