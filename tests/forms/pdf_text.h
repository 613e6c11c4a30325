#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace tarvand::test {

// A text as it can be compared with what pdftotext reads back from a PDF:
// presentation forms and ligatures to their letters (NFKC), the Persian and
// Arabic forms of yeh and kaf made one (a face draws both with one glyph, so
// the PDF cannot tell them apart), direction marks and blanks dropped.
QString folded(const QString &text);

// The pages of `pdf` as `pdftotext -layout` reads them, each folded.
QStringList pdfPages(const QString &pdf);

// How often `needle` stands in `text` (both folded).
int occurrences(const QString &text, const QString &needle);

// One word of a PDF page as `pdftotext -bbox` finds it: its text, folded,
// and its box in millimetres from the page's top-left corner.
struct PdfWord {
  QString text;
  QRectF mm;
};
QList<QList<PdfWord>> pdfWords(const QString &pdf);

} // namespace tarvand::test
