/*
 * Table-driven checks of the message rules. They cover the Unix moment of an arrival date and time
 * in Tehran, the day a reminder for a cheque would arrive, the reminder text built from switched
 * parts, the account e-mail check, and the clamping of a stored hour and minute. Each _data slot
 * fills rows that its matching slot fetches and feeds straight to one rule function, so cases are
 * added as rows only.
 */
#include "messages/message_rules.h"

#include <QTest>

using namespace tarvand;

class MessageRulesTest final : public QObject {
  Q_OBJECT
private slots:
  void arrivalMoment_data() {
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<int>("hh");
    QTest::addColumn<int>("mm");
    // Unix seconds, UTC.
    QTest::addColumn<qint64>("moment");
    // 2016-03-29 07:00 UTC: Iran kept daylight saving (UTC+04:30) that summer.
    QTest::newRow("summer of a daylight-saving year") << "1395/01/10" << 11 << 30 << qint64(1459234800);
    // 2016-12-30 08:00 UTC (UTC+03:30).
    QTest::newRow("winter") << "1395/10/10" << 11 << 30 << qint64(1483084800);
    // 2023-06-22 08:00 UTC: no daylight saving any more; a fixed summer
    // offset would say 07:00.
    QTest::newRow("summer without daylight saving") << "1402/04/01" << 11 << 30 << qint64(1687420800);
    // 2016-09-20 17:30 UTC and 2016-09-21 19:30 UTC: the last evening of
    // daylight saving and the first of standard time.
    QTest::newRow("last evening of daylight saving") << "1395/06/30" << 22 << 0 << qint64(1474392600);
    // A day after the previous row and one local hour later, yet 26 hours apart in UTC, because
    // the offset dropped from 4:30 to 3:30: 1474392600 + 93600 = 1474486200.
    QTest::newRow("first evening of standard time") << "1395/06/31" << 23 << 0 << qint64(1474486200);
    // Older settings: hour 24 is the end of the arrival day, 23:59
    // (2016-12-30 20:29 UTC), minute 60 is 59 (08:29 UTC).
    QTest::newRow("hour 24 reads as 23:59") << "1395/10/10" << 24 << 0 << qint64(1483129740);
    // 11:59 local is 29 minutes after the winter row's 11:30, so 1483084800 + 1740 = 1483086540.
    QTest::newRow("minute 60 reads as 59") << "1395/10/10" << 11 << 60 << qint64(1483086540);
    // 30 Esfand of the leap year 1403 is 2025-03-20: 04:35 UTC.
    QTest::newRow("Esfand 30 of a leap year") << "1403/12/30" << 8 << 5 << qint64(1742445300);
    // 00:30 of 2016-03-21 never showed on Iran's clocks (00:00 became 01:00):
    // it is taken as 01:30 of the new time, 2016-03-20 21:00 UTC.
    QTest::newRow("hour the clock skipped") << "1395/01/02" << 0 << 30 << qint64(1458507600);
  }
  void arrivalMoment() {
    QFETCH(QString, arrival);
    QFETCH(int, hh);
    QFETCH(int, mm);
    QFETCH(qint64, moment);
    // solar::parse is dereferenced without a check, so every arrival in the table must be a valid
    // date.
    QCOMPARE(tarvand::arrivalMoment(*solar::parse(arrival), hh, mm), moment);
  }

