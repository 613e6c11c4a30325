#pragma once

#include <QString>
#include <QStringList>

namespace tarvand::money {

// The rules of the money field (RIYALIEDIT) without the widget, so that the
// cheque screens' amounts are tested and shared by every screen.

// Characters the user may type into a money field: "0".."9" and ".".
// Backspace is a key, not a character, and always passes.
bool acceptsTypedCharacter(QChar c);

// Typing stops at this many characters: twelve digits with their separators.
// The program itself may write longer texts (ten times an amount).
inline constexpr int kTypingLimit = 15;

// Why a money field refuses an amount it cannot print: one that has no words
// (negative, or 10^18 and more), so no cheque shows figures without them.
// Why an amount is refused when it holds anything but digits and ",": the
// typed text follows it.
inline const QString kNotAnAmount =
    QStringLiteral("مبلغ فقط رقم و جداکننده «,» مي گيرد؛ مبلغ را درست کنيد: «%1»");
// ... and when it has a fraction: cheques take whole rials (or tomans).
inline const QString kNotWholeAmount =
    QStringLiteral("مبلغ چک رقم اعشار ندارد؛ مبلغ را به ريال (يا تومان) درست بنويسيد: «%1»");
inline const QString kAmountWithoutWords =
    QStringLiteral("اين مبلغ به حروف نوشته نمي شود: مبلغ بايد عددي از صفر تا 999,999,999,999,999,999 باشد");

struct Reformat {
  // False when the field does not take the text: one that compares greater
  // than "0" but is no number once the "," are removed (two decimal points),
  // which the field keeps as typed, or one without words (below).
  bool ok = true;
  // True for a number without words (a "-" sign, or more than eighteen
  // integer digits): the field keeps the text ungrouped and reports it.
  bool withoutWords = false;
  QString text;
  int caret = 0;
};

// The change rule's new text for `text` with the caret at `caret`:
//  - "" becomes "0";
//  - a text that compares greater than "0" (character by character) is
//    regrouped: "," every three integer digits, and with a "." exactly one
//    digit after it, rounded half up ("#,.0"); otherwise the integer alone
//    ("#,"), without leading zeros;
//  - anything else (such as ".5", or "0") stays as it is;
//  - a negative number, or one whose integer part needs more than eighteen
//    digits, is refused (withoutWords).
// The caret keeps its place among the digits, so that it stays behind the
// character just typed when a "," appears or goes before it.
Reformat reformat(const QString &text, int caret);

// The plain digits the screens read: the text without any ",".
QString plainDigits(const QString &text);

// A number or date as a Persian user may write it, in the Latin form the
// program reads: Persian (۰-۹) and Arabic-Indic (٠-٩) digits become 0-9, the
// Arabic thousands separator «٬» a "," and the decimal separator «٫» a ".";
// everything else stays. For texts that hold a number or a date only (never
// a payee or a purpose, whose digits print as typed).
QString latinNumerals(const QString &text);
QStringList latinNumerals(const QStringList &texts);

} // namespace tarvand::money
