#include "text/money_text.h"

namespace tarvand::money {
namespace {

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
bool counts(QChar c) {
  return isDigit(c) || c == u'.';
}

QString grouped(const QString &digits) {
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.append(u',');
    out.append(digits.at(i));
  }
  return out;
}

// Adds one to a string of decimal digits.
QString increment(QString digits) {
  qsizetype i = digits.size() - 1;
  while (i >= 0 && digits.at(i) == u'9')
    digits[i--] = u'0';
  if (i < 0)
    digits.prepend(u'1');
  else
    digits[i] = QChar(digits.at(i).unicode() + 1);
  return digits;
}

} // namespace

bool acceptsTypedCharacter(QChar c) {
  return isDigit(c) || c == u'.';
}

QString plainDigits(const QString &text) {
  QString plain = text;
  plain.remove(u',');
  return plain;
}

Reformat reformat(const QString &text, int caret) {
  if (text.isEmpty()) return {true, false, QStringLiteral("0"), 1};
  // A sign reads as a negative number, which has no words; a "-" is never
  // typed, but pasted or written texts reach the rule too.
  if (text.startsWith(u'-')) return {false, true, text, caret};
  if (QString::compare(text, QStringLiteral("0"), Qt::CaseSensitive) <= 0) return {true, false, text, caret};

  const QString plain = plainDigits(text);
  const qsizetype point = plain.indexOf(u'.');
  QString integer = point < 0 ? plain : plain.left(point);
  const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
  bool anyDigit = false;
  for (QChar c : integer + fraction) {
    if (!isDigit(c)) return {false, false, text, caret};
    anyDigit = true;
  }
  if (!anyDigit) return {false, false, text, caret};

  // Leading zeros go; the caret moves back by those that stood before it.
  int sigBefore = 0;
  for (int i = 0; i < caret && i < text.size(); ++i)
    sigBefore += counts(text.at(i)) ? 1 : 0;
  qsizetype zeros = 0;
  while (zeros < integer.size() && integer.at(zeros) == u'0')
    ++zeros;
  integer.remove(0, zeros);
  sigBefore -= static_cast<int>(qMin<qsizetype>(zeros, sigBefore));

  QString result;
  if (point < 0) {
    // Only zeros: "0", with the caret after it so that the next digit
    // replaces it instead of standing before it.
    if (integer.isEmpty()) return {true, false, QStringLiteral("0"), 1};
    result = grouped(integer);
  } else {
    QChar tenth = fraction.isEmpty() ? QChar(u'0') : fraction.at(0);
    if (fraction.size() > 1 && fraction.at(1) >= u'5') {
      if (tenth == u'9') {
        tenth = u'0';
        integer = increment(integer);
      } else {
        tenth = QChar(tenth.unicode() + 1);
      }
    }
    // "#,.0": no digit before the point when the integer part is zero.
    result = grouped(integer) + u'.' + tenth;
  }

  // Eighteen integer digits are the most that have words (rounding the tenth
  // may add the nineteenth).
  if (integer.size() > 18) return {false, true, text, caret};

  int position = 0;
  for (int seen = 0; position < result.size() && seen < sigBefore; ++position)
    seen += counts(result.at(position)) ? 1 : 0;
  return {true, false, result, position};
}

QString latinNumerals(const QString &text) {
  QString out = text;
  for (QChar &c : out) {
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9)
      c = QChar(u'0' + (u - 0x06F0));
    else if (u >= 0x0660 && u <= 0x0669)
      c = QChar(u'0' + (u - 0x0660));
    else if (u == 0x066C)
      c = QLatin1Char(',');
    else if (u == 0x066B)
      c = QLatin1Char('.');
  }
  return out;
}

QStringList latinNumerals(const QStringList &texts) {
  QStringList out;
  out.reserve(texts.size());
  for (const QString &t : texts)
    out << latinNumerals(t);
  return out;
}

} // namespace tarvand::money
