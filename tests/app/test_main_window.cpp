#include "app/login_window.h"
#include "app/main_window.h"
#include "core/password_hash.h"
#include "data/dataset.h"
#include "data/ini_file.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "forms/cash_receipt_screen.h"
#include "forms/payment_order_screen.h"
#include "forms/receipt_screen.h"
#include "masterdata/master_list_dialog.h"
#include "masterdata/settings_dialog.h"
#include "printing/cheque_issue_screen.h"
#include "templates/cheque_designer_window.h"
#include "templates/sample_template.h"
#include "templates/template_chooser_window.h"
#include "templates/template_texts.h"
#include "tests/app/dialog_answer.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_month_calendar.h"
#include "widgets/alert_window.h"
#include "widgets/help_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tarvand;

class TestMainWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;

  void makeHome(const QByteArray &config = {}) {
    mHome = std::make_unique<test::TempHome>();
    schema::createEmptyDatabase(mHome->file(QStringLiteral("Date/Cheek.mdb")));
    mHome->write(QStringLiteral("Install.ini"),
                 "[Login]\nInitialPassword=" + hashPassword(QStringLiteral("12345")).toUtf8() + "\n");
    if (!config.isEmpty()) mHome->write(QStringLiteral("Config.ini"), config);
  }

private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("TARVAND_TODAY", "2024-03-20"); // Wednesday 1403/01/01
  }
  void cleanup() { mHome.reset(); }

  void showsTodayTabsAndKeys() {
    makeHome();
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    QVERIFY(menu.startupError().isEmpty());
    menu.show();
    QCOMPARE(menu.windowTitle(), QStringLiteral("چاپ چک زرول v2.6"));
    QCOMPARE(menu.titleText(), QStringLiteral("امروز  : ") + QStringLiteral("چهارشنبه 1 فروردين ماه 1403"));
    auto *tabs = menu.findChild<QTabWidget *>(QStringLiteral("sPageControl1"));
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(4), QStringLiteral(" چاپ چـک  "));
    QCOMPARE(tabs->currentIndex(), 4);
    // The printing tab's labels carry their key on a second line.
    QCOMPARE(menu.findChild<QLabel *>(QStringLiteral("sBitBtn8Label"))->text(),
             QStringLiteral("چاپ چک") + QStringLiteral("\n(F3)"));
    // The forms' buttons open their screens.
    for (const char *name : {"sBitBtn6", "sBitBtn10", "sBitBtn4", "sBitBtn11"})
      QVERIFY2(menu.findChild<QPushButton *>(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(menu.findChild<QPushButton *>(QStringLiteral("sBitBtn8"))->isEnabled());
    QVERIFY(menu.findChild<QPushButton *>(QStringLiteral("sBitBtn15"))->isEnabled());
    QCOMPARE(menu.findChild<QToolButton *>(QStringLiteral("sSpeedButton2"))->toolTip(),
             QStringLiteral("خروج از برنامه"));
    // No close box: a close request asks first.
    QVERIFY(!(menu.windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(menu.sFilenameEdit1()->text(), mHome->file(QStringLiteral("Date/Cheek.mdb")));

    // F1 opens the manual at its first page.
    mHome->write(QStringLiteral("Help/index.htm"), "<html><body>manual</body></html>");
    QApplication::setActiveWindow(&menu);
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QTest::keyClick(&menu, Qt::Key_F1);
    HelpWindow *help = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *h = qobject_cast<HelpWindow *>(w); h && h->isVisible()) help = h;
    QVERIFY(help);
    QCOMPARE(help->currentSource(), mHome->file(QStringLiteral("Help/index.htm")));
    help->close();
  }

  void openedListsAndSettingsReachTheMainWindow() {
    makeHome();
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    menu.show();
    QApplication::setActiveWindow(&menu);
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    // F7 opens the accounts for upkeep; after it closes its target is 2.
    QWidget *opened = nullptr;
    QTimer::singleShot(50, [&] {
      opened = QApplication::activeModalWidget();
      if (auto *dialog = qobject_cast<QDialog *>(opened)) dialog->reject();
    });
    QTest::keyClick(&menu, Qt::Key_F7);
    QCOMPARE(opened, static_cast<QWidget *>(menu.accounts()));
    QCOMPARE(menu.accounts()->IR(), 2);
    // F2 the template chooser, F3 the cheque issue screen.
    const std::pair<Qt::Key, QWidget *> screens[] = {{Qt::Key_F2, menu.templateChooser()},
                                                     {Qt::Key_F3, menu.chequeScreen()}};
    for (const auto &[key, screen] : screens) {
      opened = nullptr;
      QTimer::singleShot(50, [&] {
        opened = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QDialog *>(opened)) dialog->reject();
      });
      QApplication::setActiveWindow(&menu);
      QTest::keyClick(&menu, key);
      QCOMPARE(opened, screen);
    }
    // F4, F5, F6 and F9 the forms, the receipt in its two modes.
    const std::tuple<Qt::Key, QWidget *, QString> forms[] = {
        {Qt::Key_F4, menu.paymentOrderScreen(), QStringLiteral("دستور پرداخت")},
        {Qt::Key_F5, menu.receiptScreen(), QStringLiteral("چاپ رسيد پرداخت ")},
        {Qt::Key_F6, menu.receiptScreen(), QStringLiteral("چاپ رسيد دريافت")},
        {Qt::Key_F9, menu.cashReceiptScreen(), QStringLiteral("چاپ دستور و رسيد نقدي")}};
    for (const auto &[key, screen, caption] : forms) {
      opened = nullptr;
      QString title;
      QTimer::singleShot(50, [&] {
        opened = QApplication::activeModalWidget();
        if (opened) title = opened->windowTitle();
        if (auto *dialog = qobject_cast<QDialog *>(opened)) dialog->reject();
      });
      QApplication::setActiveWindow(&menu);
      QTest::keyClick(&menu, key);
      QCOMPARE(opened, screen);
      QCOMPARE(title, caption);
    }
    // The repeat choice of the settings screen changes pop at once.
    menu.pop = 2;
    Q_EMIT menu.settingsScreen()->repeatChoiceChanged(0);
    QCOMPARE(menu.pop, 0);
  }

  // Once the designer has been opened through the template chooser (with its
  // sample amount), F6 on the cheque screen shows this cheque's amount.
  void designerFromChequeScreenAfterChooser() {
    makeHome();
    const QString db = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    QVERIFY(QFile::remove(db));
    templates::createDatabaseWithSample(db);
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    menu.show();
    QApplication::setActiveWindow(&menu);
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    auto texts = [](TCheekDesighn *d) {
      return QStringList{d->canvas().item(templates::ItemId::Perforation).text,
                         d->canvas().item(templates::ItemId::AmountDigits).text};
    };

    QStringList fromChooser;
    test::onNextModal<TCheckEditor>([&](TCheckEditor *c) {
      test::onNextModal<TCheekDesighn>([&](TCheekDesighn *d) {
        fromChooser = texts(d);
        QTest::keyClick(d, Qt::Key_Escape);
      });
      c->grid()->selectRow(0);
      QTest::keyClick(c->grid(), Qt::Key_F2);
    });
    QTest::keyClick(&menu, Qt::Key_F2);
    QCOMPARE(fromChooser.value(0), QStringLiteral("#1,000,000 Rls"));

    QStringList fromCheque;
    test::onNextModal<TChap>([&](TChap *chap) {
      chap->templateList()->setCurrentIndex(
          chap->templateList()->findText(templates::texts::kSampleTemplateName));
      chap->dateField()->setText(QStringLiteral("1403/01/10"));
      chap->payeeField()->setText(QStringLiteral("علي رضايي"));
      chap->amountField()->setText(QStringLiteral("2,500,000"));
      QApplication::setActiveWindow(chap);
      test::onNextModal<TCheekDesighn>([&](TCheekDesighn *d) {
        fromCheque = texts(d);
        QTest::keyClick(d, Qt::Key_Escape);
      });
      QTest::keyClick(chap, Qt::Key_F6);
      chap->reject();
    });
    QApplication::setActiveWindow(&menu);
    QTest::keyClick(&menu, Qt::Key_F3);
    QCOMPARE(fromCheque.value(0), QStringLiteral("#2,500,000 Rls"));
    QVERIFY2(!fromCheque.value(1).contains(QStringLiteral("1,000,000")), qPrintable(fromCheque.value(1)));
  }

  void missingBackFileFallsBackToTheWorkingFolder() {
    makeHome("[Backup]\nBackFile=/nowhere/x.mdb\n");
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    QCOMPARE(menu.sFilenameEdit1()->text(), mHome->file(QStringLiteral("Date/Cheek.mdb")));
    QVERIFY(dm.Connection().isOpen());
  }

  void reminderShowsAndRepeatsAsConfigured_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("repeats");
    QTest::newRow("fresh install: a week ahead, once") << QByteArray() << false << false;
    QTest::newRow("2 days, every 5 minutes")
        << QByteArray("[Setting]\nAlert=0\nAlert-In=0\n") << true << true;
    QTest::newRow("2 days, only at login") << QByteArray("[Setting]\nAlert=0\nAlert-In=2\n") << true << false;
  }
  void reminderShowsAndRepeatsAsConfigured() {
    QFETCH(QByteArray, config);
    QFETCH(bool, shown);
    QFETCH(bool, repeats);
    makeHome(config);
    {
      TDM_1 dm;
      dm.connectTo(mHome->file(QStringLiteral("Date/Cheek.mdb")));
      TSolarMonthCalendar cal;
      dm.Connection().exec(QStringLiteral("insert into D_Pardakht (DateSodorCheek) values (?)"),
                           {cal.IncDay(2)});
    }
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    alertWindow().hide();
    menu.show();
    QCOMPARE(alertWindow().isVisible(), shown);
    QCOMPARE(menu.reminderText(), shown ? QStringLiteral("شما 2 روز آينده چک داريد") : QString());
    QCOMPARE(menu.repeatTimerActive(), repeats);
    if (repeats) {
      alertWindow().hide();
      for (int i = 0; i < 299; ++i)
        menu.repeatTick();
      QVERIFY(!alertWindow().isVisible());
      menu.repeatTick();
      QVERIFY(alertWindow().isVisible());
      QCOMPARE(alertWindow().text(), QStringLiteral("شما 2 روز آينده چک داريد"));
    }
    // A second showing looks from today again, not from the moved calendar.
    menu.hide();
    alertWindow().hide();
    menu.show();
    QCOMPARE(alertWindow().isVisible(), shown);
    QVERIFY(menu.titleText().endsWith(QStringLiteral("1403")));
  }

  void exitWritesEveryKeyAndNoWritesNothing() {
    makeHome();
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TFmenue menu(dm, settings);
    menu.show();
    // A fresh install widens the columns once.
    QCOMPARE(menu.Update_db, 1);
    menu.shomaresanad = 42;

    QSignalSpy end(&menu, &TFmenue::programEnd);
    test::answerNextDialog(QStringLiteral("خير"));
    menu.exitDialog();
    QCOMPARE(end.count(), 0);
    QCOMPARE(test::lastDialogText(), QStringLiteral("آيا ميخواهيد از برنامه خارج شويد؟"));
    QVERIFY(!QFile::exists(configPath()));
    QVERIFY(dm.Connection().isOpen());

    test::answerNextDialog(QStringLiteral("بله "));
    menu.exitDialog();
    QCOMPARE(end.count(), 1);
    QVERIFY(!dm.Connection().isOpen());
    const IniFile ini = IniFile::load(configPath());
    QCOMPARE(ini.readInteger(QStringLiteral("Update"), QStringLiteral("Update"), 0), 1);
    QCOMPARE(ini.readInteger(QStringLiteral("Setting-sanad"), QStringLiteral("shsanad"), 0), 42);
    QCOMPARE(ini.readString(QStringLiteral("Backup"), QStringLiteral("BackFile"), {}),
             mHome->file(QStringLiteral("Date/Cheek.mdb")));
    QCOMPARE(ini.readInteger(QStringLiteral("Setting"), QStringLiteral("Alert"), -9), 1);
    QVERIFY(ini.contains(QStringLiteral("Chap"), QStringLiteral("EndDash")));
    QVERIFY(ini.contains(QStringLiteral("sms"), QStringLiteral("ok_sendNumber")));
  }

  void loginChecksThePasswordAndShowsTheMainWindow() {
    makeHome();
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    TLogin login(dm);
    TFmenue menu(dm, settings);
    login.setMainWindow(&menu);
    login.show();

    // Enter moves from the password to the login button, and presses it there.
    QApplication::setActiveWindow(&login);
    QVERIFY(QTest::qWaitForWindowActive(&login));
    QTest::keyClicks(login.passwordField(), QStringLiteral("wrong"));
    QTest::keyClick(login.passwordField(), Qt::Key_Return);
    QVERIFY(login.isVisible());
    QCOMPARE(login.focusWidget()->objectName(), QStringLiteral("sBitBtn1"));
    test::answerNextDialog(QStringLiteral("OK"));
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    QCOMPARE(test::lastDialogText(), QStringLiteral("رمز عبور صحيح نمي باشد"));
    QVERIFY(login.isVisible());
    QVERIFY(!menu.isVisible());

    QApplication::setActiveWindow(&login);
    login.passwordField()->clear();
    login.passwordField()->setFocus();
    QTest::keyClicks(login.passwordField(), QStringLiteral("12345"));
    QTest::keyClick(login.passwordField(), Qt::Key_Return);
    QCOMPARE(login.focusWidget()->objectName(), QStringLiteral("sBitBtn1"));
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    QVERIFY(!login.isVisible());
    QVERIFY(menu.isVisible());
    QVERIFY(!QFile::exists(configPath()));
  }

  void cancellingTheLoginEndsWithoutWriting() {
    makeHome("[Setting]\nAlert=0\n");
    TDM_1 dm;
    dm.connectTo(mHome->file(QStringLiteral("Date/Cheek.mdb")));
    TLogin login(dm);
    login.show();
    QSignalSpy end(&login, &TLogin::programEnd);
    QTest::keyClick(login.passwordField(), Qt::Key_Escape);
    QCOMPARE(end.count(), 1);
    QCOMPARE(mHome->read(QStringLiteral("Config.ini")), QByteArray("[Setting]\nAlert=0\n"));
  }

  void brokenDatabaseIsReportedAndTheLoginStillComes() {
    makeHome();
    mHome->write(QStringLiteral("Date/Cheek.mdb"), "not a database");
    TDM_1 dm;
    Settings settings = Settings::load(configPath());
    test::answerNextDialog(QStringLiteral("OK"));
    TFmenue menu(dm, settings);
    QVERIFY(!menu.startupError().isEmpty());
    QVERIFY(!test::lastDialogText().isEmpty());
    QCOMPARE(mHome->read(QStringLiteral("Date/Cheek.mdb")), QByteArray("not a database"));
  }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
