/*
 * Checks the solar calendar against a list of published leap years, known Nowruz and other dates,
 * and a day-by-day round trip over two centuries. It also covers parsing, month and weekday names,
 * and the TARVAND_TODAY override. Each data-driven slot has an _data method that fills columns,
 * and QtTest runs the matching slot once per row. The exhaustive test ties toJulianDay,
 * fromJulianDay, toGregorian, fromGregorian and weekdayNumber together, so a fault in any one of
 * them shows up as a disagreement with the others. The equinox test checks the astronomical source
 * of the year starts on its own.
 */
#include "core/error.h"
#include "text/solar_calendar.h"
#include "text/vernal_equinox.h"

#include <QSet>
#include <QTest>

using namespace tarvand;

namespace {

// Leap years of the official calendar from 1300 to 1500, as given by the
// leap-year pattern K. M. Borkowski reconstructed from his own equinox times
// ("The Persian calendar for 3000 years", Earth, Moon and Planets 74 (1996)
// 223-230). Our year starts come from our own equinox computation; this list
// is the independent check.
const QList<int> kPublishedLeapYears = {
    1300, 1304, 1309, 1313, 1317, 1321, 1325, 1329, 1333, 1337, 1342, 1346, 1350, 1354, 1358, 1362, 1366,
    1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416, 1420, 1424, 1428, 1432, 1436,
    1441, 1445, 1449, 1453, 1457, 1461, 1465, 1469, 1474, 1478, 1482, 1486, 1490, 1494, 1498,
};

// Builds expected names from UTF-16 literals, so the comparison uses exactly the code points
// written in the source.
QStringList words(std::initializer_list<const char16_t *> list) {
  QStringList result;
  for (const char16_t *w : list)
    result.append(QString::fromUtf16(w));
  return result;
}

// Qt counts Monday 1 .. Sunday 7; the Iranian week runs Saturday 1 .. Friday 7.
int saturdayFirst(const QDate &date) {
  // Shifts Qt's numbering two places round the week. Saturday is 6 in Qt, and (6+1)%7+1 = 1.
  // Friday is 5, giving 6%7+1 = 7. Sunday is 7, giving 8%7+1 = 2.
  return (date.dayOfWeek() + 1) % 7 + 1;
}

} // namespace

class SolarCalendarTest : public QObject {
  Q_OBJECT

private slots:
  void leapYearsFollowThePublishedTable() {
    // Every year in the range is checked both ways, so an extra leap year fails just as a missing
    // one does, and the failure names the year.
    const QSet<int> leap(kPublishedLeapYears.begin(), kPublishedLeapYears.end());
    for (int year = 1300; year <= 1500; ++year)
      QVERIFY2(solar::isLeapYear(year) == leap.contains(year), qPrintable(QString::number(year)));
  }

