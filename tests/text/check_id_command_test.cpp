// tarvandctl check-id: one line per text with its kind and verdict, from the
// arguments or from standard input, and an exit status scripts can rely on.

#include "tests/test_support.h"

#include <QProcess>
#include <QTest>

using namespace tarvand;

namespace {

// Status stays -1 when the process did not exit normally, so a crash or a hang never matches an
// expected 0, 1 or 2.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

// Runs the built tarvandctl, writes `input` to its standard input and closes it, so the command
// sees end of input even when nothing is given; waits up to a minute.
Run tarvandctl(const QStringList &args, const QByteArray &input = {}) {
  QProcess process;
  process.start(test::binary(QStringLiteral("tarvandctl")), args);
  process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(60000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class CheckIdCommandTest : public QObject {
  Q_OBJECT

private slots:
  void verdicts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    // Output lines are tab-separated: the text as given (Persian digits included), its kind, its
    // verdict, and for an invalid text a reason.
    const QString valid = QStringLiteral(u"0499370899\tکد ملي\tvalid\n"
                                         u"۱۰۳۸۰۲۸۴۷۹۰\tشناسه ملي\tvalid\n"
                                         u"1234567890123456\tشناسه صياد\tvalid\n");
    const QStringList validTexts{QStringLiteral("0499370899"), QStringLiteral(u"۱۰۳۸۰۲۸۴۷۹۰"),
                                 QStringLiteral("1234567890123456")};
    const QString invalid = QStringLiteral(
        u"0499370898\tکد ملي\tinvalid\tکد ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند\n"
        u"12ab\tنامعلوم\tinvalid\tشماره فقط از رقم تشکيل مي شود؛ حرف و نشانه در آن پذيرفته نيست\n");
    const QStringList invalidTexts{QStringLiteral("0499370898"), QStringLiteral("12ab")};
    QTest::newRow("all valid, arguments") << validTexts << false << 0 << valid;
    QTest::newRow("all valid, standard input") << validTexts << true << 0 << valid;
    // Only the first invalid text is appended, so only the first line of `invalid` is expected;
    // any invalid text raises the status to 1.
    QTest::newRow("one invalid among valid, arguments")
        << validTexts + invalidTexts.mid(0, 1) << false << 1 << valid + invalid.section(u'\n', 0, 0) + u'\n';
    QTest::newRow("invalid first, standard input")
        << invalidTexts + validTexts << true << 1 << invalid + valid;
  }
  void verdicts() {
    QFETCH(QStringList, texts);
    QFETCH(bool, fromStdin);
    QFETCH(int, status);
    QFETCH(QString, out);
    // Standard input in CRLF lines, as a file saved on Windows has them.
    const Run run =
        fromStdin ? tarvandctl({QStringLiteral("check-id")}, texts.join(QStringLiteral("\r\n")).toUtf8())
                  : tarvandctl(QStringList{QStringLiteral("check-id")} + texts);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, QString());
  }

  // No arguments and an empty standard input: status 2, nothing on standard output, a usage line
  // on standard error.
  void nothingToCheck() {
    const Run run = tarvandctl({QStringLiteral("check-id")});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(QLatin1String("tarvandctl: usage: check-id")), qPrintable(run.err));
  }
};

QTEST_GUILESS_MAIN(CheckIdCommandTest)
#include "check_id_command_test.moc"
