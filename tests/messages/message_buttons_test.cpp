/*
 * Builds a menu window over a temporary home with a fresh database and a Config.ini that holds the
 * account password in clear and an out-of-range hour and minute. It then checks which screen each
 * message button opens, both with and without the account flag. start() must run first in each
 * test: it creates the database, config, data module, settings and menu in that order, and
 * cleanup() tears them down in reverse. modalOf() catches the modal screen a click opens by
 * closing it from a timer. The last test checks what the exit writes back to Config.ini.
 */
#include "app/main_window.h"
#include "data/ini_file.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "messages/send_sms_screen.h"
#include "messages/sent_sms_report_screen.h"
#include "messages/sms_login_screen.h"
#include "messages/sms_settings_screen.h"
#include "platform/secret_box.h"
#include "printing/cheque_issue_screen.h"
#include "tests/app/dialog_answer.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace tarvand;

// The main window's message buttons and the cheque screen's "ارسال پيامک"
// open the login until the account is set up, the screens after.
class MessageButtonsTest final : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  std::unique_ptr<TFmenue> mMenu;

  // okLogin becomes the file's ok_sendNumber, which the menu's ok_login must mirror (checked at
  // the end); hh=24 and mm=60 are the out-of-range values a stored file can hold.
  void start(bool okLogin) {
    mHome = std::make_unique<test::TempHome>();
    // Set before anything protects or unprotects a secret, so each test's key lives in its own
    // temporary home; cleanup() unsets it again.
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(mHome->file(QStringLiteral("key"))));
    schema::createEmptyDatabase(mHome->file(QStringLiteral("Date/Cheek.mdb")));
    // An older version kept the account password in clear.
    mHome->write(QStringLiteral("Config.ini"),
                 QByteArray("[sms]\ntell=09121234567\nemail=ali@tarvand.ir\n"
                            "password=120045007800\nhh=24\nmm=60\nok_sendNumber=") +
                     (okLogin ? "1" : "0") + "\n");
    mDm = std::make_unique<TDM_1>();
    mSettings = Settings::load(configPath());
    // The menu is built from the data module and the settings, so it is created after both and
    // reset before them in cleanup().
    mMenu = std::make_unique<TFmenue>(*mDm, mSettings);
    mMenu->show();
    QApplication::setActiveWindow(mMenu.get());
    // Waits until the menu is the active window, so the clicks and modal checks that follow act on
    // it.
    QVERIFY(QTest::qWaitForWindowActive(mMenu.get()));
    QCOMPARE(mMenu->ok_login, okLogin);
  }

  // Clicks `button` and says which modal screen it opened (closing it).
  QWidget *modalOf(QAbstractButton *button) {
    QWidget *opened = nullptr;
    // The click below runs the modal screen's own event loop, so this timer fires inside it. It
    // records the screen and closes it with done(0), which lets click() return.
    QTimer::singleShot(20, [&] {
      opened = QApplication::activeModalWidget();
      if (auto *d = qobject_cast<QDialog *>(opened)) d->done(0);
    });
    button->click();
    return opened;
  }

  // Looks up by object name; callers dereference the result without a null check.
  QPushButton *button(const char *name) { return mMenu->findChild<QPushButton *>(QString::fromLatin1(name)); }

private Q_SLOTS:
  void initTestCase() {
    // Qt's test mode keeps standard-path lookups away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    // Fixes today's date for the code under test for the whole run.
    qputenv("TARVAND_TODAY", "2026-12-16");
  }
  void cleanup() {
    // Reverse of creation order: the menu before the data module it was built on, and the
    // temporary home last since the files live there.
    mMenu.reset();
    mDm.reset();
    mHome.reset();
    qunsetenv("TARVAND_KEY_FILE");
  }

  void withoutAccount() {
    start(false);
    // Without an account every message button stays enabled; the account decides what a click
    // opens, not whether it can be clicked.
    for (const char *name : {"sBitBtn18", "sBitBtn19", "sBitBtn20", "sBitBtn21"})
      QVERIFY2(button(name)->isEnabled(), name);
    for (const char *name : {"sBitBtn18", "sBitBtn20"}) {
      // Hidden first so that isVisible() below proves this click showed the login, which opens
      // modeless, so no modal screen is active.
      mMenu->smsLogin()->hide();
      button(name)->click();
      QVERIFY2(mMenu->smsLogin()->isVisible(), name);
      QVERIFY(!mMenu->smsLogin()->isModal());
      QVERIFY(!QApplication::activeModalWidget());
    }
    mMenu->smsLogin()->hide();
    // The report needs no account.
    QCOMPARE(modalOf(button("sBitBtn19")), static_cast<QWidget *>(mMenu->sentSmsReport()));

    // From the cheque screen: the message, then the login.
    TChap *chap = mMenu->chequeScreen();
    chap->show();
    // Queued before the click so the notice the cheque screen raises is answered with OK instead
    // of blocking the test.
    test::answerNextDialog(QStringLiteral("OK"));
    chap->findChild<QPushButton *>(QStringLiteral("SendSms"))->click();
    QCOMPARE(test::lastDialogText(), QStringLiteral("براي ارستفاده از چک پيام نياز به تنظيمات اوليه داريد"));
    QVERIFY(!chap->isVisible());
    QVERIFY(mMenu->smsLogin()->isVisible());
  }

  void withAccount() {
    start(true);
    // With the account flag set, the same two buttons open modal screens and the login stays
    // hidden.
    QCOMPARE(modalOf(button("sBitBtn18")), static_cast<QWidget *>(mMenu->sendSms()));
    QCOMPARE(modalOf(button("sBitBtn20")), static_cast<QWidget *>(mMenu->smsSettings()));
    QVERIFY(!mMenu->smsLogin()->isVisible());

    TChap *chap = mMenu->chequeScreen();
    chap->show();
    QCOMPARE(modalOf(chap->findChild<QPushButton *>(QStringLiteral("SendSms"))),
             static_cast<QWidget *>(mMenu->sendSms()));
    QVERIFY(!chap->isVisible());
  }

  // The exit writes the message settings from the settings window: the old
  // clear password protected, hour 24 as the end of the day (23:59).
  void exitStoresTheSettings() {
    start(true);
    // Queued answer for the exit's confirmation; the text is passed as is, trailing space
    // included.
    test::answerNextDialog(QStringLiteral("بله "));
    mMenu->exitDialog();
    const QByteArray written = mHome->read(QStringLiteral("Config.ini"));
    // The raw file must no longer hold the clear password; the reads below check that its
    // protected form unprotects back to it.
    QVERIFY(!written.contains("120045007800"));
    const IniFile ini = IniFile::load(configPath());
    // Stored hour 24 is written back as 23, and minute 60 as 59.
    QCOMPARE(ini.readString(QStringLiteral("sms"), QStringLiteral("hh"), {}), QStringLiteral("23"));
    QCOMPARE(ini.readString(QStringLiteral("sms"), QStringLiteral("mm"), {}), QStringLiteral("59"));
    QCOMPARE(secrets::unprotect(ini.readString(QStringLiteral("sms"), QStringLiteral("password"), {})),
             QStringLiteral("120045007800"));
    QVERIFY(ini.readBool(QStringLiteral("sms"), QStringLiteral("ok_sendNumber"), false));
  }
};

int main(int argc, char **argv) {
  // Created before QApplication and kept for the whole run.
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // A fixed 96 DPI keeps widget sizes independent of the machine's display.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  MessageButtonsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "message_buttons_test.moc"
