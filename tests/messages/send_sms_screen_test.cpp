/*
 * Drives the send screen TSend_Sms over a fresh database holding four cheques, with a fake web
 * server standing in for the gateway and the login service. A settings screen built from the same
 * SmsMainFields goes with it. init() writes Install.ini pointing both hosts at the fake server,
 * fills the register and opens the datasets. It then builds the settings screen before the send
 * screen, which takes a pointer to it; cleanup() destroys them in reverse. Helpers read and tick
 * the list model, read back cheque statuses and SMS_Send rows, and run a send while answering its
 * closing message.
 */
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "messages/message_list_model.h"
#include "messages/message_rules.h"
#include "messages/send_sms_screen.h"
#include "messages/sms_settings_screen.h"
#include "platform/secret_box.h"
#include "tests/app/dialog_answer.h"
#include "tests/messages/fake_web_server.h"
#include "tests/test_support.h"
#include "text/solar_date_picker_widget.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

using namespace tarvand;
using tarvand::test::FakeWebServer;
using Answer = FakeWebServer::SoapAnswer;

namespace {

// The fields hold this in protected form, while the Update request must carry it in clear.
const QString kAccountPassword = QStringLiteral("120045007800");

// The register of the fixture. Today is 1405/09/25 (TARVAND_TODAY).
struct Row {
  const char *issued;     // Date_S_Cheek
  const char *chequeDate; // DateSodorCheek
  const char *payee;
};
// Today is 1405/09/25 and reminders go two days early. The first, third and fourth rows arrive
// 1405/09/29, 1405/10/03 and 1405/10/29. The second would arrive 1405/09/25, today, so it is
// refused.
const Row kRegister[] = {
    {"1405/09/25", "1405/10/01", "آرش"},   // six days ahead
    {"1405/09/25", "1405/09/27", "بابک"},  // the day after tomorrow: too late with two days
    {"1405/09/24", "1405/10/05", "پرويز"}, // written yesterday
    {"1405/09/20", "1405/11/01", "تينا"},
};

// Returns the first form field with that name, or an empty string if there is none.
QString field(const FakeWebServer::Request &r, const QString &name) {
  for (const auto &[n, v] : FakeWebServer::formFields(r.body))
    if (n == name) return v;
  return {};
}

// Keeps the requests whose target contains path, in the order received; this is how gateway posts
// and LoginUser.asmx calls are told apart.
QList<FakeWebServer::Request> posts(const FakeWebServer &s, const QByteArray &path) {
  QList<FakeWebServer::Request> out;
  for (const FakeWebServer::Request &r : s.requests())
    if (r.target.contains(path)) out << r;
  return out;
}

// TARVAND_SHOTS names a folder for pictures of the screens.
void keepShot(QWidget *window, const QString &name) {
  const QString shots = qEnvironmentVariable("TARVAND_SHOTS");
  if (!shots.isEmpty())
    QVERIFY(window->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
  // Every control stays reachable on an office laptop.
  QVERIFY(window->minimumSizeHint().width() <= 1366 && window->minimumSizeHint().height() <= 700);
}

} // namespace

class SendSmsScreenTest final : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<FakeWebServer> mServer;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  // Handed to both screens through fields(). All parts except days left are on, and reminders go
  // two days early at 11:30. Password is filled in init() with the protected form.
  bool ok_login = true;
  bool mcheck = true, dcheck = true, darcheck = true, babatcheck = true, daycheck = false;
  QString day = QStringLiteral("2"), hh = QStringLiteral("11"), mm = QStringLiteral("30");
  QString tell = QStringLiteral("09121234567"), Email = QStringLiteral("ali@tarvand.ir"), Password;
  std::unique_ptr<Tsms_setting> mSetting;
  std::unique_ptr<TSend_Sms> mSend;

  // A fresh copy of the current members on each call; init() passes one to each screen.
  SmsMainFields fields() {
    return {ok_login, mcheck, dcheck, darcheck, babatcheck, daycheck, day, hh, mm, tell, Email, Password};
  }

