// The bidirectional algorithm as cheque texts need it: the paragraph level of
// a line and the embedding level of each of its UTF-16 units, for text
// without explicit embeddings, overrides or isolates. ShapedText lays each
// line out by these levels.
#pragma once

#include <QList>
#include <QString>

namespace tarvand::fonts {

// The code point at `i`, a surrogate pair read as one.
inline char32_t codePointAt(const QString &s, qsizetype i) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  return c.unicode();
}

// The UTF-16 units of the code point at `i`: 2 for a surrogate pair, else 1.
inline int unitsAt(const QString &s, qsizetype i) {
  return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
}

// The paragraph level of `line`: 1 for right to left. `direction` decides
// unless it is Qt::LayoutDirectionAuto, which takes the first letter with a
// direction (left to right without one).
int paragraphLevel(const QString &line, Qt::LayoutDirection direction);

// The embedding level of every UTF-16 unit of `line` in a paragraph of level
// `para`: the weak and neutral rules of the bidirectional algorithm, then the
// implicit levels, blanks at the end of the line at the paragraph's level.
QList<quint8> levelsOf(const QString &line, int para);

} // namespace tarvand::fonts
