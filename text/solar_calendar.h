#pragma once

#include <QDate>
#include <QString>
#include <compare>
#include <optional>

namespace tarvand {

// A day of the Solar Hijri (Iranian) calendar. Months 1..6 have 31 days,
// 7..11 have 30, Esfand (12) has 29, or 30 in a leap year.
struct SolarDate {
  int year = 0;
  int month = 0;
  int day = 0;

  friend bool operator==(const SolarDate &, const SolarDate &) = default;
  friend auto operator<=>(const SolarDate &, const SolarDate &) = default;
};

namespace solar {

// Years whose start we keep in a table; outside them every year start is
// computed from the equinox on demand, which is slower but still right.
constexpr int kFirstTabulatedYear = 1;
constexpr int kLastTabulatedYear = 3000;

// A year is leap when the next year starts 366 days after it (the official
// astronomical rule, not an arithmetic cycle).
bool isLeapYear(int year);
int daysInMonth(int year, int month);
int daysInYear(int year);
// A date that exists in the calendar (month 1..12, day within its month).
bool isValid(const SolarDate &date);

// A date of the years the program serves: kFirstTabulatedYear to
// kLastTabulatedYear, all of which have a four-digit date text. Conversions
// of Gregorian dates outside this span are refused by the callers, never
// written as garbled text.
bool inRange(const SolarDate &date);

// Julian Day Number of 1 Farvardin of `year`.
qint64 yearStartJulianDay(int year);
qint64 toJulianDay(const SolarDate &date);
SolarDate fromJulianDay(qint64 julianDay);

// Conversions take only valid dates; invalid input gives an invalid QDate or
// a zero SolarDate.
QDate toGregorian(const SolarDate &date);
SolarDate fromGregorian(const QDate &date);

SolarDate addDays(const SolarDate &date, qint64 days);

// Saturday is 1, Friday 7: the Iranian week starts on Saturday.
int weekdayNumber(const SolarDate &date);
int weekdayNumber(const QDate &date);
// Persian weekday name for 1..7, "" otherwise.
QString weekdayName(int weekdayNumber);
// Month name for 1..12 ("فروردين ماه" ...), "" otherwise.
QString monthName(int month);

// "1403/01/05": the ten-character date text that registers store and compare.
QString toText(const SolarDate &date);
// Reads a date text of the form YYYY/MM/DD (digits only); nullopt when the
// text is not of that form or the date does not exist.
std::optional<SolarDate> parse(const QString &text);

// Today in the Solar calendar. TARVAND_TODAY replaces the clock so that
// tests and screenshots see a fixed day: a Solar date "1405/10/01" or a
// Gregorian one "2026-12-22". A value of any other form is not used (the
// clock is); the programs tell it at start through fixedToday().
SolarDate solarToday();
QDate gregorianToday();

// The day TARVAND_TODAY fixes, or nullopt when it is not set. Throws Error
// with the Persian message when it is set to anything else than the two forms
// above: a Gregorian year before 1900 is refused too, since "1405-10-01" is a
// Solar date written with the wrong separator, not a day in the year 1405.
std::optional<QDate> fixedToday();

} // namespace solar
} // namespace tarvand
