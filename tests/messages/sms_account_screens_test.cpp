/*
 * Tests the SMS account login window (Tsms_login) and settings window (Tsms_setting) against
 * FakeWebServer, a local SOAP server whose answer per operation each test sets. init writes an
 * Install.ini that points the service at that server with the account password protected, and
 * points TARVAND_KEY_FILE into a temporary home. The test class holds the main window's SMS state
 * (ok_login, the check flags, day, hh, mm, tell, Email, Password); fields() hands it to both
 * windows, and tests read those members after acting to see what the windows passed back. Internet
 * probes are replaced by lambdas, so only the fake server is ever reached.
 */
#include "data/ini_file.h"
#include "data/settings.h"
#include "messages/sms_login_screen.h"
#include "messages/sms_settings_screen.h"
#include "platform/secret_box.h"
#include "tests/app/dialog_answer.h"
#include "tests/messages/fake_web_server.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <atomic>
#include <memory>

using namespace tarvand;
using tarvand::test::FakeWebServer;
using Answer = FakeWebServer::SoapAnswer;

// Registers Answer so it can be a QTest data column.
Q_DECLARE_METATYPE(FakeWebServer::SoapAnswer)

namespace {

// The tests check that this value reaches the main window's fields and Config.ini only in
// protected form, and appears plainly in the login's SOAP body and the password fields.
const QString kAccountPassword = QStringLiteral("120045007800");

// Types `text` into `field` one key at a time ("\b" is backspace), as a
// clerk would, so that the field's own rule sees every key.
void typeKeys(QWidget *field, const QString &text) {
  // Sends only key presses, no releases; backspace carries no text and every other character
  // travels as text with Key_unknown, so the field's filter judges the character itself.
  for (const QChar c : text) {
    const bool back = c == QLatin1Char('\b');
    QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                    back ? QString() : QString(c));
    // sendEvent delivers at once to the field, whatever has focus.
    QApplication::sendEvent(field, &press);
  }
}

// Counts recorded requests whose soapaction header contains operation; the header is looked up
// under its lowercase name.
int callsOf(const FakeWebServer &server, const QByteArray &operation) {
  int n = 0;
  for (const FakeWebServer::Request &r : server.requests())
    if (r.headers.value("soapaction").contains(operation)) ++n;
  return n;
}

// TARVAND_SHOTS names a folder for pictures of the screens.
void keepShot(QWidget *window, const QString &name) {
  // Saves a picture only when the variable is set; the size check below always runs.
  const QString shots = qEnvironmentVariable("TARVAND_SHOTS");
  if (!shots.isEmpty())
    QVERIFY(window->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
  // Every control stays reachable on an office laptop.
  QVERIFY(window->minimumSizeHint().width() <= 1366 && window->minimumSizeHint().height() <= 700);
}

} // namespace

class SmsAccountScreensTest final : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<FakeWebServer> mServer;
  // Handed to the settings window, which reads [sms] from it at construction and writes back
  // through storeSettings.
  Settings mSettings;
  // The main window's SMS state; the windows write back into these members, which is how the tests
  // see what was handed over.
  bool ok_login = false;
  bool mcheck = false, dcheck = false, darcheck = false, babatcheck = false, daycheck = false;
  QString day, hh, mm, tell, Email, Password;
  std::unique_ptr<Tsms_setting> mSetting;
  std::unique_ptr<Tsms_login> mLogin;

  // Built afresh on each makeScreens call from the members as they are then.
  SmsMainFields fields() {
    return {ok_login, mcheck, dcheck, darcheck, babatcheck, daycheck, day, hh, mm, tell, Email, Password};
  }

  // The settings window is built first because the login takes a pointer to it; setLoginWindow
  // then links it back. The three probes all succeed unless a test swaps them; the second takes an
  // address, and loginRefused makes it fail after two calls.
  void makeScreens() {
    mSetting = std::make_unique<Tsms_setting>(fields(), mSettings);
    mLogin = std::make_unique<Tsms_login>(fields(), mSetting.get());
    mSetting->setLoginWindow(mLogin.get());
    mLogin->setInternetProbes(
        {[] { return true; }, [](const QString &) { return true; }, [] { return true; }});
  }

  // The window must be active for focus-leave checks and key clicks to reach it.
  void showLogin() {
    mLogin->show();
    QApplication::setActiveWindow(mLogin.get());
    QVERIFY(QTest::qWaitForWindowActive(mLogin.get()));
  }

  void showSettings() {
    mSetting->show();
    QApplication::setActiveWindow(mSetting.get());
    QVERIFY(QTest::qWaitForWindowActive(mSetting.get()));
  }

