/*
 * Keeps one selected SolarDate, today's date by default, and writes it out as a date text. IncDay
 * and DecDay move the selection through solar::addDays, so a negative count goes back and month
 * and year ends roll over.
 */
#include "text/solar_month_calendar.h"

namespace tarvand {

TSolarMonthCalendar::TSolarMonthCalendar() : mDate(solar::solarToday()) {}

TSolarMonthCalendar::TSolarMonthCalendar(const SolarDate &date) : mDate(date) {}

QString TSolarMonthCalendar::OutDate() const {
  return solar::toText(mDate);
}

QString TSolarMonthCalendar::IncDay(int days) {
  mDate = solar::addDays(mDate, days);
  return OutDate();
}

QString TSolarMonthCalendar::DecDay(int days) {
  return IncDay(-days);
}

int TSolarMonthCalendar::DayOfWeek() const {
  return solar::weekdayNumber(mDate);
}

void TSolarMonthCalendar::setDate(const SolarDate &date) {
  mDate = date;
}

bool TSolarMonthCalendar::setDate(const QString &text) {
  const auto date = solar::parse(text);
  if (!date) return false;
  mDate = *date;
  return true;
}

} // namespace tarvand