  void Istime_data() {
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("chequeDate");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("arrival"); // empty: cannot be sent
    QTest::newRow("due today") << "1403/12/29"
                               << "1403/12/29" << 2 << "";
    QTest::newRow("due tomorrow") << "1403/12/29"
                                  << "1403/12/30" << 2 << "";
    // 1404/01/01 less 2 days is 1403/12/29, today itself; an arrival on or before today gives no
    // result.
    QTest::newRow("due the day after tomorrow: arrives today") << "1403/12/29"
                                                               << "1404/01/01" << 2 << "";
    // The arrival is the cheque date less the day count. Here 1404/01/02 less 2 crosses the year
    // end to 1403/12/30, because 1403 is a leap year whose Esfand has 30 days.
    QTest::newRow("due in three days, across the year end") << "1403/12/29"
                                                            << "1404/01/02" << 2 << "1403/12/30";
    // With 0 days the arrival is the cheque date itself, which is after today, so it is allowed.
    QTest::newRow("day count 0, due tomorrow") << "1403/12/29"
                                               << "1403/12/30" << 0 << "1403/12/30";
    QTest::newRow("Esfand 30 of the leap year") << "1403/12/28"
                                                << "1404/01/01" << 1 << "1403/12/30";
    // 1402 is a common year with a 29-day Esfand. So 1403/01/01 less 2 is 1402/12/28, today, and
    // nothing is sent; with one day, the next row gives 1402/12/29.
    QTest::newRow("year end of a common year, too late") << "1402/12/28"
                                                         << "1403/01/01" << 2 << "";
    QTest::newRow("year end of a common year") << "1402/12/27"
                                               << "1403/01/01" << 1 << "1402/12/29";
    // Farvardin has 31 days: 1404/02/10 less 10 days is 1404/01/31, and 20 more gives 1404/01/11,
    // which is after today's 1404/01/05.
    QTest::newRow("thirty days across a month") << "1404/01/05"
                                                << "1404/02/10" << 30 << "1404/01/11";
    // The blank input mask, an empty string and an impossible month all give no arrival rather
    // than an error.
    QTest::newRow("blank mask") << "1403/12/29"
                                << "    /  /  " << 2 << "";
    QTest::newRow("empty") << "1403/12/29"
                           << "" << 2 << "";
    QTest::newRow("not a date") << "1403/12/29"
                                << "1404/13/01" << 2 << "";
  }
  void Istime() {
    QFETCH(QString, today);
    QFETCH(QString, chequeDate);
    QFETCH(int, days);
    QFETCH(QString, arrival);
    // today is dereferenced unchecked; only the cheque date may fail to parse.
    const std::optional<SolarDate> result = tarvand::Istime(chequeDate, days, *solar::parse(today));
    QCOMPARE(result ? solar::toText(*result) : QString(), arrival);
  }

  void mtn_olgo_data() {
    QTest::addColumn<QString>("switches"); // amount, date, payee, purpose, days left
    QTest::addColumn<QString>("payee");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("text");
    const QString payee = QStringLiteral("علي رضايي");
    const QString purpose = QStringLiteral("اجاره");
    // The heading line always comes first, and each switched-on part follows on its own CR LF
    // line, with no trailing line break.
    QTest::newRow("default switches")
        << "11110" << payee << purpose
        << QStringLiteral("اطلاعات چک\r\nمبلغ  : 1,500,000\r\nتاريخ  : 1404/01/02\r\n"
                          "دروجه  : علي رضايي\r\nبابت  : اجاره");
    QTest::newRow("amount only") << "10000" << payee << purpose
                                 << QStringLiteral("اطلاعات چک\r\nمبلغ  : 1,500,000");
    QTest::newRow("date only") << "01000" << payee << purpose
                               << QStringLiteral("اطلاعات چک\r\nتاريخ  : 1404/01/02");
    QTest::newRow("payee only") << "00100" << payee << purpose
                                << QStringLiteral("اطلاعات چک\r\nدروجه  : علي رضايي");
    QTest::newRow("purpose only") << "00010" << payee << purpose
                                  << QStringLiteral("اطلاعات چک\r\nبابت  : اجاره");
    QTest::newRow("days left only") << "00001" << payee << purpose
                                    << QStringLiteral("اطلاعات چک\r\nروز باقي مانده  : 2");
    // With every switch off, only the heading remains.
    QTest::newRow("nothing") << "00000" << payee << purpose << QStringLiteral("اطلاعات چک");
    QTest::newRow("all") << "11111" << payee << purpose
                         << QStringLiteral("اطلاعات چک\r\nمبلغ  : 1,500,000\r\nتاريخ  : 1404/01/02\r\n"
                                           "دروجه  : علي رضايي\r\nبابت  : اجاره\r\nروز باقي مانده  : 2");
    // A 10-character payee or purpose is kept whole, and 12 characters get '..' appended. At 20
    // characters the value is cut before the '..', payees to 15 characters and purposes to 12.
    QTest::newRow("payee of 10 stays")
        << "00100"
        << "ABCDEFGHIJ" << purpose << QStringLiteral("اطلاعات چک\r\nدروجه  : ABCDEFGHIJ");
    QTest::newRow("payee of 12 whole, then ..")
        << "00100"
        << "ABCDEFGHIJKL" << purpose << QStringLiteral("اطلاعات چک\r\nدروجه  : ABCDEFGHIJKL..");
    QTest::newRow("payee of 20 cut to 15")
        << "00100"
        << "ABCDEFGHIJKLMNOPQRST" << purpose << QStringLiteral("اطلاعات چک\r\nدروجه  : ABCDEFGHIJKLMNO..");
    QTest::newRow("purpose of 10 stays")
        << "00010" << payee << "ABCDEFGHIJ" << QStringLiteral("اطلاعات چک\r\nبابت  : ABCDEFGHIJ");
    QTest::newRow("purpose of 12 whole, then ..")
        << "00010" << payee << "ABCDEFGHIJKL" << QStringLiteral("اطلاعات چک\r\nبابت  : ABCDEFGHIJKL..");
    QTest::newRow("purpose of 20 cut to 12") << "00010" << payee << "ABCDEFGHIJKLMNOPQRST"
                                             << QStringLiteral("اطلاعات چک\r\nبابت  : ABCDEFGHIJKL..");
  }
  void mtn_olgo() {
    QFETCH(QString, switches);
    QFETCH(QString, payee);
    QFETCH(QString, purpose);
    QFETCH(QString, text);
    // Character i of the switch string turns on part i, in the order amount, date, payee, purpose,
    // days left.
    const auto on = [&switches](int i) { return switches[i] == QLatin1Char('1'); };
    const MessageParts parts{on(0), on(1), on(2), on(3), on(4)};
    // Amount, date and days left are the same for every row; only the switches, payee and purpose
    // vary.
    QCOMPARE(tarvand::mtn_olgo(parts, QStringLiteral("1,500,000"), QStringLiteral("1404/01/02"), payee,
                               purpose, QStringLiteral("2")),
             text);
  }

