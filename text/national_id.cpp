/*
 * Validates national IDs and Sayad IDs. Each check begins with start, which turns the text into
 * Latin digits and sets a refusal message when none result. It then tests the length and, for the
 * two national IDs, a check digit, and ends through refuse or accept so that valid and message
 * agree. classify picks the checker by digit count alone.
 */
#include "text/national_id.h"

#include <array>

namespace tarvand::nationalid {

namespace {

const QString kEmpty = QStringLiteral("شماره اي وارد نشده است");
const QString kNotDigits = QStringLiteral("شماره فقط از رقم تشکيل مي شود؛ حرف و نشانه در آن پذيرفته نيست");
// %1 is the number of digits given.
const QString kPersonLength = QStringLiteral("کد ملي بايد 10 رقم باشد؛ %1 رقم وارد شده است");
const QString kPersonSameDigits = QStringLiteral("کد ملي با ارقام يکسان پذيرفته نيست");
const QString kPersonCheckDigit = QStringLiteral("کد ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
const QString kCompanyLength = QStringLiteral("شناسه ملي بايد 11 رقم باشد؛ %1 رقم وارد شده است");
const QString kCompanyCheckDigit =
    QStringLiteral("شناسه ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
const QString kSayadLength = QStringLiteral("شناسه صياد بايد 16 رقم باشد؛ %1 رقم وارد شده است");
const QString kUnknownLength = QStringLiteral(
    "شماره بايد 10 رقم (کد ملي)، 11 رقم (شناسه ملي) يا 16 رقم (شناسه صياد) باشد؛ %1 رقم وارد شده است");

int digitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= 0x06F0 && u <= 0x06F9) return u - 0x06F0;
  if (u >= 0x0660 && u <= 0x0669) return u - 0x0660;
  return -1;
}

// Correct only on Latin digits, which start has already produced through latinDigits.
int at(const QString &digits, qsizetype i) {
  return digits.at(i).unicode() - u'0';
}

// The common first steps: digits read, or the reason they are not.
Check start(Kind kind, const QString &text) {
  Check c;
  c.kind = kind;
  c.digits = latinDigits(text);
  // An empty or whitespace-only text gets the empty-number message and any other non-digit text
  // the not-digits one; valid stays false.
  if (c.digits.isEmpty()) c.message = text.trimmed().isEmpty() ? kEmpty : kNotDigits;
  return c;
}

Check refuse(Check c, const QString &message) {
  c.valid = false;
  c.message = message;
  return c;
}

Check accept(Check c) {
  c.valid = true;
  c.message.clear();
  return c;
}

} // namespace

QString latinDigits(const QString &text) {
  const QString trimmed = text.trimmed();
  QString out;
  out.reserve(trimmed.size());
  for (const QChar c : trimmed) {
    const int d = digitValue(c);
    // One non-digit anywhere, even a blank inside the number as in "12 34", empties the whole
    // result.
    if (d < 0) return QString();
    out += QChar(u'0' + d);
  }
  return out;
}

QString withLatinDigits(const QString &text) {
  QString out = text;
  for (QChar &c : out) {
    const int d = digitValue(c);
    if (d >= 0) c = QChar(u'0' + d);
  }
  return out;
}

Check checkPerson(const QString &text) {
  Check c = start(Kind::Person, text);
  if (!c.message.isEmpty()) return c;
  if (c.digits.size() != 10) return refuse(c, kPersonLength.arg(c.digits.size()));
  // Ten equal digits, e.g. "1111111111", are refused before the check digit is computed.
  if (c.digits.count(c.digits.at(0)) == c.digits.size()) return refuse(c, kPersonSameDigits);
  int sum = 0;
  for (int i = 0; i < 9; ++i)
    sum += at(c.digits, i) * (10 - i);
  const int r = sum % 11;
  // Worked example "0012345679": the first nine digits, weighted 10 down to 2, sum to 112. Since
  // 112 % 11 = 2, the check digit is 11 - 2 = 9, which matches the last digit.
  const int check = r < 2 ? r : 11 - r;
  if (at(c.digits, 9) != check) return refuse(c, kPersonCheckDigit);
  return accept(c);
}

Check checkCompany(const QString &text) {
  Check c = start(Kind::Company, text);
  if (!c.message.isEmpty()) return c;
  if (c.digits.size() != 11) return refuse(c, kCompanyLength.arg(c.digits.size()));
  static constexpr std::array<int, 10> weights{29, 27, 23, 19, 17, 29, 27, 23, 19, 17};
  // The tenth digit, plus two, is added to every digit before weighting.
  const int shift = at(c.digits, 9) + 2;
  int sum = 0;
  for (int i = 0; i < 10; ++i)
    sum += (at(c.digits, i) + shift) * weights[i];
  int r = sum % 11;
  // A remainder of 10 cannot be one digit, so it is taken as 0.
  if (r == 10) r = 0;
  if (at(c.digits, 10) != r) return refuse(c, kCompanyCheckDigit);
  return accept(c);
}

Check checkSayad(const QString &text) {
  Check c = start(Kind::Sayad, text);
  if (!c.message.isEmpty()) return c;
  // A Sayad ID has no check digit tested, only its length.
  if (c.digits.size() != 16) return refuse(c, kSayadLength.arg(c.digits.size()));
  return accept(c);
}

Check classify(const QString &text) {
  const QString digits = latinDigits(text);
  switch (digits.size()) {
  case 10:
    return checkPerson(text);
  case 11:
    return checkCompany(text);
  case 16:
    return checkSayad(text);
  default:
    break;
  }
  // Also reached for non-digit text, whose latinDigits is empty; start then supplies the empty or
  // not-digits message instead of a length message.
  Check c = start(Kind::Unknown, text);
  if (!c.message.isEmpty()) return c;
  return refuse(c, kUnknownLength.arg(c.digits.size()));
}

QString kindName(Kind kind) {
  switch (kind) {
  case Kind::Person:
    return QStringLiteral("کد ملي");
  case Kind::Company:
    return QStringLiteral("شناسه ملي");
  case Kind::Sayad:
    return QStringLiteral("شناسه صياد");
  case Kind::Unknown:
    break;
  }
  return QStringLiteral("نامعلوم");
}

} // namespace tarvand::nationalid
