// The embedding levels of a line of cheque text (see bidi_levels.h): the
// rules of the bidirectional algorithm that text without explicit embeddings
// meets, written out so that shaping sees the same order on every system.
#include "templates/bidi_levels.h"

#include <algorithm>

namespace tarvand::fonts {

namespace {

// Bidirectional classes that matter to text without explicit embeddings.
enum class Cls : quint8 { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON };

Cls classOf(char32_t c) {
  switch (QChar::direction(c)) {
  case QChar::DirL:
    return Cls::L;
  case QChar::DirR:
    return Cls::R;
  case QChar::DirAL:
    return Cls::AL;
  case QChar::DirEN:
    return Cls::EN;
  case QChar::DirES:
    return Cls::ES;
  case QChar::DirET:
    return Cls::ET;
  case QChar::DirAN:
    return Cls::AN;
  case QChar::DirCS:
    return Cls::CS;
  case QChar::DirNSM:
    return Cls::NSM;
  case QChar::DirB:
    return Cls::B;
  case QChar::DirS:
    return Cls::S;
  case QChar::DirWS:
    return Cls::WS;
  case QChar::DirON:
    return Cls::ON;
  default:
    // BN, and the embedding, override and isolate controls, which cheque
    // texts never carry: they take the class of what precedes them.
    return Cls::BN;
  }
}

bool neutral(Cls c) {
  return c == Cls::B || c == Cls::S || c == Cls::WS || c == Cls::ON;
}

} // namespace

// The paragraph level of `line`: 1 for right to left.
int paragraphLevel(const QString &line, Qt::LayoutDirection direction) {
  if (direction == Qt::RightToLeft) return 1;
  if (direction == Qt::LeftToRight) return 0;
  for (qsizetype i = 0; i < line.size(); i += unitsAt(line, i)) {
    const Cls c = classOf(codePointAt(line, i));
    if (c == Cls::L) return 0;
    if (c == Cls::R || c == Cls::AL) return 1;
  }
  return 0;
}

// The embedding level of every UTF-16 unit of `line`: the weak and neutral
// rules of the bidirectional algorithm, then the implicit levels.
QList<quint8> levelsOf(const QString &line, int para) {
  const qsizetype n = line.size();
  QList<Cls> t(n);
  QList<Cls> original(n);
  bool left = false, right = false, numbers = false, arabicNumbers = false;
  for (qsizetype i = 0; i < n;) {
    const int units = unitsAt(line, i);
    const Cls c = classOf(codePointAt(line, i));
    left |= c == Cls::L;
    right |= c == Cls::R || c == Cls::AL;
    numbers |= c == Cls::EN || c == Cls::AN;
    arabicNumbers |= c == Cls::AN;
    for (int u = 0; u < units; ++u)
      t[i + u] = original[i + u] = c;
    i += units;
  }
  // Most lines hold one direction only (a Persian line without digits, the
  // digits of an amount, a row of fillers): every unit is at the paragraph's
  // level.
  if ((para == 1 && !left && !numbers) || (para == 0 && !right && !arabicNumbers))
    return QList<quint8>(n, quint8(para));
  const Cls sos = para ? Cls::R : Cls::L;
  // W1 (and X9): marks and ignorables take the class before them.
  for (qsizetype i = 0; i < n; ++i)
    if (t[i] == Cls::NSM || t[i] == Cls::BN) t[i] = i > 0 ? t[i - 1] : sos;
  // W2, W3: numbers after Arabic letters are Arabic numbers; AL is R.
  Cls strong = sos;
  for (qsizetype i = 0; i < n; ++i) {
    if (t[i] == Cls::L || t[i] == Cls::R || t[i] == Cls::AL)
      strong = t[i];
    else if (t[i] == Cls::EN && strong == Cls::AL)
      t[i] = Cls::AN;
  }
  for (Cls &c : t)
    if (c == Cls::AL) c = Cls::R;
  // W4: one separator between two numbers of a kind joins them.
  for (qsizetype i = 1; i + 1 < n; ++i) {
    if (t[i] == Cls::ES && t[i - 1] == Cls::EN && t[i + 1] == Cls::EN)
      t[i] = Cls::EN;
    else if (t[i] == Cls::CS && t[i - 1] == t[i + 1] && (t[i - 1] == Cls::EN || t[i - 1] == Cls::AN))
      t[i] = t[i - 1];
  }
  // W5: terminators next to European numbers join them.
  for (qsizetype i = 0; i < n;) {
    if (t[i] != Cls::ET) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && t[end] == Cls::ET)
      ++end;
    if ((i > 0 && t[i - 1] == Cls::EN) || (end < n && t[end] == Cls::EN))
      std::fill(t.begin() + i, t.begin() + end, Cls::EN);
    i = end;
  }
  // W6, W7.
  strong = sos;
  for (Cls &c : t) {
    if (c == Cls::ES || c == Cls::ET || c == Cls::CS) c = Cls::ON;
    if (c == Cls::L || c == Cls::R)
      strong = c;
    else if (c == Cls::EN && strong == Cls::L)
      c = Cls::L;
  }
  // N1, N2: neutrals between two of one direction take it (numbers count as
  // right to left), others the paragraph's.
  auto side = [](Cls c) { return c == Cls::L ? Cls::L : Cls::R; };
  for (qsizetype i = 0; i < n;) {
    if (!neutral(t[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && neutral(t[end]))
      ++end;
    const Cls before = i > 0 ? side(t[i - 1]) : sos;
    const Cls after = end < n ? side(t[end]) : sos;
    std::fill(t.begin() + i, t.begin() + end, before == after ? before : sos);
    i = end;
  }
  // I1, I2.
  QList<quint8> levels(n);
  for (qsizetype i = 0; i < n; ++i) {
    int level = para;
    if (para == 0)
      level += t[i] == Cls::R ? 1 : (t[i] == Cls::EN || t[i] == Cls::AN) ? 2 : 0;
    else if (t[i] == Cls::L || t[i] == Cls::EN || t[i] == Cls::AN)
      level += 1;
    levels[i] = static_cast<quint8>(level);
  }
  // L1: blanks at the end of the line take the paragraph's level.
  for (qsizetype i = n - 1; i >= 0; --i) {
    const Cls c = original[i];
    if (c != Cls::WS && c != Cls::S && c != Cls::BN) break;
    levels[i] = static_cast<quint8>(para);
  }
  return levels;
}

} // namespace tarvand::fonts
