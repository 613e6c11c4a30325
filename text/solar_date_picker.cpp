/*
 * Holds a date text and cuts it at fixed positions into year, month and day numbers, and the
 * getters cut it again on every call. The month-name, weekday and Gregorian queries go through
 * solar::parse instead, so they only answer for a real calendar date.
 */
#include "text/solar_date_picker.h"
#include "text/solar_calendar.h"

namespace tarvand {
namespace {

// A part that is missing or not a number reads as 0. For example, "1403/" read from position 5 for
// 2 characters is empty and gives 0.
int part(const QString &text, int from, int count) {
  bool ok = false;
  const int value = text.mid(from, count).toInt(&ok);
  return ok ? value : 0;
}

} // namespace

void TSolarDatePicker::setText(const QString &text) {
  mText = text;
  parse();
}

void TSolarDatePicker::parse() {
  mYear = part(mText, 0, 4);
  mMonth = part(mText, 5, 2);
  mDay = part(mText, 8, 2);
}

int TSolarDatePicker::GetDay() {
  parse();
  return mDay;
}

int TSolarDatePicker::GetMonth() {
  parse();
  return mMonth;
}

int TSolarDatePicker::GetYear() {
  parse();
  return mYear;
}

QString TSolarDatePicker::GetMonthName() const {
  // A blank text parses to month 0, which has no name.
  return solar::monthName(mMonth);
}

QString TSolarDatePicker::GetDayName() const {
  const auto date = solar::parse(mText);
  return date ? solar::weekdayName(solar::weekdayNumber(*date)) : QString();
}

QDate TSolarDatePicker::ConvertDate() const {
  const auto date = solar::parse(mText);
  return date ? solar::toGregorian(*date) : QDate();
}

} // namespace tarvand
