/*
 * Converts between Solar Hijri dates, Julian Day Numbers and QDate, taking each year's first day
 * from the Nowruz computation in the equinox code. Year starts for the tabulated years come from a
 * table filled on first use, and any other year start is computed on each call. Year length, leap
 * years, the day count behind fromJulianDay and the weekdays all follow from these year starts.
 * Date texts use the fixed ten-character YYYY/MM/DD form. Today's date comes from the clock unless
 * TARVAND_TODAY fixes it.
 */
#include "text/solar_calendar.h"

#include "core/error.h"
#include "text/vernal_equinox.h"

#include <QRegularExpression>
#include <array>
#include <string_view>

namespace tarvand::solar {
namespace {

// The table has one more entry than there are tabulated years: for years 1 to 3000 it holds 3001
// starts, and the last one, the start of year 3001, gives the length of year 3000.
constexpr int kTableSize = kLastTabulatedYear - kFirstTabulatedYear + 2;
// Mean tropical year, in ten-thousandths of a day, for the first guess of a
// year from a day number; the table then corrects it by at most one.
constexpr qint64 kMeanYear10k = 3652422;

// Year starts for kFirstTabulatedYear .. kLastTabulatedYear + 1, computed once
// (a few milliseconds) so that conversions are lookups.
const std::array<qint64, kTableSize> &yearStarts() {
  // This static is built on the first call, with one equinox computation per year, and is only
  // read after that.
  static const std::array<qint64, kTableSize> table = [] {
    std::array<qint64, kTableSize> t{};
    for (int i = 0; i < kTableSize; ++i)
      t[i] = equinox::nowruzJulianDay(kFirstTabulatedYear + i);
    return t;
  }();
  return table;
}

// Counts the days of the year that come before day 1 of `month`: six months of 31 days, then
// months of 30 days, so month 7 gives 186 and month 8 gives 216.
int daysBeforeMonth(int month) {
  return month <= 7 ? (month - 1) * 31 : 186 + (month - 7) * 30;
}

constexpr std::u16string_view kMonthNames[12] = {
    u"فروردين ماه", u"ارديبهشت ماه", u"خرداد ماه", u"تير ماه", u"مرداد ماه", u"شهريور ماه",
    u"مهر ماه",     u"آبان ماه",     u"آذر ماه",   u"دي ماه",  u"بهمن ماه",  u"اسفند ماه",
};

// Written with ARABIC YEH (U+064A) and ARABIC KAF (U+0643), like the month
// names and the number words beside which they are shown.
constexpr std::u16string_view kWeekdayNames[7] = {
    u"شنبه", u"يكشنبه", u"دوشنبه", u"سه شنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه",
};

// char16_t and QChar are both single UTF-16 units, so the view's storage can be read as QChar for
// the QString constructor.
QString fromView(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar *>(s.data()), s.size());
}

// The first non-digit clears *ok and returns 0. Nothing here sets *ok back to true, so parse can
// pass one flag to three calls and a failure in any part fails the whole text.
int digitsValue(const QString &text, int from, int count, bool *ok) {
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') {
      *ok = false;
      return 0;
    }
    value = value * 10 + (c - u'0');
  }
  return value;
}

} // namespace

// Years 1 to 3001 are read from the table, including the table's last entry. Any other year goes
// to the equinox code each time.
qint64 yearStartJulianDay(int year) {
  if (year >= kFirstTabulatedYear && year <= kLastTabulatedYear + 1)
    return yearStarts()[year - kFirstTabulatedYear];
  return equinox::nowruzJulianDay(year);
}

// The length of a year is the gap between two consecutive year starts, and isLeapYear reads leap
// status from that gap.
int daysInYear(int year) {
  return static_cast<int>(yearStartJulianDay(year + 1) - yearStartJulianDay(year));
}

bool isLeapYear(int year) {
  return daysInYear(year) == 366;
}

int daysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  if (month <= 6) return 31;
  if (month <= 11) return 30;
  return isLeapYear(year) ? 30 : 29;
}

bool isValid(const SolarDate &date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(date.year, date.month);
}

bool inRange(const SolarDate &date) {
  return date.year >= kFirstTabulatedYear && date.year <= kLastTabulatedYear;
}

qint64 toJulianDay(const SolarDate &date) {
  return yearStartJulianDay(date.year) + daysBeforeMonth(date.month) + date.day - 1;
}

