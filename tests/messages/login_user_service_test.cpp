/*
 * Exercises LoginUserService against a fresh FakeWebServer per test, whose SOAP namespace is set
 * to its own root URL. The tests check the wire shape of each operation and how Active_Panel
 * results are classified. They also check how each failure kind surfaces, that Get returns the
 * credit text unchanged and throws otherwise, and that a dropped call is not repeated. Others
 * confirm the service works over https and with a root lacking its trailing slash. readRequest
 * pulls the operation element and its children out of the recorded request body for comparison.
 */
#include "messages/login_user_service.h"
#include "tests/messages/fake_web_server.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>
#include <QXmlStreamReader>

using namespace tarvand;
using tarvand::test::FakeWebServer;
using Answer = FakeWebServer::SoapAnswer;

// Registers SoapAnswer with the meta-type system so QTest data columns can hold it.
Q_DECLARE_METATYPE(FakeWebServer::SoapAnswer)

namespace {

const QString kEmail = QStringLiteral("user.name@mail.example.ir");
const QString kPassword = QStringLiteral("120045007800");

// A plain result with no fault text and no delay.
Answer result(const QStringList &values) {
  return {Answer::Kind::Result, values, {}, 0};
}

// The operation element of a request: its name, namespace and children.
struct Sent {
  QString operation, ns;
  QList<QPair<QString, QString>> children;
};

// Counts element depth: Envelope is 1, Body 2, the operation 3 and its arguments 4.
// readElementText consumes a child through its end tag, so that EndElement is never seen and depth
// is stepped back by hand.
Sent readRequest(const QByteArray &body) {
  Sent s;
  QXmlStreamReader xml(body);
  int depth = 0;
  while (!xml.atEnd()) {
    const auto t = xml.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 3) {
        s.operation = xml.name().toString();
        s.ns = xml.namespaceUri().toString();
      } else if (depth == 4) {
        s.children.append({xml.name().toString(), xml.readElementText()});
        --depth;
      }
    } else if (t == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  return s;
}

} // namespace

class LoginUserServiceTest final : public QObject {
  Q_OBJECT
private slots:
  void init() {
    mServer = std::make_unique<FakeWebServer>();
    mServer->setServiceNamespace(mServer->root());
  }
  void cleanup() { mServer.reset(); }

