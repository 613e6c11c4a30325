#pragma once

#include <QString>
#include <QStringList>

namespace tarvand {

class TSolarMonthCalendar;

// What an untouched masked date field reads: four blanks, "/", two blanks,
// "/", two blanks.
inline constexpr char16_t kBlankDateText[] = u"    /  /  ";
QString blankDateText();
// The blank text, or the same with the mask's placeholders (cheque
// composition meets both).
bool isBlankDateText(const QString &text);

struct DateCheck {
  bool accepted = false;
  // In the order the screen shows them, one message box each.
  QStringList messages;
};

// The check every date field runs when the user leaves it. Months 1..6 take
// days 1..31, 7..11 days 1..30 and Esfand 29 days, 30 in a leap year (the
// only place the year is read). The digit positions must hold digits once
// the text has no blank (the mask sees to that); otherwise throws Error, as
// a failed number conversion.
DateCheck checkDate(const QString &text);

// Exactly the ten characters of a date text with digits only: "yyyy/mm/dd",
// no sign, no blank, nothing after it. Dates that come from outside a masked
// field (command line, batch files) must have this form before checkDate.
bool isDateForm(const QString &text);

// checkDate for a date from outside a masked field: a text whose digit places
// hold anything but digits and blanks (a sign, letters, a wrong length) is
// refused with checkDate's message for a date that is not correct, instead
// of failing as a conversion. Blanks get checkDate's own messages.
DateCheck checkDateText(const QString &text);

// A checked date in words: the day in words, the month name, the year in
// words, separated by one blank.
QString dateHarf(const QString &text);

// The digits of a date without separators: the year as a plain number, then
// month and day of two digits each (1394/02/05 gives 13940205).
QString datePacked(const QString &text);

// Yesterday's date text, counted on `calendar` which is moved back one day
// and forward again, so that it keeps showing the day it showed.
QString yesterday(TSolarMonthCalendar &calendar);
// The same on a calendar made for the purpose (selecting today).
QString yesterday();
// Today's date text, as a newly made month calendar selects it.
QString today();

} // namespace tarvand