  QStringList listedPayees() {
    QStringList out;
    MessageListModel *list = mSend->list();
    // The model fetches rows lazily, so every batch is pulled in before counting. Column 6 holds
    // the payee, and the result is sorted so row order does not matter.
    while (list->canFetchMore({}))
      list->fetchMore({});
    for (int r = 0; r < list->rowCount(); ++r)
      out << list->index(r, 6).data().toString();
    out.sort();
    return out;
  }

  // Ticks column 0 of each already-fetched row whose payee is named; setData must accept the check
  // state.
  void tick(const QStringList &payees) {
    MessageListModel *list = mSend->list();
    for (int r = 0; r < list->rowCount(); ++r)
      if (payees.contains(list->index(r, 6).data().toString()))
        QVERIFY(list->setData(list->index(r, 0), Qt::Checked, Qt::CheckStateRole));
  }

  QString status(const QString &payee) {
    // Returns Chapshod of the first cheque with that payee, or an empty string if there is none.
    QSqlQuery q =
        mDm->Connection().query(QStringLiteral("select Chapshod from D_Pardakht where Darvajh = ?"), {payee});
    return q.next() ? q.value(0).toString() : QString();
  }

  QList<QStringList> logged() {
    QList<QStringList> rows;
    QSqlQuery q = mDm->Connection().query(QStringLiteral(
        "select Date_Send, Time_Send, Date_Res, Time_Res, Tell_Send, Tell_Res, Date_Check, Mtn, "
        "cost, Darvajh, ID_Payam from SMS_Send order by ID_sms"));
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < 11; ++i)
        row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      rows << row;
    }
    return rows;
  }

  // Runs the send with every ticked row, answering its closing message.
  QString send() {
    // Queued before sendsms() so the closing message is answered instead of blocking; the text it
    // showed is returned.
    test::answerNextDialog(QStringLiteral("OK"));
    mSend->sendsms();
    return test::lastDialogText();
  }