  void nowruz_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("gregorian");
    QTest::newRow("1304, the calendar's first official year") << 1304 << QDate(1925, 3, 21);
    QTest::newRow("1357") << 1357 << QDate(1978, 3, 21);
    QTest::newRow("1375") << 1375 << QDate(1996, 3, 20);
    QTest::newRow("1395") << 1395 << QDate(2016, 3, 20);
    QTest::newRow("1396") << 1396 << QDate(2017, 3, 21);
    QTest::newRow("1399") << 1399 << QDate(2020, 3, 20);
    QTest::newRow("1400") << 1400 << QDate(2021, 3, 21);
    QTest::newRow("1402") << 1402 << QDate(2023, 3, 21);
    QTest::newRow("1403") << 1403 << QDate(2024, 3, 20);
    QTest::newRow("1404") << 1404 << QDate(2025, 3, 21);
  }
  void nowruz() {
    QFETCH(int, year);
    QFETCH(QDate, gregorian);
    // Both directions are checked for the first day of each year, since a wrong year start moves
    // every later date.
    QCOMPARE(solar::toGregorian({year, 1, 1}), gregorian);
    QCOMPARE(solar::fromGregorian(gregorian), (SolarDate{year, 1, 1}));
  }

  void knownDays_data() {
    QTest::addColumn<QString>("solar");
    QTest::addColumn<QDate>("gregorian");
    QTest::newRow("22 Bahman 1357") << "1357/11/22" << QDate(1979, 2, 11);
    QTest::newRow("22 Bahman 1394") << "1394/11/22" << QDate(2016, 2, 11);
    QTest::newRow("30 Esfand 1403 (leap)") << "1403/12/30" << QDate(2025, 3, 20);
    QTest::newRow("29 Esfand 1404") << "1404/12/29" << QDate(2026, 3, 20);
    QTest::newRow("1 Mehr 1403") << "1403/07/01" << QDate(2024, 9, 22);
    QTest::newRow("31 Shahrivar 1403") << "1403/06/31" << QDate(2024, 9, 21);
  }
  void knownDays() {
    QFETCH(QString, solar);
    QFETCH(QDate, gregorian);
    // The text must parse, and converting the Gregorian day back must print the same zero-padded
    // text, so the format round-trips as well as the date.
    const auto date = solar::parse(solar);
    QVERIFY(date.has_value());
    QCOMPARE(solar::toGregorian(*date), gregorian);
    QCOMPARE(solar::toText(solar::fromGregorian(gregorian)), solar);
  }

  // Day by day from 1300/01/01 to the end of 1500: each day converts back to
  // itself, follows the day before in the calendar, and has the weekday of
  // its Gregorian date.
  void everyDayFrom1300To1500() {
    const qint64 first = solar::toJulianDay({1300, 1, 1});
    // The last day of 1500 is taken as one day before 1501/01/01, so this line does not depend on
    // whether 1500 is a leap year. The next line then checks that it falls on day 30 or 29 of
    // month 12.
    const qint64 last = solar::toJulianDay({1501, 1, 1}) - 1;
    QCOMPARE(solar::fromJulianDay(last), (SolarDate{1500, 12, solar::isLeapYear(1500) ? 30 : 29}));
    // Starting from the day before the range gives the adjacency check a predecessor on the very
    // first iteration. It must be the last day of 1299.
    SolarDate previous = solar::fromJulianDay(first - 1);
    QCOMPARE(previous, (SolarDate{1299, 12, solar::daysInMonth(1299, 12)}));
    for (qint64 jd = first; jd <= last; ++jd) {
      const SolarDate date = solar::fromJulianDay(jd);
      const QDate gregorian = QDate::fromJulianDay(jd);
      // The date follows the previous day in one of three ways: the same month with the day one
      // higher; day 1 of the next month after a month's last day; or 1/1 of the next year after
      // month 12. For example, 1403 is a leap year, so after 1403/12/30 the date 1404/01/01
      // satisfies the last branch.
      const bool next =
          (date.year == previous.year && date.month == previous.month && date.day == previous.day + 1) ||
          (date.day == 1 && previous.day == solar::daysInMonth(previous.year, previous.month) &&
           ((date.year == previous.year && date.month == previous.month + 1) ||
            (date.year == previous.year + 1 && date.month == 1 && previous.month == 12)));
      // All checks are combined into one condition, so over about 73,000 days only a failing day
      // produces output, and it is named in both calendars.
      if (!next || !solar::isValid(date) || solar::toJulianDay(date) != jd ||
          solar::toGregorian(date) != gregorian || solar::fromGregorian(gregorian) != date ||
          solar::weekdayNumber(date) != saturdayFirst(gregorian))
        QFAIL(qPrintable(solar::toText(date) + QLatin1Char(' ') + gregorian.toString(Qt::ISODate)));
      previous = date;
    }
  }

  void everyYearIsOfUsableLengthUpTo3000() {
    for (int year = 1; year <= 3000; ++year) {
      // Each year from 1 to 3000 must be 365 or 366 days long. Then the last day of 3000 must
      // round-trip through Gregorian and step into 3001.
      const int days = solar::daysInYear(year);
      QVERIFY2(days == 365 || days == 366, qPrintable(QString::number(year)));
    }
    const SolarDate last{3000, 12, solar::daysInMonth(3000, 12)};
    QCOMPARE(solar::fromGregorian(solar::toGregorian(last)), last);
    QCOMPARE(solar::addDays(last, 1), (SolarDate{3001, 1, 1}));
  }

  // Checks the equinox computation itself against a precise determination:
  // IMCCE gave 2019-03-20 21:58:27 UTC.
  void equinoxMatchesAPreciseDetermination() {
    // The function returns a Julian day in Iran time, UTC+3:30, so subtracting 3.5/24 of a day
    // gives UTC.
    const double utc = equinox::marchEquinoxIranTime(2019) - 3.5 / 24;
    // Julian days begin at noon, so midnight of the date is toJulianDay() - 0.5. The time adds
    // 79107/86400, about 0.9156 of a day.
    const double reference = QDate(2019, 3, 20).toJulianDay() - 0.5 + (21 * 3600 + 58 * 60 + 27) / 86400.0;
    // The difference in days times 86400 gives seconds, and it must stay under one minute.
    QVERIFY(qAbs(utc - reference) * 86400 < 60);
  }

  void dayArithmeticAcrossYearEnds_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("to");
    QTest::newRow("into the leap day") << "1403/12/29" << 1 << "1403/12/30";
    QTest::newRow("out of the leap day") << "1403/12/30" << 1 << "1404/01/01";
    QTest::newRow("no leap day in 1404") << "1404/12/29" << 1 << "1405/01/01";
    QTest::newRow("back over a leap year end") << "1404/01/01" << -1 << "1403/12/30";
    QTest::newRow("31-day month") << "1403/06/31" << 1 << "1403/07/01";
    // Month 12 of 1403 has 30 days. Fifteen days reach 12/30, the sixteenth is 1404/01/01, and
    // fourteen more reach 01/15.
    QTest::newRow("thirty days ahead") << "1403/12/15" << 30 << "1404/01/15";
    // 1403 is a leap year, so 366 days land exactly on the next Nowruz.
    QTest::newRow("a year of days") << "1403/01/01" << 366 << "1404/01/01";
  }
  void dayArithmeticAcrossYearEnds() {
    QFETCH(QString, from);
    QFETCH(int, days);
    QFETCH(QString, to);
    // parse is dereferenced without a check, so every row's from text must be a valid date.
    QCOMPARE(solar::toText(solar::addDays(*solar::parse(from), days)), to);
  }

  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("date") << "1403/01/05" << true;
    QTest::newRow("leap day") << "1403/12/30" << true;
    // 1404 is not a leap year, so day 30 of month 12 does not exist.
    QTest::newRow("no leap day") << "1404/12/30" << false;
    // Month 7 has fewer than 31 days, even in a leap year.
    QTest::newRow("31 Mehr") << "1403/07/31" << false;
    QTest::newRow("month 13") << "1403/13/01" << false;
    QTest::newRow("day 0") << "1403/01/00" << false;
    QTest::newRow("dashes") << "1403-01-05" << false;
    // Month and day must each have two digits.
    QTest::newRow("short") << "1403/1/5" << false;
    QTest::newRow("blank") << "    /  /  " << false;
    QTest::newRow("letters") << "14O3/01/05" << false;
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(solar::parse(text).has_value(), valid);
  }

  void namesUseTheSystemsCodePoints() {
    const QStringList months =
        words({u"فروردين ماه", u"ارديبهشت ماه", u"خرداد ماه", u"تير ماه", u"مرداد ماه", u"شهريور ماه",
               u"مهر ماه", u"آبان ماه", u"آذر ماه", u"دي ماه", u"بهمن ماه", u"اسفند ماه"});
    // Month names must match these strings exactly, including the trailing word after each name.
    for (int m = 1; m <= 12; ++m)
      QCOMPARE(solar::monthName(m), months[m - 1]);
    QVERIFY(solar::monthName(0).isEmpty());
    QVERIFY(solar::monthName(13).isEmpty());
    QSet<QString> weekdays;
    for (int d = 1; d <= 7; ++d) {
      const QString name = solar::weekdayName(d);
      QVERIFY(!name.isEmpty());
      // Weekday names must not contain U+06CC or U+06A9, the same rule the expected month names
      // keep.
      QVERIFY(!name.contains(QChar(0x06CC)) && !name.contains(QChar(0x06A9)));
      weekdays.insert(name);
    }
    // A set of seven means all seven weekday names are distinct.
    QCOMPARE(weekdays.size(), 7);
    QVERIFY(solar::weekdayName(0).isEmpty());
  }

  // TARVAND_TODAY takes a Solar or a Gregorian day; anything else is
  // refused by fixedToday and leaves today to the clock.
  void todayCanBeFixedForTests_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDate>("fixed"); // invalid: refused
    QTest::newRow("Gregorian") << QByteArray("2024-03-20") << QDate(2024, 3, 20);
    QTest::newRow("Solar") << QByteArray("1403/01/01") << QDate(2024, 3, 20);
    QTest::newRow("Solar, last day of a leap year") << QByteArray("1403/12/30") << QDate(2025, 3, 20);
    QTest::newRow("Solar year with dashes") << QByteArray("1405-10-01") << QDate();
    QTest::newRow("Solar day that does not exist") << QByteArray("1404/12/30") << QDate();
    QTest::newRow("Gregorian day that does not exist") << QByteArray("2025-02-29") << QDate();
    QTest::newRow("Gregorian with a time") << QByteArray("2024-03-20T10:00") << QDate();
    QTest::newRow("words") << QByteArray("today") << QDate();
    QTest::newRow("empty") << QByteArray("") << QDate();
  }
  void todayCanBeFixedForTests() {
    QFETCH(QByteArray, value);
    QFETCH(QDate, fixed);
    // The variable is set fresh for each row before any call.
    qputenv("TARVAND_TODAY", value);
    if (fixed.isValid()) {
      QCOMPARE(solar::fixedToday(), std::optional<QDate>(fixed));
      QCOMPARE(solar::solarToday(), solar::fromGregorian(fixed));
    } else {
      // A refused value makes fixedToday throw Error, while solarToday does not throw and falls
      // back to the clock.
      QVERIFY_THROWS_EXCEPTION(Error, solar::fixedToday());
      QCOMPARE(solar::solarToday(), solar::fromGregorian(QDate::currentDate()));
    }
    // Once the variable is unset, fixedToday returns nullopt instead of throwing, and today comes
    // from the clock.
    qunsetenv("TARVAND_TODAY");
    QCOMPARE(solar::fixedToday(), std::nullopt);
    QCOMPARE(solar::solarToday(), solar::fromGregorian(QDate::currentDate()));
  }
};

QTEST_GUILESS_MAIN(SolarCalendarTest)
#include "solar_calendar_test.moc"
