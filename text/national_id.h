#pragma once

#include <QString>

namespace tarvand::nationalid {

// Checks of the numbers a Sayad cheque carries: the payee's national ID (a
// person's ten digits or a company's eleven, each ending in a check digit)
// and the leaf's sixteen-digit Sayad ID. Persian (U+06F0..U+06F9) and
// Arabic-Indic (U+0660..U+0669) digits are read as the same digits, since
// users type them with a Persian keyboard or paste them from a bank's page;
// blanks around the text are dropped. Any other character is refused.

enum class Kind {
  Unknown, // no length of the three kinds (or not digits at all)
  Person,  // کد ملي: 10 digits
  Company, // شناسه ملي: 11 digits
  Sayad,   // شناسه صياد: 16 digits
};

struct Check {
  Kind kind = Kind::Unknown;
  bool valid = false;
  // The number in Latin digits, as it is stored and printed; empty when the
  // text holds anything but digits.
  QString digits;
  // Why the text is refused (Persian, one line); empty when valid.
  QString message;
};

// The text's digits in Latin form, blanks around it dropped; empty when the
// text is empty or holds any character that is no digit.
QString latinDigits(const QString &text);
// `text` with every Persian and Arabic-Indic digit written as a Latin one and
// everything else kept, for files read by programs that know Latin digits only.
QString withLatinDigits(const QString &text);

// A person's national ID: ten digits, not all the same, whose last digit is
// the check digit of the first nine.
Check checkPerson(const QString &text);
// A company's national ID: eleven digits whose last digit is the check digit
// of the first ten.
Check checkCompany(const QString &text);
// A Sayad ID: exactly sixteen digits.
Check checkSayad(const QString &text);

// Which of the three the text is by its number of digits, checked as that
// kind; a text of another length (or with other characters) is Unknown and
// invalid with the reason.
Check classify(const QString &text);

// The kind's Persian name, as messages and the command line show it.
QString kindName(Kind kind);

} // namespace tarvand::nationalid
