/*
 * Turns the text of one statement cell into an amount in rials, a Solar date or a cheque-number
 * key. Each starts by bringing every digit to its Latin form. The amount parser drops the folded
 * rial word and then accepts only digits, separators, signs and one point. The date parser tries
 * Excel's day number before the year/month/day pattern. The cheque key keeps only the digits and
 * drops the leading zeros.
 */
#include "reconcile/statement_values.h"

#include "text/letter_fold.h"
#include "text/money_text.h"

#include <QRegularExpression>

namespace tarvand::reconcile {

namespace {

// Digits of every script the program meets, in Latin form.
QString latin(const QString &text) {
  return money::latinNumerals(text);
}

} // namespace

std::optional<qint64> statementAmount(const QString &text) {
  // The rial word is folded the same way as the cell, so the removal matches whichever yeh the
  // cell uses.
  QString t = text::foldLetters(latin(text));
  static const QString riyal = text::foldLetters(QStringLiteral("ريال"));
  t.remove(riyal);
  QString digits;
  digits.reserve(t.size());
  qsizetype point = -1;
  for (const QChar c : t) {
    // Only ASCII digits are kept. A digit of any other script that latin() left unchanged falls to
    // the last branch and makes the cell no amount.
    if (c.isDigit() && c.unicode() < 0x80) {
      digits += c;
    } else if (c == u',' || c == u'\u060C' || c == u'\u066C' || c.isSpace() || c == u'\u200C' ||
               c == u'\u200F' || c == u'\u200E' || c == u'+') {
      continue;
    } else if (c == u'-' || c == u'(' || c == u')' || c == u'\u2212') {
      // A withdrawal may be written negative: its size is the amount.
      continue;
    } else if (c == u'.' && point < 0) {
      // The point records how many digits came before it, and a second point makes the cell no
      // amount. For "1500.00", digits becomes "150000" with point 4, the trailing "00" passes the
      // zero test, and truncation leaves "1500".
      point = digits.size();
    } else {
      return std::nullopt;
    }
  }
  if (digits.isEmpty()) return std::nullopt;
  if (point >= 0) {
    // Rials have no fraction: a fraction other than zeros is no amount of ours.
    for (qsizetype i = point; i < digits.size(); ++i)
      if (digits.at(i) != u'0') return std::nullopt;
    digits.truncate(point);
    // A cell such as ".00" leaves no digit before the point, so it reads as zero rather than
    // nothing.
    if (digits.isEmpty()) digits = QStringLiteral("0");
  }
  // Every number of 18 digits fits in qint64, so the conversion below cannot overflow. Leading
  // zeros count toward the 18.
  if (digits.size() > 18) return std::nullopt;
  return digits.toLongLong();
}

std::optional<SolarDate> statementDate(const QString &text) {
  const QString t = latin(text).trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool isNumber = false;
  // A date written with separators fails the number conversion and goes on to the pattern. A bare
  // number such as "14030115" is taken as a day number and is refused by the range test below.
  const double serial = t.toDouble(&isNumber);
  if (isNumber) {
    // Excel's day number (with a time as its fraction): 1900-03-01 is 61.
    if (serial < 61 || serial > 2958465) return std::nullopt;
    // The cast drops the time fraction, so 45371.75 adds 45371 days.
    const QDate day = QDate(1899, 12, 30).addDays(qint64(serial));
    const SolarDate solar = solar::fromGregorian(day);
    if (!solar::isValid(solar)) return std::nullopt;
    return solar;
  }
  static const QRegularExpression form(
      QStringLiteral("^(\\d{2}|\\d{4})\\s*[/\\-.]\\s*(\\d{1,2})\\s*[/\\-.]\\s*(\\d{1,2})(?:[\\sT].*)?$"));
  const QRegularExpressionMatch m = form.match(t);
  if (!m.hasMatch()) return std::nullopt;
  int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  // A two-digit year reads as Solar: "02" becomes 1402 and "99" becomes 1399.
  if (m.captured(1).size() == 2) year += year < 50 ? 1400 : 1300;
  // A year of 1900 or more can only be Gregorian, so it is checked as a Gregorian day and then
  // converted.
  if (year >= 1900) {
    const QDate gregorian(year, month, day);
    if (!gregorian.isValid()) return std::nullopt;
    const SolarDate solar = solar::fromGregorian(gregorian);
    if (!solar::isValid(solar)) return std::nullopt;
    return solar;
  }
  const SolarDate solar{year, month, day};
  if (!solar::isValid(solar)) return std::nullopt;
  return solar;
}

QString chequeNumberKey(const QString &text) {
  QString digits;
  for (const QChar c : latin(text))
    if (c.isDigit() && c.unicode() < 0x80) digits += c;
  qsizetype zeros = 0;
  // The loop stops one digit short of the end, so "000" keeps "0" instead of becoming empty.
  while (zeros < digits.size() - 1 && digits.at(zeros) == u'0')
    ++zeros;
  return digits.mid(zeros);
}

} // namespace tarvand::reconcile
