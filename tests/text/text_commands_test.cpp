/*
 * Runs the tarvandctl binary as a child process for each case and checks its exit status, standard
 * output and standard error. The commands covered are words, check-date, date-words, to-gregorian,
 * to-solar, calendar and today. Across these tests, status 0 means success. Status 1 means
 * well-formed input that yields no words or fails the date checks. Status 2 means input refused
 * outright. QProcess passes on the parent's environment by default, so qputenv before a run
 * controls the child's TARVAND_TODAY.
 */
#include "tests/test_support.h"

#include <QDate>
#include <QProcess>
#include <QTest>

using namespace tarvand;

namespace {

// Holds one finished run: its exit code and both output streams decoded as UTF-8.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run tarvandctl(const QStringList &args, const QByteArray &input = {}) {
  QProcess process;
  process.start(test::binary(QStringLiteral("tarvandctl")), args);
  process.write(input);
  // Closing the write channel gives commands that read standard input an end of input. Without it
  // they would wait until the 60-second timeout.
  process.closeWriteChannel();
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TextCommandsTest : public QObject {
  Q_OBJECT

private slots:
  // Numbers and dates typed with Persian or Arabic-Indic digits read as the
  // same numbers and dates.
  void persianDigitsAreDigits_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("latin");
    // Extended Arabic-Indic (Persian) and Arabic-Indic digits are mixed across rows, and both must
    // read as ASCII digits.
    QTest::newRow("words") << QStringList{"words", "۱۲۵۰۰", "٧"} << QStringList{"words", "12500", "7"};
    QTest::newRow("check-date") << QStringList{"check-date", "۱۴۰۵/۱۰/۰۱"}
                                << QStringList{"check-date", "1405/10/01"};
    QTest::newRow("date-words") << QStringList{"date-words", "١٤٠٥/١٠/٠١"}
                                << QStringList{"date-words", "1405/10/01"};
    QTest::newRow("to-gregorian") << QStringList{"to-gregorian", "۱۴۰۵/۱۰/۰۱"}
                                  << QStringList{"to-gregorian", "1405/10/01"};
  }
  void persianDigitsAreDigits() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, latin);
    // Output is compared with the same command typed in ASCII digits, not with fixed text, so the
    // test holds whatever the command prints.
    const Run persian = tarvandctl(typed);
    const Run expected = tarvandctl(latin);
    QCOMPARE(expected.status, 0);
    QCOMPARE(persian.status, 0);
    QCOMPARE(persian.out, expected.out);
  }

  // tarvandctl stops at once on a fixed day that is no date, rather than
  // working on the clock's day unseen.
  void refusesAFixedDayThatIsNoDate() {
    // The dash form is not accepted; the calendar test shows fixedToday refusing it. Here the tool
    // must exit with 2, name both the variable and the value on standard error, and print nothing.
    // The slash form must then work.
    qputenv("TARVAND_TODAY", "1405-10-01");
    const Run refused = tarvandctl({QStringLiteral("today")});
    qputenv("TARVAND_TODAY", "1405/10/01");
    const Run solar = tarvandctl({QStringLiteral("today")});
    // Unset before the checks, because a failing QCOMPARE returns from the slot and would
    // otherwise leave the variable set for later tests.
    qunsetenv("TARVAND_TODAY");
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains(QStringLiteral("TARVAND_TODAY")) &&
                 refused.err.contains(QStringLiteral("1405-10-01")),
             qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(solar.status, 0);
    QVERIFY2(solar.out.startsWith(QStringLiteral("1405/10/01")), qPrintable(solar.out));
  }

  void wordsOfArguments() {
    // 0 has its own word, so zero counts as a value with words.
    const Run run = tarvandctl({QStringLiteral("words"), QStringLiteral("1250000"), QStringLiteral("0")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral(u"يك ميليون و دويست و پنجاه هزار") + u'\n' + QStringLiteral(u"صفر") + u'\n');
  }

  void wordsOfStandardInputLineByLine() {
    // A CRLF line ending reads the same as LF, and nothing goes to standard error.
    const Run run = tarvandctl({QStringLiteral("words")}, "2000500000\r\n10\n");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral(u"دو ميليارد و پانصد هزار") + u'\n' + QStringLiteral(u"ده") + u'\n');
    QCOMPARE(run.err, QString());
  }

  // Values without words give an empty line each, so that the output lines
  // up with the input, and the status says so at the end.
  void wordsOfValuesWithoutWords_data() {
    QTest::addColumn<bool>("fromStdin");
    QTest::newRow("arguments") << false;
    QTest::newRow("standard input") << true;
  }
  void wordsOfValuesWithoutWords() {
    QFETCH(bool, fromStdin);
    // Only 5 and the eighteen nines have words. 10^18, a value beyond 64 bits, the 64-bit maximum
    // and both negatives each give an empty line, so the highest value with words is
    // 999,999,999,999,999,999.
    const QStringList values = {QStringLiteral("5"),
                                QStringLiteral("1000000000000000000"),
                                QStringLiteral("1234000000000000000000"),
                                QStringLiteral("9223372036854775807"),
                                QStringLiteral("-1"),
                                QStringLiteral("-9223372036854775808"),
                                QStringLiteral("999999999999999999")};
    const Run run = fromStdin ? tarvandctl({QStringLiteral("words")}, values.join(u'\n').toUtf8() + '\n')
                              : tarvandctl(QStringList{QStringLiteral("words")} + values);
    // Status is 1 rather than 2, because these are valid integers that simply lack words.
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QStringLiteral(u"پنج") + QStringLiteral("\n\n\n\n\n\n") +
                          QStringLiteral(
                              u"نهصد و نود و نه تريليارد و نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد "
                              u"و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه") +
                          u'\n');
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY2(run.err.contains(QLatin1String("5 value(s)")), qPrintable(run.err));
    // The one error line names the first value without words: its line number when read from
    // standard input, or the value itself when given as an argument.
    QVERIFY2(run.err.contains(fromStdin ? QStringLiteral("line 2") : values.at(1)), qPrintable(run.err));
  }

  void wordsRefusesWhatIsNotAnInteger_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("letters") << QStringList{QStringLiteral("words"), QStringLiteral("12a")} << QByteArray();
    QTest::newRow("sign alone") << QStringList{QStringLiteral("words"), QStringLiteral("-")} << QByteArray();
    QTest::newRow("plus sign") << QStringList{QStringLiteral("words"), QStringLiteral("+5")} << QByteArray();
    // An escape sequence in the input must not reach standard error, so it cannot drive the
    // terminal. An empty line is refused with status 2 rather than counted as a value without
    // words.
    QTest::newRow("control bytes") << QStringList{QStringLiteral("words")} << QByteArray("5\n1\x1b[2J\n");
    QTest::newRow("empty line") << QStringList{QStringLiteral("words")} << QByteArray("5\n\n6\n");
  }
  void wordsRefusesWhatIsNotAnInteger() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const Run run = tarvandctl(args, input);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(!run.err.contains(QChar(0x1b)));
  }

  void checkDateShowsTheMessagesInOrder() {
    // Month 13 and day 31 each get a message, the month first. The date fails the checks, so the
    // status is 1, with the messages on standard output.
    const Run refused = tarvandctl({QStringLiteral("check-date"), QStringLiteral("1394/13/31")});
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.out, QStringLiteral(u"ماه تاريخ صحيح نمي باشد") + u'\n' +
                              QStringLiteral(u"روز تاريخ صحيح نمي باشد") + u'\n');
    const Run accepted = tarvandctl({QStringLiteral("check-date"), QStringLiteral("1394/06/31")});
    QCOMPARE(accepted.status, 0);
    QCOMPARE(accepted.out, QString());
    // A blank date gives only its own message, not the month and day messages.
    const Run blank = tarvandctl({QStringLiteral("check-date"), QStringLiteral("    /  /  ")});
    QCOMPARE(blank.status, 1);
    QCOMPARE(blank.out, QStringLiteral(u"تاريخ مشخص نشده است") + u'\n');
    // Only the day is wrong here: 1404 is not a leap year.
    const Run esfand = tarvandctl({QStringLiteral("check-date"), QStringLiteral("1404/12/30")});
    QCOMPARE(esfand.status, 1);
    QCOMPARE(esfand.out, QStringLiteral(u"روز تاريخ صحيح نمي باشد") + u'\n');
  }

  // Dates on the command line are exactly yyyy/mm/dd, digits only.
  void malformedDatesAreRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("date");
    // Crosses three commands with ten malformed texts, giving thirty rows. They cover letters,
    // signs, trailing text, a trailing space, dashes, no separators, missing padding, empty text
    // and an escape sequence.
    for (const char *command : {"check-date", "date-words", "to-gregorian"}) {
      for (const char *date : {"1394/xx/31", "1394/+1/05", "-394/01/05", "1394/01/05x", "1394/01/05 ",
                               "1394-01-05", "13940105", "1394/1/5", "", "1394/01/05\x1b[2J"})
        QTest::addRow("%s %s", command, date) << QString::fromLatin1(command) << QString::fromLatin1(date);
    }
  }
  void malformedDatesAreRefused() {
    QFETCH(QString, command);
    QFETCH(QString, date);
    const Run run = tarvandctl({command, date});
    // Malformed text exits with 2 and prints nothing on standard output, unlike check-date's
    // status 1 for a well-formed date that fails its checks.
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.count(u'\n'), 1);
    QVERIFY(!run.err.contains(QChar(0x1b)));
  }

  void dateWords() {
    const Run run = tarvandctl({QStringLiteral("date-words"), QStringLiteral("1394/11/20")});
    QCOMPARE(run.status, 0);
    // The month name must appear as a word on its own, with a space on each side.
    QVERIFY(run.out.contains(u' ' + QStringLiteral(u"بهمن ماه") + u' '));
    // date-words refuses a day that does not exist, with status 2.
    QCOMPARE(tarvandctl({QStringLiteral("date-words"), QStringLiteral("1394/07/31")}).status, 2);
  }

  void calendarListsEveryDay() {
    const Run run =
        tarvandctl({QStringLiteral("calendar"), QStringLiteral("--from"), QStringLiteral("2024-03-19"),
                    QStringLiteral("--to"), QStringLiteral("2024-03-21")});
    QCOMPARE(run.status, 0);
    // --from and --to are both inclusive, so three days give three lines.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // Fields are tab-separated: Gregorian date, solar date, weekday number and one more field.
    // 2024-03-19 is a Tuesday, which is 4 when Saturday is 1, and Nowruz 1403 falls on the next
    // line.
    QVERIFY(lines[0].startsWith(QStringLiteral("2024-03-19\t1402/12/29\t4\t")));
    QVERIFY(lines[1].startsWith(QStringLiteral("2024-03-20\t1403/01/01\t5\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("2024-03-21\t1403/01/02\t6\t")));
    QCOMPARE(lines[2].split(u'\t').size(), 4);
    // A Gregorian day that does not exist in --from is refused with 2.
    QCOMPARE(tarvandctl({QStringLiteral("calendar"), QStringLiteral("--from"), QStringLiteral("2024-02-30"),
                         QStringLiteral("--to"), QStringLiteral("2024-03-01")})
                 .status,
             2);
  }

  void conversions() {
    // 1403 is a leap year, so its day 30 of month 12 converts.
    Run run = tarvandctl({QStringLiteral("to-gregorian"), QStringLiteral("1403/12/30")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("2025-03-20\n"));
    run = tarvandctl({QStringLiteral("to-solar"), QStringLiteral("2025-03-21")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("1404/01/01\n"));
    QCOMPARE(tarvandctl({QStringLiteral("to-gregorian"), QStringLiteral("1404/12/30")}).status, 2);
    // to-solar takes ISO dates only, so the day-first form is refused.
    QCOMPARE(tarvandctl({QStringLiteral("to-solar"), QStringLiteral("21/03/2025")}).status, 2);
  }

  // Dates beyond the calendar's years are refused, never written as
  // garbled date texts.
  void datesOutsideTheCalendar_data() {
    QTest::addColumn<QStringList>("args");
    // Gregorian year 1 lies before solar year 1. Each row must be refused with the error naming
    // the range, and nothing may be printed.
    QTest::newRow("to-solar, year 1")
        << QStringList{QStringLiteral("to-solar"), QStringLiteral("0001-01-01")};
    QTest::newRow("to-solar, year 9999")
        << QStringList{QStringLiteral("to-solar"), QStringLiteral("9999-12-31")};
    QTest::newRow("to-gregorian, year 0")
        << QStringList{QStringLiteral("to-gregorian"), QStringLiteral("0000/01/01")};
    QTest::newRow("to-gregorian, year 9999")
        << QStringList{QStringLiteral("to-gregorian"), QStringLiteral("9999/01/01")};
    QTest::newRow("calendar") << QStringList{QStringLiteral("calendar"), QStringLiteral("--from"),
                                             QStringLiteral("0001-01-01"), QStringLiteral("--to"),
                                             QStringLiteral("0001-01-02")};
  }
  void datesOutsideTheCalendar() {
    QFETCH(QStringList, args);
    const Run run = tarvandctl(args);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(QLatin1String("outside the calendar")), qPrintable(run.err));
  }

  void theCalendarStartsWithSolarYearOne() {
    // The first day is taken from the tool rather than fixed here. It must round-trip, and the day
    // before it must be refused, which pins the lower bound exactly.
    Run run = tarvandctl({QStringLiteral("to-gregorian"), QStringLiteral("0001/01/01")});
    QCOMPARE(run.status, 0);
    const QDate first = QDate::fromString(run.out.trimmed(), Qt::ISODate);
    QVERIFY(first.isValid());
    run = tarvandctl({QStringLiteral("to-solar"), first.toString(Qt::ISODate)});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("0001/01/01\n"));
    run = tarvandctl({QStringLiteral("to-solar"), first.addDays(-1).toString(Qt::ISODate)});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QLatin1String("outside the calendar")), qPrintable(run.err));
  }
};

QTEST_GUILESS_MAIN(TextCommandsTest)
#include "text_commands_test.moc"
