#include "messages/internet_test.h"
#include "platform/echo_probe.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

using namespace tarvand;

namespace {

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

} // namespace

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
    QCOMPARE(internetReachable([&] { return answers[asked++] == QLatin1Char('1'); }), reachable);
    QCOMPARE(asked, 4);
  }

  // The same rule on a worker thread, the outcome handed back to this one.
  void onWorkerThread_data() { replies_data(); }
  void onWorkerThread() {
    QFETCH(QString, answers);
    QFETCH(bool, reachable);
    QObject context;
    std::optional<bool> outcome;
    Qt::HANDLE deliveredOn = nullptr;
    auto asked = std::make_shared<std::atomic_int>(0);
    startInternetTest(
        QString(), &context,
        [&](bool r) {
          outcome = r;
          deliveredOn = QThread::currentThreadId();
        },
        [answers, asked] { return answers[(*asked)++] == QLatin1Char('1'); });
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(*outcome, reachable);
    QCOMPARE(deliveredOn, QThread::currentThreadId());
  }

  // The TCP way: a listening port answers; the ports are tried in order.
  void tcpRequest_data() {
    QTest::addColumn<bool>("firstListens");
    QTest::addColumn<bool>("secondListens");
    QTest::addColumn<bool>("answered");
    QTest::newRow("first port") << true << false << true;
    QTest::newRow("second port") << false << true << true;
    QTest::newRow("neither") << false << false << false;
  }
  void tcpRequest() {
    QFETCH(bool, firstListens);
    QFETCH(bool, secondListens);
    QFETCH(bool, answered);
    QTcpServer a, b;
    const quint16 pa = firstListens ? (a.listen(QHostAddress::LocalHost, 0), a.serverPort()) : closedPort();
    const quint16 pb = secondListens ? (b.listen(QHostAddress::LocalHost, 0), b.serverPort()) : closedPort();
    QCOMPARE(echo::tcpRequest(QHostAddress::LocalHost, 500, {pa, pb}), answered);
  }

  // The whole request against the loopback address: the ICMP datagram socket
  // where the system allows it, else the TCP way to a port that listens.
  void loopbackAnswers() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QVERIFY(echo::request(QHostAddress::LocalHost, 500, {closedPort(), server.serverPort()}));
  }

  void icmpOnLoopback() {
    if (!echo::icmpAvailable()) QSKIP("net.ipv4.ping_group_range leaves this group out: the TCP way serves");
    QVERIFY(echo::icmpRequest(QHostAddress::LocalHost, 500, 7));
  }

  void notAnAddress_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << "";
    QTest::newRow("host name") << "example.ir";
    QTest::newRow("IPv6") << "::1";
  }
  void notAnAddress() {
    QFETCH(QString, address);
    QVERIFY(!internetReachable(address));
  }
};

QTEST_GUILESS_MAIN(InternetTestTest)
#include "internet_test_test.moc"
