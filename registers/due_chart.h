#pragma once

#include "text/solar_calendar.h"

#include <QList>
#include <QString>

namespace tarvand {
class Database;
}

namespace tarvand::registers {

// One bar of the due-date chart: a span of due dates, both ends included, as
// the date texts that the register's date-range search takes.
struct DuePeriod {
  QString from;
  QString to;
  QString label; // the axis text
};

// The amounts of one status, one per period.
struct DueSeries {
  QString status; // trimmed: "پاس شده" and "پاس شده " are the same cheques to a reader of the chart
  QList<qint64> amounts;
};

struct DueBuckets {
  QList<DuePeriod> periods;
  QList<DueSeries> series; // the known statuses first, in the register's order, then any others
  qint64 total(int period) const;
};

// Amounts falling due in the twelve weeks from the one holding `today`. Weeks
// run Saturday to Friday, as the Iranian week does, and are labelled with the
// date text of their Saturday.
DueBuckets dueByWeek(Database &db, const SolarDate &today, int weeks = 12);

// Amounts falling due in the twelve Solar months from the one holding `today`,
// labelled with the month's name (without its closing " ماه"), a line break
// and the year.
DueBuckets dueByMonth(Database &db, const SolarDate &today, int months = 12);

} // namespace tarvand::registers
