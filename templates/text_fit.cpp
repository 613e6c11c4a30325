#include "templates/text_fit.h"

#include "templates/shaped_text.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

namespace tarvand::fonts {

namespace {

bool fits(const QFont &font, const QString &text, Qt::LayoutDirection direction, double width) {
  return ShapedText(font, text, direction).width() <= width;
}

// Where `text` may be cut between characters: after each grapheme, so that a
// letter never loses its marks.
QList<qsizetype> characterEnds(const QString &text) {
  QList<qsizetype> ends;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  while (finder.toNextBoundary() > 0)
    ends << finder.position();
  return ends;
}

// The last of `ends` (in increasing order) whose start of `text`, made by
// `piece`, fits; -1 when none does. A longer start is never narrower, so the
// search halves.
template <typename Piece>
qsizetype lastFitting(const QList<qsizetype> &ends, const Piece &piece, const QFont &font,
                      Qt::LayoutDirection direction, double width) {
  qsizetype low = 0;
  qsizetype high = ends.size();
  while (low < high) {
    const qsizetype middle = (low + high) / 2;
    if (fits(font, piece(ends.at(middle)), direction, width))
      low = middle + 1;
    else
      high = middle;
  }
  return low - 1;
}

} // namespace

QStringList wrapToWidth(const QFont &font, const QString &text, Qt::LayoutDirection direction, double width) {
  QStringList lines;
  for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
    if (fits(font, paragraph, direction, width)) {
      lines << paragraph;
      continue;
    }
    QString line;
    for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (fits(font, candidate, direction, width)) {
        line = candidate;
        continue;
      }
      if (!line.isEmpty()) lines << line;
      line = word;
      // A word too wide for any line fills whole lines with its characters;
      // its last piece starts the next line like a word.
      while (!fits(font, line, direction, width)) {
        const QList<qsizetype> ends = characterEnds(line);
        const qsizetype last = lastFitting(
            ends, [&](qsizetype end) { return line.left(end); }, font, direction, width);
        const qsizetype cut = last >= 0 ? ends.at(last) : ends.value(0, line.size());
        if (cut >= line.size()) break;
        lines << line.left(cut);
        line = line.mid(cut);
      }
    }
    lines << line;
  }
  return lines;
}

QString elided(const QFont &font, const QString &text, Qt::LayoutDirection direction, double width) {
  if (fits(font, text, direction, width)) return text;
  // After a word: the blanks before the cut go, the ellipsis follows the
  // word's last letter.
  QList<qsizetype> wordEnds;
  for (qsizetype i = 1; i < text.size(); ++i)
    if (text.at(i).isSpace() && !text.at(i - 1).isSpace()) wordEnds << i;
  const auto wordStart = [&](qsizetype end) { return text.left(end) + kEllipsis; };
  const qsizetype word = lastFitting(wordEnds, wordStart, font, direction, width);
  if (word >= 0) return wordStart(wordEnds.at(word));
  const QList<qsizetype> ends = characterEnds(text);
  const qsizetype character = lastFitting(ends, wordStart, font, direction, width);
  return character >= 0 ? wordStart(ends.at(character)) : QString(kEllipsis);
}

} // namespace tarvand::fonts
