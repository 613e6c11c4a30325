/*
 * Checks the solar date text functions: the verdicts and messages of checkDate and checkDateText,
 * isDateForm, the written-out and packed forms, the blank field text, and the month calendar, the
 * picker and the yesterday and today helpers. FixedToday pins the current day through
 * TARVAND_TODAY; the calendar objects are made while it is in scope, so they start on a known
 * date.
 */
#include "core/error.h"
#include "text/add2harf.h"
#include "text/date_text.h"
#include "text/solar_calendar.h"
#include "text/solar_date_picker.h"
#include "text/solar_month_calendar.h"

#include <QTest>

using namespace tarvand;

namespace {

// The four messages the checks return, compared as whole strings.
const QString kNoDate = QStringLiteral(u"تاريخ مشخص نشده است");
const QString kBadDate = QStringLiteral(u"تاريخ صحيح نمي باشد");
const QString kBadMonth = QStringLiteral(u"ماه تاريخ صحيح نمي باشد");
const QString kBadDay = QStringLiteral(u"روز تاريخ صحيح نمي باشد");

// Fixes "today" for the lifetime of the object.
class FixedToday final {
public:
  // Takes a Gregorian YYYY-MM-DD date and clears the variable again on destruction, so a later
  // test sees the real today.
  explicit FixedToday(const char *gregorian) { qputenv("TARVAND_TODAY", gregorian); }
  ~FixedToday() { qunsetenv("TARVAND_TODAY"); }
  FixedToday(const FixedToday &) = delete;
  FixedToday &operator=(const FixedToday &) = delete;
};

} // namespace

