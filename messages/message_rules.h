#pragma once

#include "text/solar_calendar.h"

#include <QString>
#include <QTime>
#include <optional>

namespace tarvand {

// The rules of a cheque reminder that decide what the gateway is told: when
// the message arrives and what it says. Pure, so that tables test them.

// Arrival time as the settings fields take it: hours 0..23, minutes 0..59.
// An older Config.ini may hold hour 24, the end of the arrival day: 23:59,
// never the start of that day, which would bring the message a day early;
// minute 60 is read as 59 and anything else out of range is clamped.
QTime arrivalTime(int storedHour, int storedMinute);

// Seconds since 1970-01-01 00:00 UTC of `date` at hh:mm:00 on Iran's clock,
// taken from the Asia/Tehran zone of the system's time-zone database, so that
// years with and without daylight saving both come out right. Hour and minute
// go through arrivalTime. A time that a clock change skipped is
// moved forward by the change; an hour that came twice (the autumn change of
// those years) is read as the zone database's library picks it. Throws Error when the date is not valid or
// the zone database lacks Asia/Tehran.
qint64 arrivalMoment(const SolarDate &date, int hh, int mm);

// Istime: the day a reminder for a cheque dated `send_Date` arrives when it
// arrives `perTime` days before it, or nullopt when that day is not after
// `today` (then the reminder can no longer be sent) or the cheque has no date
// (blank, the mask's blank text, or not a valid date).
std::optional<SolarDate> Istime(const QString &send_Date, int perTime, const SolarDate &today);
std::optional<SolarDate> Istime(const QString &send_Date, int perTime);

// Which parts a reminder contains: the five switches of the message settings.
struct MessageParts {
  bool amount = true;    // mcheck
  bool date = true;      // dcheck
  bool payee = true;     // darcheck
  bool purpose = true;   // babatcheck
  bool daysLeft = false; // daycheck
};

// mtn_olgo: the reminder text, lines joined by CR LF: a heading, then one
// line per ticked part. A payee longer than 10 characters is cut to 15 and a
// purpose longer than 10 to 12, each then followed by "..". `dayCount` is the
// number of days before the due date that the reminder is set to arrive.
QString mtn_olgo(const MessageParts &parts, const QString &mcheck, const QString &datech,
                 const QString &Darcheck, const QString &babatcheck, const QString &Daylong);

// The e-mail check of the message account's user name: exactly one "@",
// every other character a Latin letter, a digit, ".", "-" or "_", a "." somewhere
// after the "@", and no "." at the end. Deliberately narrow: the vendor's
// accounts are plain addresses, and a typo caught here saves a failed call.
bool isValidAccountEmail(const QString &text);

} // namespace tarvand
