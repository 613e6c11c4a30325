/*
 * Checks the reachability decision of internetReachable with scripted probes: three echo replies
 * out of four are needed, all four are always sent, and whether echo probing is allowed decides if
 * the system's own status is consulted instead. It also checks that startInternetTest runs the
 * same decision off the calling thread and hands the outcome back on it, and sends one real echo
 * to loopback where the system permits.
 */
#include "messages/internet_test.h"
#include "platform/echo_probe.h"

#include <QHostAddress>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

using namespace tarvand;

class InternetTestTest final : public QObject {
  Q_OBJECT
private slots:
  // Four requests, three answers needed.
  void replies_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("4 of 4") << "1111" << true;
    QTest::newRow("3 of 4, first lost") << "0111" << true;
    QTest::newRow("3 of 4, last lost") << "1110" << true;
    QTest::newRow("2 of 4") << "1010" << false;
    QTest::newRow("none") << "0000" << false;
  }
  void replies() {
    QFETCH(QString, answers);
    QFETCH(bool, reachable);
    int asked = 0;
    // Each probe call consumes the next character of answers, '1' meaning a reply; asked must
    // reach 4 even when the outcome is settled early, as in 1110.
    QCOMPARE(internetReachable([&] { return answers[asked++] == QLatin1Char('1'); }), reachable);
    QCOMPARE(asked, 4);
  }

  // Where echo requests may be sent they decide; where not, the system's
  // word does, and the test address is not asked at all (an address that
  // answers echo requests need serve no web port).
  void whoDecides_data() {
    QTest::addColumn<bool>("echoAllowed");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("systemUp");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("echo answered, system down") << true << "1111" << false << "4.2.2.4" << true;
    QTest::newRow("echo unanswered, system up") << true << "0100" << true << "4.2.2.4" << false;
    QTest::newRow("no echo, system up") << false << "" << true << "4.2.2.4" << true;
    QTest::newRow("no echo, system down") << false << "" << false << "4.2.2.4" << false;
    QTest::newRow("echo, host name") << true << "" << true << "example.ir" << false;
    QTest::newRow("echo, IPv6") << true << "" << true << "::1" << false;
    QTest::newRow("echo, empty") << true << "" << true << "" << false;
  }
  void whoDecides() {
    QFETCH(bool, echoAllowed);
    QFETCH(QString, answers);
    QFETCH(bool, systemUp);
    QFETCH(QString, address);
    QFETCH(bool, reachable);
    int asked = 0;
    int systemAsked = 0;
    QStringList askedAddresses;
    const InternetProbes probes{[=] { return echoAllowed; },
                                [&](const QString &to) {
                                  askedAddresses << to;
                                  return answers.at(asked++) == QLatin1Char('1');
                                },
                                [&] {
                                  ++systemAsked;
                                  return systemUp;
                                }};
    QCOMPARE(internetReachable(address, probes), reachable);
    // Rows with empty answers must send no echo: those where echo is not allowed, and those with a
    // host name, an IPv6 address or an empty address, which come out unreachable.
    QCOMPARE(asked, answers.size());
    // The system is asked exactly once when echo is not allowed, and never when it is, even if the
    // echoes fail.
    QCOMPARE(systemAsked, echoAllowed ? 0 : 1);
    for (const QString &to : std::as_const(askedAddresses))
      QCOMPARE(to, address);
  }

  // The same test on a worker thread, the outcome handed back to this one.
  void onWorkerThread_data() { replies_data(); }
  void onWorkerThread() {
    QFETCH(QString, answers);
    QFETCH(bool, reachable);
    QObject context;
    std::optional<bool> outcome;
    Qt::HANDLE deliveredOn = nullptr;
    // The probe is copied by value into the worker, so the count lives behind a shared pointer and
    // is atomic because it is incremented off this thread.
    auto asked = std::make_shared<std::atomic_int>(0);
    startInternetTest(QStringLiteral("4.2.2.4"), &context,
                      [&](bool r) {
                        outcome = r;
                        deliveredOn = QThread::currentThreadId();
                      },
                      {[] { return true; },
                       [answers, asked](const QString &) { return answers[(*asked)++] == QLatin1Char('1'); },
                       [] { return true; }});
    // QTRY_VERIFY spins the event loop, which is what lets the queued outcome arrive on this
    // thread.
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(*outcome, reachable);
    QCOMPARE(deliveredOn, QThread::currentThreadId());
  }

  void icmpOnLoopback() {
    if (!echo::icmpAvailable()) QSKIP("net.ipv4.ping_group_range leaves this group out: the system decides");
    QVERIFY(echo::icmpRequest(QHostAddress::LocalHost, 500, 7));
  }
};

// The guiless main still provides the event loop that the worker-thread test waits on.
QTEST_GUILESS_MAIN(InternetTestTest)
#include "internet_test_test.moc"
