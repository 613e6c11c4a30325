/*
 * Tests SmsGateway against a local FakeWebServer. init writes an Install.ini into a temporary home
 * naming that server, and each test builds a GatewayAccount from it, posts messages with
 * postAndWait, and checks the requests the server recorded and any ServiceFailure returned. The
 * TLS tests swap the process-wide default SSL configuration so that it trusts the loopback
 * certificate, then put the saved one back.
 */
#include "core/error.h"
#include "data/install_settings.h"
#include "messages/login_user_service.h"
#include "messages/message_rules.h"
#include "messages/sms_gateway.h"
#include "platform/secret_box.h"
#include "tests/messages/fake_web_server.h"
#include "tests/test_support.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

using namespace tarvand;
using tarvand::test::FakeWebServer;

class SmsGatewayTest final : public QObject {
  Q_OBJECT
private slots:
  void init() {
    mHome = std::make_unique<test::TempHome>();
    // The key file is named before secrets::protect runs below, and the variable stays set until
    // cleanup, so protecting the password and loading Install.ini later both use the key file in
    // this temporary home.
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(mHome->file(QStringLiteral("key"))));
    mServer = std::make_unique<FakeWebServer>();
    // The gateway password kept protected in Install.ini, as installed.
    mHome->write(QStringLiteral("Install.ini"),
                 "[Gateway]\nHost=" + mServer->root().toUtf8() + "\nUser=tarvand\nPassword=" +
                     secrets::protect(QStringLiteral("p@ss word&1=+")).toUtf8() +
                     "\nSender=98100020003000\n");
  }
  void cleanup() {
    // Teardown runs in the reverse order of init: first the server, then the key-file variable,
    // then the home folder.
    mServer.reset();
    qunsetenv("TARVAND_KEY_FILE");
    mHome.reset();
  }

  // The whole request for a summer and a winter arrival: path, headers, the
  // fields in order, UTF-8 percent-encoding and the arrival moment.
  void exactPost_data() {
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<QByteArray>("date");
    // The date column is the exact seconds value the gateway must receive for the 11:30 arrival on
    // that day; one row is in summer and the other in winter.
    QTest::newRow("summer, daylight saving") << "1395/01/10" << QByteArray("1459234800");
    QTest::newRow("winter") << "1395/10/10" << QByteArray("1483084800");
  }
  void exactPost() {
    QFETCH(QString, arrival);
    QFETCH(QByteArray, date);
    const GatewayAccount account = GatewayAccount::fromInstall(InstallSettings::load());
    // The account must hold the password as typed, not the protected text that init wrote into
    // Install.ini.
    QVERIFY(!account.password.startsWith(QStringLiteral("sb1:")));
    SmsGateway gateway(account);
    const GatewayMessage message{
        QStringLiteral("09121234567"),
        mtn_olgo(MessageParts{true, false, false, false, false}, QStringLiteral("1,000,000"), {}, {}, {}, {}),
        arrivalMoment(*solar::parse(arrival), 11, 30)};
    // An empty optional means the post succeeded.
    QVERIFY(!gateway.postAndWait(message));

    QCOMPARE(mServer->requests().size(), 1);
    const FakeWebServer::Request &r = mServer->requests().first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.target, QByteArray("/webservice/rest/sms_send?"));
    QCOMPARE(r.headers.value("accept"),
             QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
    QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // "اطلاعات چک" CR LF "مبلغ  : 1,000,000" in UTF-8.
    QCOMPARE(r.body,
             "login_username=tarvand&login_password=p%40ss%20word%261%3D%2B&receiver_number=09121234567"
             "&note_arr[]=%D8%A7%D8%B7%D9%84%D8%A7%D8%B9%D8%A7%D8%AA%20%DA%86%DA%A9%0D%0A%D9%85%D8%A8%D9%84"
             "%D8%BA%20%20%3A%201%2C000%2C000&sender_number=98100020003000&date=" +
                 date);
  }

  // Three reminders, the gateway refusing one by its receiver or its text:
  // each is posted, only the refused one fails.
  void oneOfThreeFails_data() {
    QTest::addColumn<QString>("refuse");
    QTest::newRow("by receiver") << "09350000002";
    QTest::newRow("by text") << "second";
  }
  void oneOfThreeFails() {
    QFETCH(QString, refuse);
    // The fake server refuses any post whose receiver or text equals this value.
    mServer->failGatewayFor(refuse);
    SmsGateway gateway(GatewayAccount::fromInstall(InstallSettings::load()));
    const QList<GatewayMessage> messages{
        {"09350000001", "first", 1}, {"09350000002", "second", 2}, {"09350000003", "third", 3}};
    QList<bool> failed;
    for (const GatewayMessage &m : messages)
      failed << bool(gateway.postAndWait(m));
    QCOMPARE(failed, (QList<bool>{false, true, false}));
    // All three posts reach the server, including the refused one.
    QCOMPARE(mServer->requests().size(), 3);
  }

  // An https gateway: the same post over TLS (the loopback certificate is
  // trusted for this test only).
  void httpsHost() {
    FakeWebServer tlsServer(true);
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(QSslCertificate(FakeWebServer::loopbackCertificate().toLatin1()));
    // Each gateway is built after this change, so its connection picks up the trusting default.
    QSslConfiguration::setDefaultConfiguration(trusting);
    GatewayAccount account = GatewayAccount::fromInstall(InstallSettings::load());
    account.root = tlsServer.root();
    SmsGateway gateway(account);
    const std::optional<ServiceFailure> failure = gateway.postAndWait({"09350000001", "text", 1});
    // The default is restored before any check, because a failing QVERIFY returns early and would
    // leave the trust in place for later tests.
    QSslConfiguration::setDefaultConfiguration(saved);
    QVERIFY2(!failure, qPrintable(failure ? failure->detail : QString()));
    QCOMPARE(tlsServer.requests().size(), 1);
    QVERIFY(tlsServer.requests().first().body.startsWith("login_username=tarvand&login_password=p%40ss"));

    // Without trusting it, the certificate is refused: a transport failure.
    SmsGateway untrusting(account);
    const std::optional<ServiceFailure> refused = untrusting.postAndWait({"09350000001", "text", 1});
    QVERIFY(refused);
    QCOMPARE(refused->kind, ServiceFailure::Kind::Transport);
  }

  // Hosts written as bare names (host and port) in Install.ini, as an
  // installation writes them: the service and the gateway are reached over
  // https all the same.
  void bareHostNames() {
    FakeWebServer tlsServer(true);
    tlsServer.setServiceNamespace(tlsServer.root());
    tlsServer.answer(QStringLiteral("Get"), {FakeWebServer::SoapAnswer::Kind::Result, {"350"}, {}, 0});
    QString bare = tlsServer.root();
    bare.remove(QStringLiteral("https://")).chop(1);
    // Install.ini is rewritten here with a plain password, and both the service and the gateway
    // point at the same TLS server.
    mHome->write(QStringLiteral("Install.ini"), "[Service]\nHost=" + bare.toUtf8() + "\n[Gateway]\nHost=" +
                                                    bare.toUtf8() + "\nUser=tarvand\nPassword=p\nSender=1\n");
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(QSslCertificate(FakeWebServer::loopbackCertificate().toLatin1()));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const InstallSettings install = InstallSettings::load();
    SmsGateway gateway(GatewayAccount::fromInstall(install));
    const std::optional<ServiceFailure> failure = gateway.postAndWait({"09350000001", "text", 1});
    QString credit;
    try {
      LoginUserService service(install.serviceRoot);
      credit = service.Get(QStringLiteral("a@b.ir"), QStringLiteral("120045007800"));
    } catch (const Error &e) {
      credit = e.message();
    }
    // The default is restored before the checks, for the same early-return reason as in httpsHost.
    QSslConfiguration::setDefaultConfiguration(saved);
    // Bare host names must load without any recorded problem.
    QVERIFY(install.problems.isEmpty());
    QVERIFY2(!failure, qPrintable(failure ? failure->detail : QString()));
    QCOMPARE(credit, QStringLiteral("350"));
    // One request is the gateway post and the other is the SOAP Get call.
    QCOMPARE(tlsServer.requests().size(), 2);
  }

  // The gateway takes the post and closes the connection without answering:
  // a failure, and the message went out once (a second post is a second text
  // on the receiver's phone).
  void droppedPostSentOnce() {
    mServer->dropGatewayFor(QStringLiteral("09350000002"));
    SmsGateway gateway(GatewayAccount::fromInstall(InstallSettings::load()));
    const std::optional<ServiceFailure> failure = gateway.postAndWait({"09350000002", "text", 2});
    QVERIFY(failure);
    QCOMPARE(failure->kind, ServiceFailure::Kind::Transport);
    // Exactly one request: postAndWait must not repeat a post whose answer was lost.
    QCOMPARE(mServer->requests().size(), 1);
  }

  void transportFailure() {
    GatewayAccount account = GatewayAccount::fromInstall(InstallSettings::load());
    account.root = FakeWebServer::deadRoot();
    SmsGateway gateway(account);
    const std::optional<ServiceFailure> failure = gateway.postAndWait({"09350000001", "text", 1});
    QVERIFY(failure);
    QCOMPARE(failure->kind, ServiceFailure::Kind::Transport);
    // A transport failure's detail must not carry the account password.
    QVERIFY(!failure->detail.contains(account.password));
  }

  void sendUrl_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("url");
    // Each row shows that sendUrl appends webservice/rest/sms_send? to the root, adds a slash when
    // the root lacks one, and keeps any folder under the host.
    QTest::newRow("http") << "http://sms.example.ir/"
                          << "http://sms.example.ir/webservice/rest/sms_send?";
    QTest::newRow("https, no final slash") << "https://sms.example.ir"
                                           << "https://sms.example.ir/webservice/rest/sms_send?";
    QTest::newRow("under a folder") << "https://example.ir/gw/"
                                    << "https://example.ir/gw/webservice/rest/sms_send?";
  }
  void sendUrl() {
    QFETCH(QString, root);
    QFETCH(QString, url);
    QCOMPARE(SmsGateway::sendUrl(root).toString(QUrl::FullyEncoded), url);
  }

private:
  // Both are recreated by init for every test and released by cleanup.
  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<FakeWebServer> mServer;
};

QTEST_GUILESS_MAIN(SmsGatewayTest)
#include "sms_gateway_test.moc"
