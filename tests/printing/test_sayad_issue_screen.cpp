// The Sayad ID and the payee's national ID on the cheque issue screen: filled
// from a picked customer, checked when left, recorded with the cheque as not
// registered, and offered back to the customer.

#include "data/database.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "masterdata/master_list_dialog.h"
#include "printing/cheque_issue_screen.h"
#include "templates/sample_template.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace tarvand;

namespace {

const QString kSample = QStringLiteral("چک نمونه");
const QString kYes = QStringLiteral("بله ");
const QString kNo = QStringLiteral("خير");
const QString kPerson = QStringLiteral("0499370899");   // a valid person's code
const QString kCompany = QStringLiteral("10100345673"); // a valid company ID
const QString kSayad = QStringLiteral("1234567890123456");

QString caption(const QAbstractButton *b) {
  return b ? QString(b->text()).remove(QLatin1Char('&')) : QString();
}

// Answers the message boxes that open one after another with `buttons`, in
// turn (an empty caption closes a box that only informs), and keeps each
// box's text. A box beyond the list is left open for the test to fail on.
// The step still waiting for a box when the answers go out of scope does
// nothing, so a box of a later case is not answered from a dead list.
class Answers {
public:
  explicit Answers(QStringList buttons) : mButtons(std::move(buttons)) { armNext(); }
  ~Answers() { *mAlive = false; }
  Answers(const Answers &) = delete;
  Answers &operator=(const Answers &) = delete;
  QStringList texts;

private:
  void armNext() {
    test::onNextModal<QMessageBox>(
        [this, alive = mAlive](QMessageBox *box) {
          if (!*alive) return;
          texts << box->text();
          if (mButtons.isEmpty()) return;
          const QString button = mButtons.takeFirst();
          if (button.isEmpty()) box->accept();
          for (QAbstractButton *b : box->buttons())
            if (!button.isEmpty() && caption(b) == button) {
              b->click();
              break;
            }
          armNext();
        },
        100);
  }
  QStringList mButtons;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace

class TestSayadIssueScreen : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<test::EngineDatabase> mDb;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  std::unique_ptr<Tmoshtari> mCustomers;
  std::unique_ptr<TChap> mChap;

  Database &db() { return mDm->Connection(); }

  QString customerCode(const QString &name) {
    QSqlQuery q = db().query(QStringLiteral("select CodeMelli from Skin where skin = ?"), {name});
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }

  // Picks the customer `name` from the customers list as the payee's "…"
  // button opens it.
  void pickCustomer(const QString &name) {
    mCustomers->dataset()->close();
    mCustomers->dataset()->open();
    test::onNextModal<Tmoshtari>([name](Tmoshtari *list) {
      Dataset &rows = *list->dataset();
      for (rows.first(); !rows.eof(); rows.next())
        if (rows.field(QStringLiteral("skin")) == name) break;
      list->pick();
    });
    mCustomers->setIR(0);
    mCustomers->exec();
  }

  void typeCheque() {
    mChap->dateField()->setText(QStringLiteral("1405/10/01"));
    mChap->templateList()->setCurrentIndex(mChap->templateList()->findText(kSample));
    if (mChap->payeeField()->text().isEmpty()) test::typeText(mChap->payeeField(), QStringLiteral("حسن"));
    mChap->amountField()->setFocus();
    QTest::keyClicks(mChap->amountField(), QStringLiteral("500000"));
    mChap->chequeNumberField()->setValue(4411);
  }

  // F3 as the user presses it, answering the boxes in turn; the preview that
  // follows is closed.
  QStringList previewAnswering(const QStringList &buttons) {
    Answers answers(buttons);
    test::onNextModal<QPrintPreviewDialog>([](QPrintPreviewDialog *p) { p->reject(); }, 500);
    QApplication::setActiveWindow(mChap.get());
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    return answers.texts;
  }

private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<test::TempHome>();
    mDb = test::runDatabase(*mHome);
    templates::createDatabaseWithSample(mDb->location());
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(mDb->location());
    mDm->openDatasets();
    db().exec(QStringLiteral("insert into Skin (skin, CodeMelli) values (?, ?)"),
              {QStringLiteral("شرکت آلفا"), kCompany});
    db().exec(QStringLiteral("insert into Skin (skin) values (?)"), {QStringLiteral("مريم احمدي")});
    mSettings = Settings();
    mSettings.chap.P_mablagh = mSettings.chap.P_Date = true;
    mCustomers = std::make_unique<Tmoshtari>(*mDm);
    mChap = std::make_unique<TChap>(*mDm, mSettings, nullptr, mCustomers.get(), nullptr);
    mChap->show();
    QApplication::setActiveWindow(mChap.get());
    QVERIFY(QTest::qWaitForWindowActive(mChap.get()));
  }
  void cleanup() {
    mChap.reset();
    mCustomers.reset();
    mDm.reset();
    mDb.reset();
    mHome.reset();
    qunsetenv("TARVAND_TODAY");
  }