private Q_SLOTS:
  void init() {
    mHome = std::make_unique<test::TempHome>();
    // Set before any protect or unprotect call in the test, so the key lives in the temporary
    // home.
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(mHome->file(QStringLiteral("key"))));
    mServer = std::make_unique<FakeWebServer>();
    // The SOAP namespace is the server's own root.
    mServer->setServiceNamespace(mServer->root());
    // The default credit answer, fetched when the settings window shows; the last value is nonzero
    // only where a test needs a call to stay in flight.
    mServer->answer(QStringLiteral("Get"), {Answer::Kind::Result, {QStringLiteral("125 پيامک")}, {}, 0});
    // Install.ini names the service host, the protected account password and a loopback test
    // address for the internet probe.
    mHome->write(QStringLiteral("Install.ini"),
                 "[Service]\nHost=" + mServer->root().toUtf8() + "\nAccountPassword=" +
                     secrets::protect(kAccountPassword).toUtf8() + "\n[Internet]\nTestAddress=127.0.0.1\n");
    // Resets the stored settings and the fields that the login and save tests inspect afterwards.
    mSettings = Settings();
    ok_login = false;
    Email.clear();
    Password.clear();
    tell.clear();
    makeScreens();
  }
  void cleanup() {
    // The login holds a pointer to the settings window, so it goes first; the server outlives both
    // windows.
    mLogin.reset();
    mSetting.reset();
    mServer.reset();
    qunsetenv("TARVAND_KEY_FILE");
    mHome.reset();
  }

  // Leaving the user-name field checks the address; a bad one is refused
  // with its message and the field emptied.
  void emailCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "ali@tarvand.ir" << true;
    QTest::newRow("dot before and after the at sign") << "ali.reza@mail.tarvand.ir" << true;
    QTest::newRow("dash and underscore") << "a-b_c@x-y.com" << true;
    // The rows mark the rule's edges: a dot is needed after the at sign, a trailing dot, a second
    // at sign or a blank is refused, and so is an empty field.
    QTest::newRow("no dot after the at sign") << "ali.reza@tarvand" << false;
    QTest::newRow("ends in a dot") << "ali@tarvand.ir." << false;
    QTest::newRow("two at signs") << "ali@reza@tarvand.ir" << false;
    QTest::newRow("a blank") << "ali reza@tarvand.ir" << false;
    QTest::newRow("empty") << "" << false;
  }
  void emailCheck() {
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    showLogin();
    QLineEdit *user = mLogin->userField();
    user->setText(QStringLiteral("left@over.ir"));
    mLogin->backButton()->setFocus(Qt::TabFocusReason);
    // The field's own text is not checked when focus leaves without the user having entered it.
    QVERIFY(!user->text().isEmpty()); // focus elsewhere leaves the field as it is
    user->setFocus(Qt::TabFocusReason);
    QVERIFY(user->text().isEmpty()); // entering the field empties it
    QTest::keyClicks(user, typed);
    // Queued before leaving, since a refusal opens a modal message.
    if (!valid) test::answerNextDialog(QStringLiteral("OK"));
    mLogin->backButton()->setFocus(Qt::TabFocusReason);
    if (valid) {
      QCOMPARE(user->text(), typed);
    } else {
      QCOMPARE(test::lastDialogText(), QStringLiteral("ايميل خود را صحيح وارد کنيد "));
      QVERIFY(user->text().isEmpty());
    }
  }

  // Each showing offers the installation's account password, masked and
  // not editable.
  void passwordComesFromTheInstallation() {
    showLogin();
    QCOMPARE(mLogin->passwordField()->text(), kAccountPassword);
    QVERIFY(mLogin->passwordField()->isReadOnly());
    QCOMPARE(mLogin->passwordField()->echoMode(), QLineEdit::Password);
    // The progress bar starts at 0 on each showing.
    QCOMPARE(mLogin->progress()->value(), 0);
    keepShot(mLogin.get(), QStringLiteral("sms-login"));
  }

  // A known account ("0", "1" or "2") is handed to the main window (the
  // password protected) and to the settings window, which opens and fetches
  // the credit; the login closes.
  void knownAccount_data() {
    QTest::addColumn<QString>("answer");
    // All three answers count as a known account.
    for (const char *a : {"0", "1", "2"})
      QTest::newRow(a) << QString::fromLatin1(a);
  }
  void knownAccount() {
    QFETCH(QString, answer);
    mServer->answer(QStringLiteral("Active_Panel"), {Answer::Kind::Result, {answer}, {}, 0});
    showLogin();
    mLogin->userField()->setText(QStringLiteral("ali@tarvand.ir"));
    mLogin->logIn();
    QTRY_VERIFY(mSetting->isVisible());
    QVERIFY(!mLogin->isVisible());
    QCOMPARE(Email, QStringLiteral("ali@tarvand.ir"));
    // Password holds the protected form, which unprotects to the installation's password.
    QVERIFY(Password != kAccountPassword);
    QCOMPARE(secrets::unprotect(Password), kAccountPassword);
    QCOMPARE(mSetting->userField()->text(), QStringLiteral("ali@tarvand.ir"));
    QCOMPARE(mSetting->passwordField()->text(), kAccountPassword);
    QVERIFY(!ok_login); // only a complete back from the settings sets it
    // Showing the settings window triggers the Get call, whose default answer is set in init.
    QTRY_COMPARE(mSetting->creditLine()->text(), QStringLiteral("125 پيامک"));
    QTRY_VERIFY(!mSetting->progress()->isVisible());
    mSetting->receivingNumberField()->setText(QStringLiteral("09121234567"));
    keepShot(mSetting.get(), QStringLiteral("sms-settings"));
    // The first request is the Active_Panel check, carrying the email and the plain account
    // password in its SOAP body.
    const FakeWebServer::Request &check = mServer->requests().first();
    QVERIFY(check.body.contains("<email>ali@tarvand.ir</email>"));
    QVERIFY(check.body.contains("<password>120045007800</password>"));
  }

  // What the user is told when the login does not go through; the window
  // stays and the main window learns nothing.
  void loginRefused_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("userEmptied");
    const QString noInternet = QStringLiteral("لطفا اتصال به اينترنت خود را چک کنيد");
    const QString unknown = QStringLiteral("چنين شخصي با اين مشخصات يافت نشد");
    // "3" and an empty answer mean no such account and also empty the user field; faults, HTTP
    // errors and a dropped connection read as no internet and keep it.
    QTest::newRow("unknown account") << Answer{Answer::Kind::Result, {"3"}, {}, 0} << true << unknown << true;
    QTest::newRow("empty answer") << Answer{Answer::Kind::Result, {""}, {}, 0} << true << unknown << true;
    QTest::newRow("fault") << Answer{Answer::Kind::Fault, {}, "Server was unable", 0} << true << noInternet
                           << false;
    QTest::newRow("http error") << Answer{Answer::Kind::HttpError, {}, "busy", 0} << true << noInternet
                                << false;
    QTest::newRow("dropped") << Answer{Answer::Kind::Drop, {}, {}, 0} << true << noInternet << false;
    // The second probe succeeds on its first two calls only, so the internet check fails before
    // any Active_Panel request is sent.
    QTest::newRow("two echo replies of four")
        << Answer{Answer::Kind::Result, {"0"}, {}, 0} << false << noInternet << false;
  }
  void loginRefused() {
    QFETCH(Answer, answer);
    QFETCH(bool, internet);
    QFETCH(QString, message);
    QFETCH(bool, userEmptied);
    mServer->answer(QStringLiteral("Active_Panel"), answer);
    // Shared so each copy of the probe lambda counts against the same total.
    auto replies = std::make_shared<std::atomic<int>>(0);
    if (!internet)
      mLogin->setInternetProbes(
          {[] { return true; }, [replies](const QString &) { return ++*replies <= 2; }, [] { return true; }});
    showLogin();
    mLogin->userField()->setText(QStringLiteral("ali@tarvand.ir"));
    test::answerNextDialog(QStringLiteral("OK"));
    mLogin->logIn();
    // QTRY because the message appears only after the asynchronous reply or probe.
    QTRY_COMPARE(test::lastDialogText(), message);
    // Waited for so the later checks see the window after the attempt has ended.
    QTRY_VERIFY(!mLogin->isBusy());
    QVERIFY(mLogin->isVisible());
    QVERIFY(!mSetting->isVisible());
    QCOMPARE(mLogin->userField()->text().isEmpty(), userEmptied);
    QVERIFY(Email.isEmpty());
    QVERIFY(Password.isEmpty());
    // Never a second try, also not when the connection closed unanswered.
    QCOMPARE(callsOf(*mServer, "Active_Panel"), internet ? 1 : 0);
  }

  // An empty user field is refused before any request is made.
  void incompleteLogin() {
    showLogin();
    mLogin->userField()->clear();
    test::answerNextDialog(QStringLiteral("OK"));
    mLogin->logIn();
    QCOMPARE(test::lastDialogText(), QStringLiteral("لطفا اطلاعات خود را کامل پر کنيد "));
    QCOMPARE(mServer->requests().size(), 0);
  }

  // While the account check runs the window keeps answering but the button
  // is off, and a second press starts nothing.
  void oneCheckAtATime() {
    // The answer is held back so the busy state can be observed.
    mServer->answer(QStringLiteral("Active_Panel"), {Answer::Kind::Result, {"1"}, {}, 400});
    showLogin();
    mLogin->userField()->setText(QStringLiteral("ali@tarvand.ir"));
    QTest::mouseClick(mLogin->logInButton(), Qt::LeftButton);
    // The button is disabled as soon as the click starts the check.
    QVERIFY(!mLogin->logInButton()->isEnabled());
    QTRY_VERIFY(mLogin->progress()->isVisible());
    // A click on the disabled button and a direct logIn call both start nothing, so one
    // Active_Panel call is counted.
    QTest::mouseClick(mLogin->logInButton(), Qt::LeftButton);
    mLogin->logIn();
    QTRY_VERIFY(mSetting->isVisible());
    QCOMPARE(callsOf(*mServer, "Active_Panel"), 1);
    // The button comes back once the check ends.
    QVERIFY(mLogin->logInButton()->isEnabled());
  }

  // The fields start from [sms]: defaults, the limits of each field, and an
  // older file's hour 24 and minute 60.
  void storedValues_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("hh");
    QTest::addColumn<QString>("mm");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::newRow("first start") << "2"
                                 << "11"
                                 << "30" << 2 << 11 << 30;
    // Hour 24 reads as the end of the day, so 24 with minute 0 becomes 23:59; minute 60 alone
    // becomes 59.
    QTest::newRow("hour 24 is the end of the day") << "5"
                                                   << "24"
                                                   << "0" << 5 << 23 << 59;
    QTest::newRow("minute 60 is 59") << "5"
                                     << "10"
                                     << "60" << 5 << 10 << 59;
    // Values past the limits clamp to them: 45 days to 30, hour 30 to 23, minute 75 to 59.
    QTest::newRow("beyond the limits") << "45"
                                       << "30"
                                       << "75" << 30 << 23 << 59;
    QTest::newRow("below them") << "-1"
                                << "-3"
                                << "-5" << 0 << 0 << 0;
    // Text that is not a number falls back to the first-start values 2, 11 and 30.
    QTest::newRow("not numbers") << "x"
                                 << ""
                                 << "a" << 2 << 11 << 30;
  }
  void storedValues() {
    QFETCH(QString, day);
    QFETCH(QString, hh);
    QFETCH(QString, mm);
    QFETCH(int, days);
    QFETCH(int, hour);
    QFETCH(int, minute);
    mSettings.sms.day = day;
    mSettings.sms.hh = hh;
    mSettings.sms.mm = mm;
    // Rebuilt after the settings change because the window reads [sms] when it is constructed.
    makeScreens();
    QCOMPARE(mSetting->daysField()->value(), days);
    QCOMPARE(mSetting->hourField()->value(), hour);
    QCOMPARE(mSetting->minuteField()->value(), minute);
    QCOMPARE(mSetting->daysField()->maximum(), 30);
    QCOMPARE(mSetting->hourField()->maximum(), 23);
    QCOMPARE(mSetting->minuteField()->maximum(), 59);
    QVERIFY(mSetting->amountBox()->isChecked());
    QVERIFY(mSetting->dateBox()->isChecked());
    QVERIFY(mSetting->payeeBox()->isChecked());
    QVERIFY(mSetting->purposeBox()->isChecked());
    // Every part of the message is ticked at first except days left.
    QVERIFY(!mSetting->daysLeftBox()->isChecked());
  }

  // The sample follows the switches; the cheque date and the days left
  // exclude each other.
  void sampleMessage_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<bool>("dateTicked");
    QTest::addColumn<bool>("daysTicked");
    QTest::newRow("as at first") << QStringList{}
                                 << QStringLiteral(
                                        "اطلاعات چک \nمبلغ :  مثال 100،000،000\nتاريخ : مثال "
                                        "1395/01/01\nدروجه : مثال : احمدي\nبابت : مثال : کابل کشي خودرو")
                                 << true << false;
    QTest::newRow("days left unticks the date")
        << QStringList{"days"}
        << QStringLiteral("اطلاعات چک \nمبلغ :  مثال 100،000،000\nمثال : 2 روز ديگر\nدروجه : مثال : "
                          "احمدي\nبابت : مثال : کابل کشي خودرو")
        << false << true;
    QTest::newRow("the date again unticks the days left")
        << QStringList{"days", "date"}
        << QStringLiteral("اطلاعات چک \nمبلغ :  مثال 100،000،000\nتاريخ : مثال 1395/01/01\nدروجه : مثال : "
                          "احمدي\nبابت : مثال : کابل کشي خودرو")
        << true << false;
    QTest::newRow("unticked parts leave empty lines")
        << QStringList{"amount", "date", "purpose"}
        << QStringLiteral("اطلاعات چک \n\n\nدروجه : مثال : احمدي\n") << false << false;
  }
  void sampleMessage() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, sample);
    QFETCH(bool, dateTicked);
    QFETCH(bool, daysTicked);
    const QHash<QString, QCheckBox *> boxes{{"amount", mSetting->amountBox()},
                                            {"date", mSetting->dateBox()},
                                            {"purpose", mSetting->purposeBox()},
                                            {"days", mSetting->daysLeftBox()}};
    for (const QString &c : clicks)
      boxes.value(c)->click();
    QCOMPARE(mSetting->sample()->toPlainText(), sample);
    QCOMPARE(mSetting->dateBox()->isChecked(), dateTicked);
    QCOMPARE(mSetting->daysLeftBox()->isChecked(), daysTicked);
    // The sample only shows the result and cannot be typed into.
    QVERIFY(mSetting->sample()->isReadOnly());
  }

  // The receiving number takes digits (Persian ones become Latin) and
  // backspace, at most eleven.
  void receivingNumber_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("number");
    QTest::newRow("a mobile number") << "09121234567"
                                     << "09121234567";
    // Only digits survive, so the plus, blank, dash and letters vanish and "+98 912-abc5" becomes
    // "989125".
    QTest::newRow("letters and signs are refused") << "+98 912-abc5"
                                                   << "989125";
    QTest::newRow("Persian digits") << "۰۹۱۲۳۴"
                                    << "091234";
    QTest::newRow("Arabic-Indic digits") << "٠٩١٢"
                                         << "0912";
    // The twelfth digit is dropped.
    QTest::newRow("at most eleven") << "091212345678"
                                    << "09121234567";
    // Two backspaces leave "09", then "35" gives "0935".
    QTest::newRow("backspace") << "0912\b\b35"
                               << "0935";
  }
  void receivingNumber() {
    QFETCH(QString, keys);
    QFETCH(QString, number);
    showSettings();
    mSetting->receivingNumberField()->setFocus();
    typeKeys(mSetting->receivingNumberField(), keys);
    QCOMPARE(mSetting->receivingNumberField()->text(), number);
  }

  // The credit at each showing: what the service says, or, when the call
  // fails, the message and the line left as it was.
  void credit_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("answered") << Answer{Answer::Kind::Result, {"3200"}, {}, 0} << "3200"
                              << "";
    QTest::newRow("fault") << Answer{Answer::Kind::Fault, {}, "no", 0} << "در حال دريافت از سرور ..."
                           << "اينترنت قطع ميباشد";
    QTest::newRow("http error") << Answer{Answer::Kind::HttpError, {}, "busy", 0}
                                << "در حال دريافت از سرور ..."
                                << "اينترنت قطع ميباشد";
  }
  void credit() {
    QFETCH(Answer, answer);
    QFETCH(QString, line);
    QFETCH(QString, message);
    mServer->answer(QStringLiteral("Get"), answer);
    // Set before showing because the credit fetch sends the account from these fields; Password is
    // held protected, as the login stores it.
    Email = QStringLiteral("ali@tarvand.ir");
    Password = secrets::protect(kAccountPassword);
    // A dialog is queued only for rows that expect a message.
    if (!message.isEmpty()) test::answerNextDialog(QStringLiteral("OK"));
    showSettings();
    QVERIFY(!mSetting->refreshButton()->isVisible()); // hidden while the bar runs
    // Exactly one Get per showing.
    QTRY_COMPARE(callsOf(*mServer, "Get"), 1);
    QTRY_VERIFY(!mSetting->isBusy());
    // On failure the line keeps the text it had while fetching.
    QCOMPARE(mSetting->creditLine()->text(), line);
    if (!message.isEmpty()) QTRY_COMPARE(test::lastDialogText(), message);
    QVERIFY(!mSetting->progress()->isVisible());
    QCOMPARE(mSetting->progress()->value(), 0);
    QVERIFY(mSetting->refreshButton()->isVisible());
    const FakeWebServer::Request &get = mServer->requests().last();
    QVERIFY(get.body.contains("<email>ali@tarvand.ir</email>"));

    // Refresh fetches again; pressing it twice while busy fetches once.
    mServer->answer(QStringLiteral("Get"), {Answer::Kind::Result, {"3100"}, {}, 200});
    mSetting->refresh();
    mSetting->refresh();
    QTRY_COMPARE(mSetting->creditLine()->text(), QStringLiteral("3100"));
    QCOMPARE(callsOf(*mServer, "Get"), 2);
  }

  // Back stays with an empty receiving number; with every field filled it
  // hands the settings to the main window, and the exit's write keeps the
  // password protected.
  void back() {
    showSettings();
    QTRY_VERIFY(!mSetting->isBusy());
    mSetting->userField()->setText(QStringLiteral("ali@tarvand.ir"));
    mSetting->passwordField()->setText(kAccountPassword);
    test::answerNextDialog(QStringLiteral("OK"));
    // Escape acts as back; with the receiving number empty it warns and keeps the window open.
    QTest::keyClick(mSetting.get(), Qt::Key_Escape);
    QCOMPARE(test::lastDialogText(), QStringLiteral("در پر کردن اطلاعات دقت کنيد"));
    QVERIFY(mSetting->isVisible());
    QVERIFY(!ok_login);

    mSetting->receivingNumberField()->setText(QStringLiteral("09121234567"));
    mSetting->daysField()->setValue(3);
    mSetting->hourField()->setValue(9);
    mSetting->minuteField()->setValue(5);
    // Ticking days left unticks the date, so dcheck ends false and daycheck true while the other
    // parts keep their defaults.
    mSetting->daysLeftBox()->click();
    QTest::mouseClick(mSetting->backButton(), Qt::LeftButton);
    QVERIFY(!mSetting->isVisible());
    QVERIFY(ok_login);
    QCOMPARE(tell, QStringLiteral("09121234567"));
    // The spin-box values come back as plain decimal strings.
    QCOMPARE(day, QStringLiteral("3"));
    QCOMPARE(hh, QStringLiteral("9"));
    QCOMPARE(mm, QStringLiteral("5"));
    QVERIFY(mcheck && !dcheck && darcheck && babatcheck && daycheck);
    QCOMPARE(Email, QStringLiteral("ali@tarvand.ir"));
    QCOMPARE(secrets::unprotect(Password), kAccountPassword);

    // storeSettings writes into mSettings, and save then writes Config.ini; the plain password
    // must not appear in the file, while reloading gives it back through password().
    mSetting->storeSettings();
    const QString config = mHome->file(QStringLiteral("Config.ini"));
    mSettings.save(config);
    const QByteArray written = mHome->read(QStringLiteral("Config.ini"));
    QVERIFY(!written.contains(kAccountPassword.toUtf8()));
    const IniFile ini = IniFile::load(config);
    QVERIFY(ini.readBool(QStringLiteral("sms"), QStringLiteral("ok_sendNumber"), false));
    QCOMPARE(ini.readString(QStringLiteral("sms"), QStringLiteral("tell"), {}),
             QStringLiteral("09121234567"));
    QCOMPARE(ini.readString(QStringLiteral("sms"), QStringLiteral("hh"), {}), QStringLiteral("9"));
    Settings reread = Settings::load(config);
    QCOMPARE(reread.sms.password(), kAccountPassword);
  }

  // Save needs all three fields; then the account goes to the main window.
  void save() {
    showSettings();
    QTRY_VERIFY(!mSetting->isBusy());
    mSetting->userField()->setText(QStringLiteral("reza@tarvand.ir"));
    mSetting->passwordField()->setText(kAccountPassword);
    // Without a receiving number save hands nothing to the main window.
    mSetting->save();
    QVERIFY(Email.isEmpty());
    mSetting->receivingNumberField()->setText(QStringLiteral("0912"));
    // Four digits are enough here: save checks that the field is filled, not its length.
    mSetting->save();
    QCOMPARE(Email, QStringLiteral("reza@tarvand.ir"));
    QCOMPARE(secrets::unprotect(Password), kAccountPassword);
    // Only back sets ok_login, not save.
    QVERIFY(!ok_login);
  }
};

int main(int argc, char **argv) {
  // Constructed before QApplication and kept alive for the whole run.
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // A fixed DPI keeps widget sizes comparable with keepShot's size limit.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  SmsAccountScreensTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "sms_account_screens_test.moc"
