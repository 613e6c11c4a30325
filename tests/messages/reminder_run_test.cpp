/*
 * Runs runReminders against a fake web server that stands in for both the SMS gateway and the
 * login service. The cheques are three ticked ones, today is fixed at 1403/12/27, and reminders go
 * two days early at 11:30. The run posts one gateway request per early-enough cheque, passes each
 * accepted message to a store callback, and returns per-cheque outcomes with log lines, accepted
 * and refused counts, units and any store error. reportUnits posts those units to the service as a
 * separate call, and summaryOf turns a result into the closing word. init() gives each test a
 * fresh server.
 */
#include "messages/login_user_service.h"
#include "messages/message_rules.h"
#include "messages/reminder_run.h"
#include "messages/sms_gateway.h"
#include "tests/messages/fake_web_server.h"

#include <QTest>
#include <algorithm>

using namespace tarvand;
using tarvand::test::FakeWebServer;

namespace {

SolarDate today() {
  return *solar::parse(QStringLiteral("1403/12/27"));
}

ReminderSettings settings() {
  ReminderSettings s;
  // Days before the due date; with today 1403/12/27, a cheque due 1403/12/29 would arrive today
  // and is refused.
  s.day = 2;
  s.hh = 11;
  s.mm = 30;
  s.tell = QStringLiteral("09121234567");
  return s;
}

// Three ticked cheques; the one due the day after tomorrow is too late.
QList<ChequeForReminder> threeTicked() {
  return {
      {QStringLiteral("1404/01/10"), QStringLiteral("1,000"), QStringLiteral("اول"), QStringLiteral("الف")},
      {QStringLiteral("1403/12/29"), QStringLiteral("2,000"), QStringLiteral("دوم"), QStringLiteral("ب")},
      {QStringLiteral("1404/01/05"), QStringLiteral("3,000"), QStringLiteral("سوم"), QStringLiteral("پ")}};
}

QString gatewayField(const FakeWebServer::Request &r, const QString &name) {
  // Returns the first form field with that name, or an empty string if there is none.
  for (const auto &[n, v] : FakeWebServer::formFields(r.body))
    if (n == name) return v;
  return {};
}

} // namespace

class ReminderRunTest final : public QObject {
  Q_OBJECT
private slots:
  void init() {
    mServer = std::make_unique<FakeWebServer>();
    // The server's own root serves as the SOAP service namespace.
    mServer->setServiceNamespace(mServer->root());
    // Every Update call gets result 1.
    mServer->answer(QStringLiteral("Update"), {FakeWebServer::SoapAnswer::Kind::Result, {"1"}, {}, 0});
  }
  void cleanup() { mServer.reset(); }

  // Log lines, the posts the gateway saw, what was stored, and one Update
  // with 4 units.
  void oneTooLate() {
    SmsGateway gateway({mServer->root(), "u", "p", "98100020003000"});
    QStringList stored;
    const ReminderRunResult r = runReminders(threeTicked(), settings(), today(), gateway,
                                             [&](const ChequeForReminder &c, const ReminderOutcome &o) {
                                               stored
                                                   << c.date + QLatin1Char(' ') + solar::toText(*o.arrival);
                                             });
    // Every cheque gets an outcome, the too-late one included, and log lines are numbered by
    // position from 1 to 3.
    QCOMPARE(r.outcomes.size(), 3);
    QCOMPARE(r.outcomes[0].logLine,
             QStringLiteral("پيامک  (1) : { 1,000 --- 1404/01/10 --- اول ---  }  ارسال شد "));
    QCOMPARE(
        r.outcomes[1].logLine,
        QStringLiteral("پيامک  (2) : { 2,000 --- 1403/12/29 --- دوم ---  } اين پيام ارسال نشد تاريخ چک شود"));
    QCOMPARE(r.outcomes[2].logLine,
             QStringLiteral("پيامک  (3) : { 3,000 --- 1404/01/05 --- سوم ---  }  ارسال شد "));
    // Only the two sent cheques reach the store: 1404/01/10 and 1404/01/05 less two days give
    // 1404/01/08 and 1404/01/03.
    QCOMPARE(stored, (QStringList{"1404/01/10 1404/01/08", "1404/01/05 1404/01/03"}));
    // Two units per accepted message: 2 × 2 = 4.
    QCOMPARE(r.units, 4);
    // runReminders posts only to the gateway; the Update comes from reportUnits below as the third
    // request.
    QCOMPARE(mServer->requests().size(), 2);
    // 1404/01/08 11:30 in Tehran is 2025-03-28 08:00 UTC.
    QCOMPARE(gatewayField(mServer->requests()[0], "date"), QStringLiteral("1743148800"));
    QCOMPARE(gatewayField(mServer->requests()[0], "receiver_number"), QStringLiteral("09121234567"));

    LoginUserService service(mServer->root());
    reportUnits(service, "a@b.ir", "120045007800", r.units);
    QCOMPARE(mServer->requests().size(), 3);
    QVERIFY(mServer->requests()[2].body.contains("<new_sms_count>4</new_sms_count>"));
  }