  // Every call: one POST to LoginUser.asmx, its SOAP action, the operation
  // element in the site's namespace and the arguments in order.
  void requestShape_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("Active_Panel") << "Active_Panel" << QStringList{"email", "password"}
                                  << QStringList{kEmail, kPassword};
    QTest::newRow("Get") << "Get" << QStringList{"email", "password"} << QStringList{kEmail, kPassword};
    QTest::newRow("Update") << "Update" << QStringList{"email", "password", "new_sms_count"}
                            << QStringList{kEmail, kPassword, "4"};
    QTest::newRow("info_velmira") << "info_velmira" << QStringList{"ver"} << QStringList{"1"};
  }
  void requestShape() {
    QFETCH(QString, operation);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    // Any answer will do; only the request the call produced is inspected.
    mServer->answer(operation, result({QStringLiteral("0")}));
    LoginUserService service(mServer->root());
    if (operation == QLatin1String("Active_Panel"))
      service.Active_Panel(kEmail, kPassword);
    else if (operation == QLatin1String("Get"))
      service.Get(kEmail, kPassword);
    else if (operation == QLatin1String("Update"))
      service.Update(kEmail, kPassword, 4);
    else
      service.info_velmira();

    QCOMPARE(mServer->requests().size(), 1);
    const FakeWebServer::Request &r = mServer->requests().first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.target, QByteArray("/LoginUser.asmx"));
    // The SOAP action must arrive wrapped in double quotes.
    QCOMPARE(r.headers.value("soapaction"), ('"' + mServer->root() + operation + '"').toUtf8());
    QCOMPARE(r.headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
    const Sent sent = readRequest(r.body);
    QCOMPARE(sent.operation, operation);
    QCOMPARE(sent.ns, mServer->root());
    QCOMPARE(sent.children.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
      QCOMPARE(sent.children[i].first, names[i]);
      QCOMPARE(sent.children[i].second, values[i]);
    }
  }

  // The login's account check: the three known answers, other text, and
  // each way the call can fail.
  void activePanel_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("outcome"); // known, unknown, or the failure kind
    QTest::newRow("0") << result({"0"}) << 30000 << "known";
    QTest::newRow("1") << result({"1"}) << 30000 << "known";
    QTest::newRow("2") << result({"2"}) << 30000 << "known";
    QTest::newRow("3") << result({"3"}) << 30000 << "unknown";
    QTest::newRow("empty") << result({""}) << 30000 << "unknown";
    QTest::newRow("text") << result({"not found"}) << 30000 << "unknown";
    // A leading blank makes the value unknown, so isKnownAccount compares without trimming.
    QTest::newRow("padded 1") << result({" 1"}) << 30000 << "unknown";
    QTest::newRow("fault") << Answer{Answer::Kind::Fault, {}, "Server was unable to process request.", 0}
                           << 30000 << "fault";
    QTest::newRow("HTTP error") << Answer{Answer::Kind::HttpError, {}, "Service Unavailable", 0} << 30000
                                << "http";
    QTest::newRow("connection dropped") << Answer{Answer::Kind::Drop, {}, {}, 0} << 30000 << "transport";
    // The server waits 3000 ms but the client gives up after 200 ms, so the timeout itself must
    // read as a transport failure.
    QTest::newRow("no answer in time") << Answer{Answer::Kind::Result, {"0"}, {}, 3000} << 200 << "transport";
  }
  void activePanel() {
    QFETCH(Answer, answer);
    QFETCH(int, timeoutMs);
    QFETCH(QString, outcome);
    mServer->answer(QStringLiteral("Active_Panel"), answer);
    LoginUserService service(mServer->root());
    service.setTimeout(timeoutMs);
    std::optional<QStringList> values;
    std::optional<ServiceFailure> failure;
    service.Active_Panel(
        kEmail, kPassword, [&](const QStringList &v) { values = v; },
        [&](const ServiceFailure &f) { failure = f; });
    QTRY_VERIFY_WITH_TIMEOUT(values || failure, 10000);
    if (values) {
      QCOMPARE(LoginUserService::isKnownAccount(values->value(0)) ? "known" : "unknown", outcome);
      return;
    }
    // Indexed by the enum's integer value, so this order must follow the declaration order of
    // ServiceFailure::Kind.
    const char *kinds[] = {"transport", "http", "fault", "reply"};
    QCOMPARE(QString::fromLatin1(kinds[int(failure->kind)]), outcome);
    // What a failure says never carries the call's arguments.
    QVERIFY(!failure->detail.contains(kPassword));
    QVERIFY(!failure->detail.contains(kEmail));
  }

  // A synchronous call to a port with no listener must throw rather than return, and its message
  // must leave out the password.
  void serviceGone() {
    LoginUserService service(FakeWebServer::deadRoot());
    try {
      service.Active_Panel(kEmail, kPassword);
      QFAIL("a call to a closed port answered");
    } catch (const Error &e) {
      QVERIFY(!e.message().contains(kPassword));
    }
  }

  // Get: the credit text comes back unchanged; a failure and a fault throw.
  void get_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("credit"); // empty: the call throws
    QTest::newRow("credit") << result({QStringLiteral("اعتبار : 12,500 ريال")})
                            << QStringLiteral("اعتبار : 12,500 ريال");
    // Leading and trailing blanks survive, so Get does no trimming.
    QTest::newRow("blanks kept") << result({"  350 "}) << "  350 ";
    QTest::newRow("HTTP error") << Answer{Answer::Kind::HttpError, {}, "down", 0} << "";
    QTest::newRow("fault") << Answer{Answer::Kind::Fault, {}, "Object reference not set", 0} << "";
    QTest::newRow("dropped") << Answer{Answer::Kind::Drop, {}, {}, 0} << "";
  }
  void get() {
    QFETCH(Answer, answer);
    QFETCH(QString, credit);
    mServer->answer(QStringLiteral("Get"), answer);
    LoginUserService service(mServer->root());
    bool threw = false;
    QString got;
    try {
      got = service.Get(kEmail, kPassword);
    } catch (const Error &e) {
      threw = true;
      // For a fault, the exception carries the fault string the server sent.
      if (answer.kind == Answer::Kind::Fault) QVERIFY(e.message().contains(answer.text));
    }
    // An empty expected credit marks the rows that must throw; no successful row returns empty
    // text.
    QCOMPARE(threw, credit.isEmpty());
    QCOMPARE(got, credit);
  }

  // After a send run with three ticked cheques, one too late: one call, 4 units.
  void updateOnce() {
    mServer->answer(QStringLiteral("Update"), result({"ok"}));
    LoginUserService service(mServer->root());
    service.Update(kEmail, kPassword, 4);
    QCOMPARE(mServer->requests().size(), 1);
    const Sent sent = readRequest(mServer->requests().first().body);
    QCOMPARE(sent.children.value(2).first, QStringLiteral("new_sms_count"));
    QCOMPARE(sent.children.value(2).second, QStringLiteral("4"));
  }

  // The server takes the request and closes the connection without a word:
  // a transport failure, and the call went out once (a second Update would
  // count the units twice).
  void droppedCallSentOnce_data() {
    QTest::addColumn<QString>("operation");
    for (const char *operation : {"Active_Panel", "Get", "Update", "info_velmira"})
      QTest::newRow(operation) << QString::fromLatin1(operation);
  }
  void droppedCallSentOnce() {
    QFETCH(QString, operation);
    mServer->answer(operation, {Answer::Kind::Drop, {}, {}, 0});
    LoginUserService service(mServer->root());
    std::optional<ServiceFailure> failure;
    bool answered = false;
    // Uses the generic call with one argument, so the drop behaviour is checked below the typed
    // wrappers.
    service.call(
        operation, {{QStringLiteral("email"), kEmail}}, [&](const QStringList &) { answered = true; },
        [&](const ServiceFailure &f) { failure = f; });
    QTRY_VERIFY_WITH_TIMEOUT(answered || failure, 10000);
    QVERIFY(failure);
    QCOMPARE(failure->kind, ServiceFailure::Kind::Transport);
    // The server records a request before answering, so a count of one shows the dropped call was
    // not retried.
    QCOMPARE(mServer->requests().size(), 1);
  }

  void infoVelmiraList() {
    mServer->answer(QStringLiteral("info_velmira"),
                    result({"2.6.4.0", "https://www.example.ir/download", "1357", "extra"}));
    LoginUserService service(mServer->root());
    // Four values come back as four string elements and must be returned in order, the fourth
    // included, so extra entries are kept.
    QCOMPARE(service.info_velmira(),
             (QStringList{"2.6.4.0", "https://www.example.ir/download", "1357", "extra"}));
  }

  // A root without its final "/" is the same site.
  void rootWithoutSlash() {
    mServer->answer(QStringLiteral("Get"), result({"7"}));
    QString root = mServer->root();
    // The server's namespace keeps its slash, so the action only matches if the service puts the
    // separator back.
    root.chop(1);
    LoginUserService service(root);
    QCOMPARE(service.Get(kEmail, kPassword), QStringLiteral("7"));
  }

  // The service over https (the loopback certificate trusted for this test).
  void httpsHost() {
    FakeWebServer tlsServer(true);
    tlsServer.setServiceNamespace(tlsServer.root());
    tlsServer.answer(QStringLiteral("Get"), result({"350"}));
    // The default configuration is process-wide; it is saved and restored before the comparison so
    // later tests do not inherit trust in the loopback certificate.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(QSslCertificate(FakeWebServer::loopbackCertificate().toLatin1()));
    QSslConfiguration::setDefaultConfiguration(trusting);
    LoginUserService service(tlsServer.root());
    QString credit;
    // Catching turns an exception into the compared text, so the restore below always runs and a
    // failure shows the error message.
    try {
      credit = service.Get(kEmail, kPassword);
    } catch (const Error &e) {
      credit = e.message();
    }
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(credit, QStringLiteral("350"));
  }

private:
  // Recreated in init and destroyed in cleanup, giving each test its own port and an empty request
  // list.
  std::unique_ptr<FakeWebServer> mServer;
};

// The guiless main supplies the event loop that QTRY_VERIFY and the asynchronous calls depend on.
QTEST_GUILESS_MAIN(LoginUserServiceTest)
#include "login_user_service_test.moc"
