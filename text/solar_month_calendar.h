#pragma once

#include "text/solar_calendar.h"

#include <QString>

namespace tarvand {

// The month calendar the screens keep to know today and to count days from
// it: the main window looks 2, 7 or 30 days ahead with IncDay, "yesterday" is
// a DecDay and IncDay pair. Holds no widget; the calendar widget shows one.
class TSolarMonthCalendar final {
public:
  // Selects today's date (solar::solarToday()).
  TSolarMonthCalendar();
  explicit TSolarMonthCalendar(const SolarDate &date);

  // The selected date as a date text, "1403/01/05".
  QString OutDate() const;
  // Moves the selection forward or back by `days` (across month and year
  // ends) and returns the new OutDate.
  QString IncDay(int days);
  QString DecDay(int days);
  // Weekday of the selection, Saturday 1 .. Friday 7.
  int DayOfWeek() const;

  void setDate(const SolarDate &date);
  // Takes a date text; returns false (keeping the selection) when it is not
  // a date of the calendar.
  bool setDate(const QString &text);
  SolarDate date() const { return mDate; }

private:
  SolarDate mDate;
};

} // namespace tarvand