  void isValidAccountEmail_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Accepted: ASCII letters, digits, dot, dash and underscore, exactly one at sign, and a dot
    // after it that is not the last character. A plus sign, a blank, and Persian letters or digits
    // are refused.
    QTest::newRow("plain") << QStringLiteral("ali.rezaei@example.ir") << true;
    QTest::newRow("dash, underscore, digits") << QStringLiteral("a-b_c9@mail-1.co.ir") << true;
    QTest::newRow("empty") << QStringLiteral("") << false;
    QTest::newRow("no at sign") << QStringLiteral("ali.example.ir") << false;
    QTest::newRow("two at signs") << QStringLiteral("ali@x@example.ir") << false;
    QTest::newRow("no dot after the at sign") << QStringLiteral("ali.rezaei@example") << false;
    QTest::newRow("dot only before the at sign") << QStringLiteral("ali.rezaei@ir") << false;
    QTest::newRow("ends in a dot") << QStringLiteral("ali@example.ir.") << false;
    QTest::newRow("blank inside") << QStringLiteral("ali rezaei@example.ir") << false;
    QTest::newRow("plus sign") << QStringLiteral("ali+1@example.ir") << false;
    QTest::newRow("Persian letters") << QStringLiteral("علي@example.ir") << false;
    QTest::newRow("Persian digits") << QStringLiteral("ali۱@example.ir") << false;
  }
  void isValidAccountEmail() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(tarvand::isValidAccountEmail(text), valid);
  }

  // Hour 24 of an older file is the end of the arrival day, not its start.
  void arrivalTimeOfStoredValues_data() {
    QTest::addColumn<int>("hh");
    QTest::addColumn<int>("mm");
    QTest::addColumn<QTime>("time");
    // The hour is kept within 0..23 and the minute within 0..59. Any hour above 23 gives 23:59
    // whatever the minute, as the 24:30 and 59:10 rows show.
    QTest::newRow("0:00") << 0 << 0 << QTime(0, 0);
    QTest::newRow("23:23") << 23 << 23 << QTime(23, 23);
    QTest::newRow("hour 24") << 24 << 0 << QTime(23, 59);
    QTest::newRow("hour 24, minute 30") << 24 << 30 << QTime(23, 59);
    QTest::newRow("hour 59") << 59 << 10 << QTime(23, 59);
    QTest::newRow("minute 60") << 11 << 60 << QTime(11, 59);
    // Negative values become 0.
    QTest::newRow("negative") << -1 << -5 << QTime(0, 0);
  }
  void arrivalTimeOfStoredValues() {
    QFETCH(int, hh);
    QFETCH(int, mm);
    QFETCH(QTime, time);
    QCOMPARE(arrivalTime(hh, mm), time);
  }
};

QTEST_GUILESS_MAIN(MessageRulesTest)
#include "message_rules_test.moc"
