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

// The check every date field runs when the user leaves it. The year is not
// examined; months 1..6 take days 1..31 and 7..12 days 1..30. Characters 6-7
// and 9-10 must be digits once the text has no blank (the mask sees to
// that); otherwise throws Error, as a failed number conversion.
DateCheck checkDate(const QString &text);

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