  // The gateway refuses some of three posts: their lines say the hand-over
  // failed, they are not stored, only accepted messages are counted, and the
  // closing word tells how many went and how many did not; with none
  // accepted it is an error.
  void gatewayRefusals_data() {
    QTest::addColumn<QStringList>("refusedPayees");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<bool>("failure");
    QTest::addColumn<QString>("summary");
    QTest::newRow("none refused") << QStringList{} << 3 << false
                                  << QStringLiteral("اطلاعات با موفقيت ارسال شد");
    QTest::newRow("one refused") << QStringList{"دوم"} << 2 << false
                                 << QStringLiteral("2 پيامک به مخابرات تحويل شد و 1 پيامک ارسال نشد");
    QTest::newRow("all refused") << QStringList{"اول", "دوم", "سوم"} << 0 << true
                                 << QStringLiteral("هيچ پيامکي ارسال نشد: مخابرات 3 پيامک را نپذيرفت");
  }
  void gatewayRefusals() {
    QFETCH(QStringList, refusedPayees);
    QFETCH(int, accepted);
    QFETCH(bool, failure);
    QFETCH(QString, summary);
    QList<ChequeForReminder> cheques = threeTicked();
    // Moved from 1403/12/29 to 1404/01/06 so all three cheques are early enough, and any missing
    // post is a refusal.
    cheques[1].date = QStringLiteral("1404/01/06");
    MessageParts parts;
    for (const ChequeForReminder &c : std::as_const(cheques))
      if (refusedPayees.contains(c.payee))
        mServer->failGatewayFor(mtn_olgo(parts, c.amount, c.date, c.payee, c.purpose, QStringLiteral("2")));
    SmsGateway gateway({mServer->root(), "u", "p", "98100020003000"});
    QStringList stored;
    const ReminderRunResult r =
        runReminders(cheques, settings(), today(), gateway,
                     [&](const ChequeForReminder &c, const ReminderOutcome &) { stored << c.payee; });
    QCOMPARE(r.outcomes.size(), 3);
    for (const ReminderOutcome &o : r.outcomes) {
      // Each log line contains the payee, which tells refused lines from sent ones.
      const bool refused = std::any_of(refusedPayees.cbegin(), refusedPayees.cend(),
                                       [&](const QString &p) { return o.logLine.contains(p); });
      QCOMPARE(o.kind, refused ? ReminderOutcome::Kind::GatewayFailed : ReminderOutcome::Kind::Sent);
      QVERIFY2(o.logLine.endsWith(refused ? QStringLiteral("ارسال به مخابرات انجام نشد")
                                          : QStringLiteral(" ارسال شد ")),
               qPrintable(o.logLine));
    }
    QCOMPARE(stored.size(), accepted);
    for (const QString &p : refusedPayees)
      QVERIFY(!stored.contains(p));
    QCOMPARE(r.accepted, accepted);
    QCOMPARE(r.refused, int(refusedPayees.size()));
    // Refused messages cost no units; only accepted ones count, at 2 each.
    QCOMPARE(r.units, 2 * accepted);
    const RunSummary word = summaryOf(r);
    QCOMPARE(word.failure, failure);
    // Only the start is compared, since the closing word may carry more after the counts.
    QVERIFY2(word.text.startsWith(summary), qPrintable(word.text));
  }

  // Storing fails at the second sent message: the run stops there with the
  // database's text, and counts only what reached the gateway.
  void storeFails() {
    SmsGateway gateway({mServer->root(), "u", "p", "98100020003000"});
    QList<ChequeForReminder> cheques = threeTicked();
    cheques[1].date = QStringLiteral("1404/01/06");
    int calls = 0;
    const ReminderRunResult r = runReminders(cheques, settings(), today(), gateway,
                                             [&](const ChequeForReminder &, const ReminderOutcome &) {
                                               // The second store call throws after the second
                                               // gateway post has already been made.
                                               if (++calls == 2)
                                                 throw Error(QStringLiteral("disk I/O error"));
                                             });
    QCOMPARE(r.storeError.value_or(QString()), QStringLiteral("disk I/O error"));
    // The run stops at the failing cheque: two outcomes, two posts, and the third cheque is never
    // posted, while both posted messages still count for 4 units.
    QCOMPARE(r.outcomes.size(), 2);
    QCOMPARE(mServer->requests().size(), 2);
    QCOMPARE(r.units, 4);
  }

private:
  std::unique_ptr<FakeWebServer> mServer;
};

QTEST_GUILESS_MAIN(ReminderRunTest)
#include "reminder_run_test.moc"