class DateTextTest : public QObject {
  Q_OBJECT

private slots:
  void checkDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    // The blank mask text gives only the no-date message; a date with a blank position gives the
    // bad-date message.
    QTest::newRow("blank") << "    /  /  " << false << QStringList{kNoDate};
    QTest::newRow("one position empty") << "1394/1 /15" << false << QStringList{kBadDate};
    QTest::newRow("year position empty") << "139 /01/15" << false << QStringList{kBadDate};
    QTest::newRow("31 Shahrivar") << "1394/06/31" << true << QStringList{};
    QTest::newRow("31 Mehr") << "1394/07/31" << false << QStringList{kBadDay};
    // A bad month and a bad day are reported together, month first, yet month 0 with day 32 brings
    // only the month message, as the rows below show.
    QTest::newRow("month 13, day 31") << "1394/13/31" << false << QStringList{kBadMonth, kBadDay};
    QTest::newRow("month 13, day 30") << "1394/13/30" << false << QStringList{kBadMonth};
    QTest::newRow("month 0") << "1394/00/15" << false << QStringList{kBadMonth};
    QTest::newRow("month 0, day 32") << "1394/00/32" << false << QStringList{kBadMonth};
    QTest::newRow("day 32 in month 1") << "1394/01/32" << false << QStringList{kBadDay};
    QTest::newRow("day 0 in month 12") << "1394/12/00" << false << QStringList{kBadDay};
    QTest::newRow("day 0 in month 3") << "1394/03/00" << false << QStringList{kBadDay};
    // Year 0000 is accepted: the year has no lower bound.
    QTest::newRow("year 0000") << "0000/01/01" << true << QStringList{};
    // The last day of every month of a leap year (1403) and a common year
    // (1404) passes; the day after it is refused.
    const int lengths[2][12] = {{31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 30},
                                {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29}};
    for (int year : {1403, 1404}) {
      for (int month = 1; month <= 12; ++month) {
        // Row 0 is 1403 and row 1 is 1404; only Esfand differs, 30 days in the leap year and 29 in
        // the common one. Rows are named like "1403/12/30".
        const int last = lengths[year - 1403][month - 1];
        const QString ym = QStringLiteral("%1/%2/").arg(year).arg(month, 2, 10, QLatin1Char('0'));
        QTest::addRow("%s%d", qPrintable(ym), last) << ym + QString::number(last) << true << QStringList{};
        QTest::addRow("%s%d", qPrintable(ym), last + 1)
            << ym + QString::number(last + 1) << false << QStringList{kBadDay};
      }
    }
    QTest::newRow("20 Bahman") << "1394/11/20" << true << QStringList{};
  }
  void checkDate() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    const DateCheck check = tarvand::checkDate(text);
    QCOMPARE(check.accepted, accepted);
    QCOMPARE(check.messages, messages);
  }

  void dateForm_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("form");
    QTest::newRow("date") << "1403/01/05" << true;
    QTest::newRow("year 0000") << "0000/01/01" << true;
    QTest::newRow("blank field") << "    /  /  " << false;
    QTest::newRow("sign in the month") << "1403/+1/05" << false;
    QTest::newRow("negative year") << "-403/01/05" << false;
    QTest::newRow("trailing text") << "1403/01/05x" << false;
    QTest::newRow("trailing blank") << "1403/01/05 " << false;
    QTest::newRow("short month") << "1403/1/05" << false;
    QTest::newRow("dashes") << "1403-01-05" << false;
    // Only four, two and two Latin digits with slashes make the form; Persian digits do not.
    QTest::newRow("Persian digits") << QStringLiteral(u"۱۴۰۳/۰۱/۰۵") << false;
    QTest::newRow("empty") << "" << false;
  }
  void dateForm() {
    QFETCH(QString, text);
    QFETCH(bool, form);
    QCOMPARE(isDateForm(text), form);
  }

  // Dates from outside a masked field: free text gets the message of a date
  // that is not correct instead of a conversion failure.
  void checkDateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("date") << "1403/12/30" << true << QStringList{};
    QTest::newRow("30 Esfand, common year") << "1404/12/30" << false << QStringList{kBadDay};
    QTest::newRow("blank field") << "    /  /  " << false << QStringList{kNoDate};
    QTest::newRow("letters") << "1394/ab/15" << false << QStringList{kBadDate};
    QTest::newRow("sign") << "1394/+1/15" << false << QStringList{kBadDate};
    QTest::newRow("short") << "1394/1/5" << false << QStringList{kBadDate};
    QTest::newRow("trailing text") << "1394/01/05x" << false << QStringList{kBadDate};
  }
  void checkDateText() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, messages);
    // Unlike checkDate, text outside the date form comes back as a refused date with the bad-date
    // message instead of throwing.
    const DateCheck check = tarvand::checkDateText(text);
    QCOMPARE(check.accepted, accepted);
    QCOMPARE(check.messages, messages);
  }

  // checkDate expects masked input: letters or a short field throw Error.
  void checkDateOfFreeTextFailsAsAConversion() {
    QVERIFY_THROWS_EXCEPTION(Error, tarvand::checkDate(QStringLiteral("1394/ab/15")));
    QVERIFY_THROWS_EXCEPTION(Error, tarvand::checkDate(QStringLiteral("1394/1/5")));
  }

  // 1394 is built from one, the thousand word, the joiner and 394, the same text Add2Harf(1394)
  // gives; 1403 is written whole.
  void dateHarfWritesDayMonthAndYear() {
    const QString expected = Add2Harf(20) + u' ' + QStringLiteral(u"بهمن ماه") + u' ' + Add2Harf(1) +
                             QStringLiteral(u" هزار") + QStringLiteral(u" و ") + Add2Harf(394);
    QCOMPARE(dateHarf(QStringLiteral("1394/11/20")), expected);
    QCOMPARE(dateHarf(QStringLiteral("1403/01/05")),
             Add2Harf(5) + u' ' + QStringLiteral(u"فروردين ماه") + u' ' + Add2Harf(1403));
  }

  void datePacked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("packed");
    QTest::newRow("1394/11/02") << "1394/11/02"
                                << "13941102";
    QTest::newRow("1394/02/05") << "1394/02/05"
                                << "13940205";
    // The year's leading zero is lost: 0394/12/29 packs to seven digits.
    QTest::newRow("year 0394") << "0394/12/29"
                               << "3941229";
  }
  void datePacked() {
    QFETCH(QString, text);
    QFETCH(QString, packed);
    QCOMPARE(tarvand::datePacked(text), packed);
  }

  void blankTexts() {
    QCOMPARE(blankDateText(), QStringLiteral("    /  /  "));
    QVERIFY(isBlankDateText(QStringLiteral("    /  /  ")));
    QVERIFY(isBlankDateText(QStringLiteral("____/__/__")));
    QVERIFY(!isBlankDateText(QStringLiteral("1403/01/01")));
  }

  // From 1403/12/28, two days reach 12/30 because 1403 is a leap year, and seven more cross into
  // 1404 at 01/07. Weekdays count from Saturday as 1, so Tuesday is 4 and Thursday 6; thirty days
  // from 12/28 land on 1404/01/28.
  void monthCalendarStartsTodayAndCountsDays() {
    const FixedToday today("2025-03-18"); // 1403/12/28, a Tuesday
    TSolarMonthCalendar calendar;
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/12/28"));
    QCOMPARE(calendar.DayOfWeek(), 4);
    QCOMPARE(calendar.IncDay(2), QStringLiteral("1403/12/30"));
    QCOMPARE(calendar.IncDay(7), QStringLiteral("1404/01/07"));
    QCOMPARE(calendar.DayOfWeek(), 6); // Thursday
    QCOMPARE(calendar.DecDay(9), QStringLiteral("1403/12/28"));
    QCOMPARE(calendar.IncDay(30), QStringLiteral("1404/01/28"));
    QCOMPARE(calendar.OutDate(), QStringLiteral("1404/01/28"));
  }

  // yesterday(calendar) returns the day before and leaves the calendar where it was; the forms
  // without a calendar work from today directly.
  void yesterdayLeavesTheCalendarOnToday() {
    const FixedToday today("2025-03-21"); // 1404/01/01
    TSolarMonthCalendar calendar;
    QCOMPARE(yesterday(calendar), QStringLiteral("1403/12/30"));
    QCOMPARE(calendar.OutDate(), QStringLiteral("1404/01/01"));
    QCOMPARE(yesterday(), QStringLiteral("1403/12/30"));
    QCOMPARE(tarvand::today(), QStringLiteral("1404/01/01"));
  }

  void datePickerParsesItsText() {
    TSolarDatePicker picker;
    picker.setText(QStringLiteral("1403/01/01"));
    QCOMPARE(picker.GetYear(), 1403);
    QCOMPARE(picker.GetMonth(), 1);
    QCOMPARE(picker.GetDay(), 1);
    QCOMPARE(picker.GetMonthName(), QStringLiteral(u"فروردين ماه"));
    // 1403/01/01 is a Wednesday, weekday 5, and Gregorian 2024-03-20.
    QCOMPARE(picker.GetDayName(), solar::weekdayName(5));
    QCOMPARE(picker.ConvertDate(), QDate(2024, 3, 20));

    picker.setText(QStringLiteral("1394/11/20"));
    QCOMPARE(picker.GetMonth(), 11);
    QCOMPARE(picker.GetMonthName(), QStringLiteral(u"بهمن ماه"));
    QCOMPARE(picker.ConvertDate(), QDate(2016, 2, 9));

    // The blank text parses to day 0, no names and an invalid QDate.
    picker.setText(blankDateText());
    QCOMPARE(picker.GetDay(), 0);
    QVERIFY(picker.GetMonthName().isEmpty());
    QVERIFY(picker.GetDayName().isEmpty());
    QVERIFY(!picker.ConvertDate().isValid());
  }
};

QTEST_GUILESS_MAIN(DateTextTest)
#include "date_text_test.moc"