private Q_SLOTS:
  void init() {
    // 2026-12-16 is 1405/09/25; it is set for each test and unset in cleanup().
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<test::TempHome>();
    // Set before the secrets::protect calls below, so the protected passwords and the code under
    // test use this test's key file.
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(mHome->file(QStringLiteral("key"))));
    mServer = std::make_unique<FakeWebServer>();
    mServer->setServiceNamespace(mServer->root());
    // Update always succeeds, and Get answers 10.
    mServer->answer(QStringLiteral("Update"), {Answer::Kind::Result, {"1"}, {}, 0});
    mServer->answer(QStringLiteral("Get"), {Answer::Kind::Result, {"10"}, {}, 0});
    // Both the service and the gateway point at the fake server, and the gateway password is
    // stored in protected form.
    mHome->write(QStringLiteral("Install.ini"),
                 "[Service]\nHost=" + mServer->root().toUtf8() +
                     "\n[Gateway]\nHost=" + mServer->root().toUtf8() + "\nUser=tarvand\nPassword=" +
                     secrets::protect(QStringLiteral("gw-secret")).toUtf8() + "\nSender=98100020003000\n");
    Password = secrets::protect(kAccountPassword);

    const QString db = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(db);
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(db);
    // Every cheque starts unsent with the same bank, amount 1,500,000 and purpose; only the payee
    // and the two dates vary by row.
    for (const Row &r : kRegister)
      mDm->Connection().exec(
          QStringLiteral("insert into D_Pardakht (Bank, Mablagh, Mablagh_S, Darvajh, Babat, Chapshod, "
                         "Condition, DateSodorCheek, Date_S_Cheek) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          {QStringLiteral("ملت"), QStringLiteral("1500000"), QStringLiteral("1,500,000"),
           QString::fromUtf8(r.payee), QStringLiteral("خريد"), QStringLiteral("بدون ارسال"),
           QStringLiteral("مشخص نشده"), QString::fromLatin1(r.chequeDate), QString::fromLatin1(r.issued)});
    // Opened after the inserts, so the datasets hold all four rows.
    mDm->openDatasets();

    mSettings = Settings();
    mSetting = std::make_unique<Tsms_setting>(fields(), mSettings);
    // The send screen keeps a raw pointer to the settings screen, so cleanup() resets the send
    // screen first.
    mSend = std::make_unique<TSend_Sms>(*mDm, fields(), mSetting.get());
    mSend->show();
    QApplication::setActiveWindow(mSend.get());
    QVERIFY(QTest::qWaitForWindowActive(mSend.get()));
  }
  void cleanup() {
    mSend.reset();
    mSetting.reset();
    mDm.reset();
    mServer.reset();
    mHome.reset();
    qunsetenv("TARVAND_KEY_FILE");
    qunsetenv("TARVAND_TODAY");
  }

  // Each selection lists the cheques it names.
  void selections_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("payees");
    // today, yesterday and issued filter on the issue date; range filters on the cheque date. The
    // expected payees are sorted before comparing.
    QTest::newRow("written today") << "today"
                                   << ""
                                   << "" << QStringList{"آرش", "بابک"};
    QTest::newRow("written yesterday") << "yesterday"
                                       << ""
                                       << "" << QStringList{"پرويز"};
    QTest::newRow("written on a day") << "issued"
                                      << "1405/09/20"
                                      << "" << QStringList{"تينا"};
    // A blank issue date selects nothing, not everything.
    QTest::newRow("issue date left blank") << "issued"
                                           << "    /  /  "
                                           << "" << QStringList{};
    // Both bounds are inclusive: 1405/10/01 and 1405/10/05 match, 1405/11/01 does not. A blank
    // mask on either side leaves that side open.
    QTest::newRow("cheque dates in a month") << "range"
                                             << "1405/10/01"
                                             << "1405/10/30" << QStringList{"آرش", "پرويز"};
    QTest::newRow("cheque dates from a day") << "range"
                                             << "1405/10/05"
                                             << "    /  /  " << QStringList{"تينا", "پرويز"};
    QTest::newRow("cheque dates up to a day") << "range"
                                              << "    /  /  "
                                              << "1405/09/30" << QStringList{"بابک"};
    QTest::newRow("no bounds") << "range"
                               << "    /  /  "
                               << "    /  /  " << QStringList{"آرش", "بابک", "تينا", "پرويز"};
  }
  void selections() {
    QFETCH(QString, how);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, payees);
    // Each way of selecting has its own button, and the date fields are filled before the click
    // that reads them.
    if (how == QLatin1String("today")) {
      mSend->findChild<QPushButton *>(QStringLiteral("sBitBtn1"))->click();
    } else if (how == QLatin1String("yesterday")) {
      mSend->findChild<QPushButton *>(QStringLiteral("sBitBtn2"))->click();
    } else if (how == QLatin1String("issued")) {
      mSend->issueDate()->setText(first);
      mSend->findChild<QToolButton *>(QStringLiteral("sSpeedButton1"))->click();
    } else {
      mSend->fromDate()->setText(first);
      mSend->toDate()->setText(second);
      mSend->findChild<QToolButton *>(QStringLiteral("sSpeedButton2"))->click();
    }
    payees.sort();
    QCOMPARE(listedPayees(), payees);
  }

  // Three ticked, one too late: two posts, two logged rows with every
  // column, two cheques marked, and Update told 4 units once.
  void sendRun() {
    mSend->searchByChequeDate();
    // The second row is due 1405/09/27, so with two days it would arrive today and is refused;
    // only two posts go out.
    tick({"آرش", "بابک", "پرويز"});
    QCOMPARE(send(), QStringLiteral("اطلاعات با موفقيت ارسال شد"));

    const QStringList lines = mSend->log()->toPlainText().split(QLatin1Char('\n'));
    // One log line per ticked cheque, the refused one included, in list order.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("پيامک  (1) : { 1,500,000 --- 1405/10/01 --- آرش")));
    QVERIFY(lines[0].endsWith(QStringLiteral(" ارسال شد ")));
    QVERIFY(lines[1].startsWith(QStringLiteral("پيامک  (2) : { 1,500,000 --- 1405/09/27 --- بابک")));
    QVERIFY(lines[1].endsWith(QStringLiteral("اين پيام ارسال نشد تاريخ چک شود")));
    QVERIFY(lines[2].endsWith(QStringLiteral(" ارسال شد ")));

    const QList<FakeWebServer::Request> gateway = posts(*mServer, "sms_send");
    QCOMPARE(gateway.size(), 2);
    QCOMPARE(field(gateway[0], "receiver_number"), QStringLiteral("09121234567"));
    QCOMPARE(field(gateway[0], "sender_number"), QStringLiteral("98100020003000"));
    // 1405/09/29 11:30 in Tehran (UTC+03:30) is 2026-12-20 08:00 UTC.
    QCOMPARE(field(gateway[0], "date"), QStringLiteral("1797753600"));

    const QList<QStringList> rows = logged();
    QCOMPARE(rows.size(), 2);
    // Time_Send is compared with the system locale's short form of today's Gregorian date, so the
    // expected value follows the machine's locale.
    const QString sendDate = QLocale::system().toString(QDate(2026, 12, 16), QLocale::ShortFormat);
    QCOMPARE(rows[0],
             (QStringList{"1405/09/25", sendDate, "1405/09/29", "11:30", "98100020003000", "09121234567",
                          "1405/10/01", field(gateway[0], "note_arr[]"), "1,500,000", "آرش", "<null>"}));
    // 1405/10/05 less two days.
    QCOMPARE(rows[1][2], QStringLiteral("1405/10/03"));
    QCOMPARE(rows[1][9], QStringLiteral("پرويز"));
    // Days left is off in fields(), so the text stops at the purpose line.
    QCOMPARE(field(gateway[0], "note_arr[]"),
             QStringLiteral(
                 "اطلاعات چک\r\nمبلغ  : 1,500,000\r\nتاريخ  : 1405/10/01\r\nدروجه  : آرش\r\nبابت  : خريد"));

    QCOMPARE(status(QStringLiteral("آرش")), QStringLiteral("ارسال شد"));
    QCOMPARE(status(QStringLiteral("بابک")), QStringLiteral("بدون ارسال"));
    QCOMPARE(status(QStringLiteral("پرويز")), QStringLiteral("ارسال شد"));

    const QList<FakeWebServer::Request> updates = posts(*mServer, "LoginUser.asmx");
    QCOMPARE(updates.size(), 1);
    QVERIFY(updates[0].body.contains("<new_sms_count>4</new_sms_count>"));
    // The account password travels in clear although the fields hold it in protected form.
    QVERIFY(updates[0].body.contains("<password>120045007800</password>"));
    QVERIFY(!mSend->progress()->isVisible());
    QVERIFY(mSend->sendButton()->isEnabled());
    // The arrival time is filled later by a timer, hence the retrying check.
    QTRY_VERIFY(!mSend->arrivalTime()->text().isEmpty());
    keepShot(mSend.get(), QStringLiteral("sms-send"));
  }

  // The gateway refusing one cheque: its line says so, it is neither logged
  // nor marked, the others go, the closing word counts both, and only the
  // accepted messages' units are reported. Refusing all is an error with an
  // Update of 0 units.
  void gatewayRefuses_data() {
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("units");
    QTest::newRow("one of three") << QStringList{"پرويز"}
                                  << QStringLiteral("2 پيامک به مخابرات تحويل شد و 1 پيامک ارسال نشد") << "4";
    QTest::newRow("all three") << QStringList{"آرش", "پرويز", "تينا"}
                               << QStringLiteral("هيچ پيامکي ارسال نشد: مخابرات 3 پيامک را نپذيرفت") << "0";
  }
  void gatewayRefuses() {
    QFETCH(QStringList, refused);
    QFETCH(QString, shown);
    QFETCH(QString, units);
    mSend->searchByChequeDate();
    // All three are early enough, so every missing post is a refusal.
    tick({"آرش", "پرويز", "تينا"});
    const QMap<QString, QString> dates{{QStringLiteral("آرش"), QStringLiteral("1405/10/01")},
                                       {QStringLiteral("پرويز"), QStringLiteral("1405/10/05")},
                                       {QStringLiteral("تينا"), QStringLiteral("1405/11/01")}};
    MessageParts parts;
    // Refusals are keyed on the exact message text, so it is built with the same amount, purpose,
    // days left and default parts as the posted text.
    for (const QString &payee : refused)
      mServer->failGatewayFor(mtn_olgo(parts, QStringLiteral("1,500,000"), dates.value(payee), payee,
                                       QStringLiteral("خريد"), QStringLiteral("2")));
    QVERIFY2(send().startsWith(shown), qPrintable(test::lastDialogText()));
    const QStringList lines = mSend->log()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    for (const QString &payee : dates.keys()) {
      const bool no = refused.contains(payee);
      const QString line = lines.filter(payee).value(0);
      QVERIFY2(
          line.endsWith(no ? QStringLiteral("ارسال به مخابرات انجام نشد") : QStringLiteral(" ارسال شد ")),
          qPrintable(line));
      QCOMPARE(status(payee), no ? QStringLiteral("بدون ارسال") : QStringLiteral("ارسال شد"));
    }
    // Refused messages are not logged.
    QCOMPARE(logged().size(), 3 - refused.size());
    const QList<FakeWebServer::Request> updates = posts(*mServer, "LoginUser.asmx");
    // Update is posted once even when nothing went out, then with 0 units.
    QCOMPARE(updates.size(), 1);
    QVERIFY2(updates[0].body.contains("<new_sms_count>" + units.toLatin1() + "</new_sms_count>"),
             updates[0].body.constData());
  }

  // A database that refuses the log row: its own text is shown, the run
  // stops, and only what the gateway took is counted.
  void storeFails() {
    mSend->searchByChequeDate();
    tick({"آرش", "پرويز"});
    // The send log dataset is closed and its table dropped, so storing fails after the first
    // gateway post.
    mDm->ADOSend_Sms()->close();
    mDm->Connection().exec(QStringLiteral("drop table SMS_Send"));
    const QString shown = send();
    QVERIFY2(shown.contains(QStringLiteral("SMS_Send")), qPrintable(shown));
    // The first cheque is posted, storing it fails and the run stops. The second cheque is never
    // posted and the first is not marked, yet the Update still reports its 2 units.
    QCOMPARE(posts(*mServer, "sms_send").size(), 1);
    QCOMPARE(status(QStringLiteral("آرش")), QStringLiteral("بدون ارسال"));
    const QList<FakeWebServer::Request> updates = posts(*mServer, "LoginUser.asmx");
    QCOMPARE(updates.size(), 1);
    QVERIFY(updates[0].body.contains("<new_sms_count>2</new_sms_count>"));
  }

  void nothingTicked() {
    mSend->searchByChequeDate();
    // With nothing ticked there is no request at all, not even an Update.
    QCOMPARE(send(), QStringLiteral("هيچ اطلاعات براي ارسال انتخاب نشده است"));
    QCOMPARE(mServer->requests().size(), 0);
    QVERIFY(!mSend->progress()->isVisible());
  }

  // A second after showing, the strip tells when, where and how early.
  void statusStrip() {
    QCOMPARE(mSend->log()->toPlainText(), QStringLiteral("اطلاعات ارسالي"));
    // The strip shows minutes first; QTRY waits for the delayed fill.
    QTRY_COMPARE(mSend->arrivalTime()->text(), QStringLiteral("30 : 11"));
    QCOMPARE(mSend->receivingLine()->text(), QStringLiteral("09121234567"));
    QCOMPARE(mSend->arrivalDay()->text(), QStringLiteral("2 روز قبل از موعد "));
    // The issue date starts as the blank input mask.
    QCOMPARE(mSend->issueDate()->text(), QStringLiteral("    /  /  "));
  }
};

int main(int argc, char **argv) {
  // Created before QApplication and kept for the whole run.
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // A fixed 96 DPI keeps the size check in keepShot independent of the machine's display.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  SendSmsScreenTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "send_sms_screen_test.moc"