SolarDate fromJulianDay(qint64 jd) {
  const auto &table = yearStarts();
  int year;
  // This branch only takes days from the start of year 1 up to, but not including, the start of
  // year 3001, so some table entry contains the day.
  if (jd >= table.front() && jd < table.back()) {
    // The first guess divides the elapsed days by the mean year. For a day 800 days after the
    // table's first entry, 800 * 10000 / 3652422 = 2, which is index 2, year 3.
    int index = static_cast<int>((jd - table.front()) * 10000 / kMeanYear10k);
    // The index is clamped to the second-to-last entry so that table[index + 1] below stays inside
    // the array.
    if (index >= kTableSize - 1) index = kTableSize - 2;
    while (jd < table[index])
      --index;
    while (jd >= table[index + 1])
      ++index;
    year = kFirstTabulatedYear + index;
  } else {
    // Far outside the table: guess from the mean year, then step.
    qint64 guess = kFirstTabulatedYear + (jd - table.front()) * 10000 / kMeanYear10k;
    // Integer division truncates toward zero, so for days before the table the quotient can be one
    // year too high. Stepping down first leaves the loops below a short way to go.
    if (jd < table.front()) --guess;
    year = static_cast<int>(guess);
    while (jd < yearStartJulianDay(year))
      --year;
    while (jd >= yearStartJulianDay(year + 1))
      ++year;
  }
  // The day of the year counts from 0, and the first 186 days fall in six months of 31 days. Day
  // 185 is month 6 day 31, day 186 is month 7 day 1, and in a leap year day 365 gives 179 / 30 =
  // 5, so month 12 day 30.
  const int dayOfYear = static_cast<int>(jd - yearStartJulianDay(year));
  if (dayOfYear < 186) return {year, dayOfYear / 31 + 1, dayOfYear % 31 + 1};
  return {year, (dayOfYear - 186) / 30 + 7, (dayOfYear - 186) % 30 + 1};
}

QDate toGregorian(const SolarDate &date) {
  if (!isValid(date)) return {};
  return QDate::fromJulianDay(toJulianDay(date));
}

SolarDate fromGregorian(const QDate &date) {
  if (!date.isValid()) return {};
  return fromJulianDay(date.toJulianDay());
}

SolarDate addDays(const SolarDate &date, qint64 days) {
  return fromJulianDay(toJulianDay(date) + days);
}

int weekdayNumber(const QDate &date) {
  // Julian Day Numbers 5 (mod 7) are Saturdays.
  const qint64 r = (date.toJulianDay() + 2) % 7;
  // In C++, % on a negative operand gives a negative remainder, so the result is lifted into 0..6
  // before adding one.
  return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

// Applies the same Saturday-first rule to the Julian Day Number of the Solar date.
int weekdayNumber(const SolarDate &date) {
  const qint64 r = (toJulianDay(date) + 2) % 7;
  return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

QString weekdayName(int number) {
  return number >= 1 && number <= 7 ? fromView(kWeekdayNames[number - 1]) : QString();
}

QString monthName(int month) {
  return month >= 1 && month <= 12 ? fromView(kMonthNames[month - 1]) : QString();
}

// The year is written as its last four digits, padded with zeros, and the month and day as two
// digits each, so {1403, 1, 5} becomes "1403/01/05".
QString toText(const SolarDate &date) {
  char16_t buffer[10];
  int year = date.year;
  for (int i = 3; i >= 0; --i, year /= 10)
    buffer[i] = u'0' + year % 10;
  buffer[4] = u'/';
  buffer[5] = u'0' + date.month / 10 % 10;
  buffer[6] = u'0' + date.month % 10;
  buffer[7] = u'/';
  buffer[8] = u'0' + date.day / 10 % 10;
  buffer[9] = u'0' + date.day % 10;
  return QString(reinterpret_cast<const QChar *>(buffer), 10);
}

std::optional<SolarDate> parse(const QString &text) {
  // Checking the length and separators first means the digit reads below never index past the end
  // of the text.
  if (text.size() != 10 || text.at(4) != u'/' || text.at(7) != u'/') return std::nullopt;
  bool ok = true;
  const SolarDate date{digitsValue(text, 0, 4, &ok), digitsValue(text, 5, 2, &ok),
                       digitsValue(text, 8, 2, &ok)};
  // isValid rejects month 00, day 00 and days past the end of their month, such as day 30 of month
  // 12 in a year that is not leap.
  if (!ok || !isValid(date)) return std::nullopt;
  return date;
}

std::optional<QDate> fixedToday() {
  if (!qEnvironmentVariableIsSet("TARVAND_TODAY")) return std::nullopt;
  const QString value = qEnvironmentVariable("TARVAND_TODAY");
  // A text that parses is a valid date, so toGregorian gives a valid QDate here.
  if (const std::optional<SolarDate> solar = parse(value)) return toGregorian(*solar);
  static const QRegularExpression gregorianForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  if (gregorianForm.match(value).hasMatch()) {
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (date.isValid() && date.year() >= 1900) return date;
  }
  throw Error(QStringLiteral("روز TARVAND_TODAY پذيرفته نشد: «%1»؛ تاريخ شمسي به شکل 1405/10/01 يا "
                             "ميلادي به شکل 2026-12-22 بدهيد")
                  .arg(value));
}

QDate gregorianToday() {
  try {
    if (const std::optional<QDate> fixed = fixedToday()) return *fixed;
  } catch (const Error &) {
    // Told at start; the clock meanwhile.
  }
  return QDate::currentDate();
}

// This goes through the Gregorian date so that TARVAND_TODAY in either form also fixes the Solar
// today.
SolarDate solarToday() {
  return fromGregorian(gregorianToday());
}

} // namespace tarvand::solar