  void aPickedCustomerFillsPayeeAndNationalId_data() {
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("code");
    QTest::newRow("with a national ID") << QStringLiteral("شرکت آلفا") << kCompany;
    QTest::newRow("without one") << QStringLiteral("مريم احمدي") << QString();
  }
  void aPickedCustomerFillsPayeeAndNationalId() {
    QFETCH(QString, customer);
    QFETCH(QString, code);
    mChap->nationalIdField()->setText(QStringLiteral("999"));
    pickCustomer(customer);
    QCOMPARE(mChap->payeeField()->text(), customer);
    QCOMPARE(mChap->nationalIdField()->text(), code);
  }

  // Persian and Arabic-Indic digits become Latin ones as they are typed.
  void typedDigitsBecomeLatin_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("Persian") << QStringLiteral("۰۴۹۹۳۷۰۸۹۹");
    QTest::newRow("Arabic-Indic") << QStringLiteral("٠٤٩٩٣٧٠٨٩٩");
  }
  void typedDigitsBecomeLatin() {
    QFETCH(QString, typed);
    mChap->nationalIdField()->setFocus();
    test::typeText(mChap->nationalIdField(), typed);
    QCOMPARE(mChap->nationalIdField()->text(), kPerson);
  }

  void aWrongIdIsRefusedWhenLeft_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("short Sayad ID") << "SayadIdEdit" << QStringLiteral("12345")
                                    << QStringLiteral("شناسه صياد بايد 16 رقم باشد؛ 5 رقم وارد شده است");
    QTest::newRow("wrong check digit")
        << "NationalIdEdit" << QStringLiteral("0499370898")
        << QStringLiteral("کد ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
    QTest::newRow("all digits equal") << "NationalIdEdit" << QStringLiteral("2222222222")
                                      << QStringLiteral("کد ملي با ارقام يکسان پذيرفته نيست");
    QTest::newRow("wrong company ID")
        << "NationalIdEdit" << QStringLiteral("10100345674")
        << QStringLiteral("شناسه ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
  }
  void aWrongIdIsRefusedWhenLeft() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    auto *edit = mChap->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    {
      Answers ok({QString()});
      QTest::keyClick(edit, Qt::Key_Tab);
      QTRY_COMPARE(ok.texts.size(), 1);
      QCOMPARE(ok.texts.first(), message);
    }
    // The screen is made the active window again, as the window system does
    // when the box closes; the offscreen one leaves no window active.
    QApplication::setActiveWindow(mChap.get());
    QTRY_VERIFY(edit->hasFocus());
    // Printing refuses it as well, before anything is asked or recorded.
    edit->clear();
    typeCheque();
    edit->setText(typed);
    QStringList seen;
    {
      Answers answers({QString()});
      QTest::keyClick(mChap.get(), Qt::Key_F3);
      seen = answers.texts;
    }
    QCOMPARE(seen, QStringList{message});
    QSqlQuery q = db().query(QStringLiteral("select count(*) from D_Pardakht"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
  }

  // A cheque is recorded as not registered whether its Sayad ID is known or
  // not; both IDs go with it.
  void recordedWithBothIdsAsNotRegistered_data() {
    QTest::addColumn<QString>("sayad");
    QTest::addColumn<QString>("code");
    QTest::newRow("both IDs") << kSayad << kPerson;
    QTest::newRow("no Sayad ID yet") << QString() << kCompany;
    QTest::newRow("Persian digits") << QStringLiteral("۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶") << kPerson;
  }
  void recordedWithBothIdsAsNotRegistered() {
    QFETCH(QString, sayad);
    QFETCH(QString, code);
    typeCheque();
    mChap->nationalIdField()->setText(code);
    mChap->sayadIdField()->setText(sayad);
    const QStringList asked = previewAnswering({kYes});
    QCOMPARE(asked, QStringList{QStringLiteral("آيا اين چک ذخيره شود؟")});
    QSqlQuery q =
        db().query(QStringLiteral("select Sayad_ID, CodeMelli, Sayad_Sabt, Sayad_Date from D_Pardakht"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), sayad.isEmpty() ? QString() : kSayad);
    QCOMPARE(q.value(1).toString(), code);
    QCOMPARE(q.value(2).toString(), QStringLiteral("ثبت نشده"));
    QVERIFY(q.value(3).toString().isEmpty());
    QVERIFY(!q.next());
  }

  // A national ID typed for a picked customer that has another one (or
  // none) is offered to the customer after the cheque is recorded.
  void aNewNationalIdIsOfferedToTheCustomer_data() {
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("none stored, yes") << QStringLiteral("مريم احمدي") << kPerson << kYes << kPerson;
    QTest::newRow("none stored, no") << QStringLiteral("مريم احمدي") << kPerson << kNo << QString();
    QTest::newRow("another stored, yes") << QStringLiteral("شرکت آلفا") << kPerson << kYes << kPerson;
    QTest::newRow("another stored, no") << QStringLiteral("شرکت آلفا") << kPerson << kNo << kCompany;
  }
  void aNewNationalIdIsOfferedToTheCustomer() {
    QFETCH(QString, customer);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    pickCustomer(customer);
    typeCheque();
    mChap->nationalIdField()->setText(typed);
    const QStringList asked = previewAnswering({kYes, answer});
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1), QStringLiteral("کد ملي %1 براي مشتري «%2» ذخيره شود؟").arg(typed, customer));
    QCOMPARE(customerCode(customer), stored);
    QSqlQuery q = db().query(QStringLiteral("select CodeMelli from D_Pardakht"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), typed);
  }

  // Nothing is offered when there is nothing new for the customer: the same
  // ID, no ID, or a payee that is no longer the picked customer.
  void nothingIsOfferedWithoutANewIdForTheCustomer_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("payee");
    QTest::newRow("same ID") << kCompany << QString();
    QTest::newRow("ID emptied") << QString() << QString();
    QTest::newRow("payee changed") << kPerson << QStringLiteral("شرکت بتا");
  }
  void nothingIsOfferedWithoutANewIdForTheCustomer() {
    QFETCH(QString, typed);
    QFETCH(QString, payee);
    pickCustomer(QStringLiteral("شرکت آلفا"));
    if (!payee.isEmpty()) mChap->payeeField()->setText(payee);
    typeCheque();
    mChap->nationalIdField()->setText(typed);
    const QStringList asked = previewAnswering({kYes});
    QCOMPARE(asked, QStringList{QStringLiteral("آيا اين چک ذخيره شود؟")});
    QCOMPARE(customerCode(QStringLiteral("شرکت آلفا")), kCompany);
  }

  // A cheque taken from the day list brings its IDs back; F8 empties them.
  void dayListAndNewCheque() {
    typeCheque();
    mChap->nationalIdField()->setText(kPerson);
    mChap->sayadIdField()->setText(kSayad);
    previewAnswering({kYes});
    mChap->newCheque();
    QVERIFY(mChap->sayadIdField()->text().isEmpty());
    QVERIFY(mChap->nationalIdField()->text().isEmpty());
    mChap->takeRow(0);
    QCOMPARE(mChap->sayadIdField()->text(), kSayad);
    QCOMPARE(mChap->nationalIdField()->text(), kPerson);
  }

  // A picture of the screen with both IDs, when asked for: TARVAND_SHOTS=folder.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TARVAND_SHOTS");
    if (dir.isEmpty()) QSKIP("TARVAND_SHOTS not set");
    pickCustomer(QStringLiteral("شرکت آلفا"));
    typeCheque();
    mChap->sayadIdField()->setText(kSayad);
    mChap->nationalIdField()->setFocus();
    QVERIFY(mChap->grab().save(dir + "/issue_screen.png"));
  }
};

int main(int argc, char **argv) {
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestSayadIssueScreen test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_sayad_issue_screen.moc"
