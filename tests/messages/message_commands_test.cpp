/*
 * Runs the tarvandctl binary as a child process and checks its exit code and standard output for
 * two commands. sms-moment turns a solar date and a time into the same Unix second the
 * arrivalMoment rule gives for the same input. sms-text prints a reminder text. Bad input gives
 * exit status 2 and nothing on standard output.
 */
#include "tests/test_support.h"

#include <QProcess>
#include <QTest>

class MessageCommandsTest final : public QObject {
  Q_OBJECT
private slots:
  void smsMoment_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::newRow("summer") << QStringList{"1395/01/10", "11:30"} << 0 << "1459234800\n";
    QTest::newRow("winter") << QStringList{"1395/10/10", "11:30"} << 0 << "1483084800\n";
    // Hour 24 is read as 23:59: 11:30 gives 1483084800, and 12 h 29 min (44940 s) later gives
    // 1483129740.
    QTest::newRow("hour 24 of an older file") << QStringList{"1395/10/10", "24:00"} << 0 << "1483129740\n";
    QTest::newRow("no such date") << QStringList{"1395/13/01", "11:30"} << 2 << "";
    // Unlike hour 24, hour 25 is refused with status 2.
    QTest::newRow("hour 25") << QStringList{"1395/10/10", "25:00"} << 2 << "";
    QTest::newRow("no time") << QStringList{"1395/10/10"} << 2 << "";
  }
  void smsMoment() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);
    QProcess p;
    p.start(tarvand::test::binary(QStringLiteral("tarvandctl")), QStringList{"sms-moment"} + args);
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), status);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), output);
  }

  void smsText() {
    QProcess p;
    p.start(tarvand::test::binary(QStringLiteral("tarvandctl")),
            {"sms-text", "2,000,000", "1404/01/02", "ABCDEFGHIJKL", "اجاره", "3", "10101"});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    // Parts are joined by CR LF, and the command ends its output with a single LF.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral(
                 "اطلاعات چک\r\nمبلغ  : 2,000,000\r\nدروجه  : ABCDEFGHIJKL..\r\nروز باقي مانده  : 3\n"));
  }
};

QTEST_GUILESS_MAIN(MessageCommandsTest)
#include "message_commands_test.moc"
