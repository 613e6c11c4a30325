#include "tests/test_support.h"

#include <QProcess>
#include <QTest>

using namespace tarvand;

namespace {

struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run tarvandctl(const QStringList &args, const QByteArray &input = {}) {
  QProcess process;
  process.start(test::binary(QStringLiteral("tarvandctl")), args);
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TextCommandsTest : public QObject {
  Q_OBJECT

private slots:
  void wordsOfArguments() {
    const Run run = tarvandctl({QStringLiteral("words"), QStringLiteral("1250000"), QStringLiteral("0")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out,
             QStringLiteral(u"يك ميليون و دويست و پنجاه هزار") + u'\n' + QStringLiteral(u"صفر") + u'\n');
  }

  void wordsOfStandardInputLineByLine() {
    const Run run = tarvandctl({QStringLiteral("words")}, "2000500000\r\n-7\n10\n");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral(u"دو ميليارد و پانصد هزار") + QStringLiteral("\n\n") +
                          QStringLiteral(u"ده") + u'\n');
  }

  void wordsRefusesWhatIsNotAnInteger_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("letters") << QStringList{QStringLiteral("words"), QStringLiteral("12a")} << QByteArray();
    QTest::newRow("beyond 64 bits") << QStringList{QStringLiteral("words"),
                                                   QStringLiteral("9223372036854775808")}
                                    << QByteArray();
    QTest::newRow("empty line") << QStringList{QStringLiteral("words")} << QByteArray("5\n\n6\n");
  }
  void wordsRefusesWhatIsNotAnInteger() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const Run run = tarvandctl(args, input);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err.count(u'\n'), 1);
  }

  void checkDateShowsTheMessagesInOrder() {
    const Run refused = tarvandctl({QStringLiteral("check-date"), QStringLiteral("1394/13/31")});
    QCOMPARE(refused.status, 1);
    QCOMPARE(refused.out, QStringLiteral(u"ماه تاريخ صحيح نمي باشد") + u'\n' +
                              QStringLiteral(u"روز تاريخ صحيح نمي باشد") + u'\n');
    const Run accepted = tarvandctl({QStringLiteral("check-date"), QStringLiteral("1394/06/31")});
    QCOMPARE(accepted.status, 0);
    QCOMPARE(accepted.out, QString());
    QCOMPARE(tarvandctl({QStringLiteral("check-date"), QStringLiteral("1394/xx/31")}).status, 2);
  }

  void dateWords() {
    const Run run = tarvandctl({QStringLiteral("date-words"), QStringLiteral("1394/11/20")});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.contains(u' ' + QStringLiteral(u"بهمن ماه") + u' '));
    QCOMPARE(tarvandctl({QStringLiteral("date-words"), QStringLiteral("1394/07/31")}).status, 2);
  }

  void calendarListsEveryDay() {
    const Run run =
        tarvandctl({QStringLiteral("calendar"), QStringLiteral("--from"), QStringLiteral("2024-03-19"),
                    QStringLiteral("--to"), QStringLiteral("2024-03-21")});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("2024-03-19\t1402/12/29\t4\t")));
    QVERIFY(lines[1].startsWith(QStringLiteral("2024-03-20\t1403/01/01\t5\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("2024-03-21\t1403/01/02\t6\t")));
    QCOMPARE(lines[2].split(u'\t').size(), 4);
    QCOMPARE(tarvandctl({QStringLiteral("calendar"), QStringLiteral("--from"), QStringLiteral("2024-02-30"),
                         QStringLiteral("--to"), QStringLiteral("2024-03-01")})
                 .status,
             2);
  }

  void conversions() {
    Run run = tarvandctl({QStringLiteral("to-gregorian"), QStringLiteral("1403/12/30")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("2025-03-20\n"));
    run = tarvandctl({QStringLiteral("to-solar"), QStringLiteral("2025-03-21")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("1404/01/01\n"));
    QCOMPARE(tarvandctl({QStringLiteral("to-gregorian"), QStringLiteral("1404/12/30")}).status, 2);
    QCOMPARE(tarvandctl({QStringLiteral("to-solar"), QStringLiteral("21/03/2025")}).status, 2);
  }
};

QTEST_GUILESS_MAIN(TextCommandsTest)
#include "text_commands_test.moc"
