/*
 * Drives the receipt, payment order and cash order entry screens, the cheque issue screen and the
 * master lists through their real widgets, with a fresh sample database for each test. Each test
 * arms OnModal helpers before the key press or click that opens a modal window. The helpers poll
 * for that window, act on it and record that it appeared, and the test checks what they captured
 * afterwards. The screens share the fixture's counter, lists and the issue screen's hand-over
 * callbacks, so init builds them in dependency order and cleanup releases them in reverse.
 * Printing goes to PDF files that are read back page by page.
 */
#include "data/dataset.h"
#include "data/document_counter.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "forms/cash_receipt_screen.h"
#include "forms/form_preview_window.h"
#include "forms/payment_order_screen.h"
#include "forms/receipt_screen.h"
#include "forms/report_designer_window.h"
#include "masterdata/master_list_dialog.h"
#include "printing/cheque_issue_screen.h"
#include "printing/page_print_dialog.h"
#include "templates/sample_template.h"
#include "tests/forms/pdf_text.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"
#include "text/add2harf.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/riyal_edit_widget.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tarvand;

namespace {

// Messages the screens are expected to show: previewChecks compares them by prefix, the other
// tests compare the whole text.
const QString kCheckFields = QStringLiteral("در پر کردن فيلد ها دقت کنيد");
const QString kNotWhole = QStringLiteral("مبلغ فقط رقم و جداکننده «,» مي گيرد و اعشار ندارد");
// Answer compares button labels exactly once '&' is removed, so the trailing space here has to
// match the button's own label.
const QString kYes = QStringLiteral("بله ");
const QString kNo = QStringLiteral("خير");
const QString kSaveTitle = QStringLiteral("ذخيره چک در بانک اطلاعاتي");
const QString kSaveQuestion = QStringLiteral("آيا اين چک ذخيره شود؟");
const QString kPaymentCaption = QStringLiteral("چاپ رسيد پرداخت ");
const QString kReceivingCaption = QStringLiteral("چاپ رسيد دريافت");
const QString kToday = QStringLiteral("1405/09/25"); // TARVAND_TODAY below

// Works the next modal window of type T that opens while this object lives,
// once; nothing stays armed after the scope.
template <typename T> class OnModal {
public:
  // The lambda keeps this, so the helper must stay where it was built, which is why copying is
  // deleted below.
  explicit OnModal(std::function<void(T *)> step) {
    QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this, step = std::move(step)] {
      // Polling every 5 ms finds the modal whichever code opened it. A timer fires only while an
      // event loop runs, such as the one that keeps a modal window open. A modal of another type
      // is passed over and polling goes on.
      if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
        // The timer stops before the step runs, so a later tick cannot match this window again, or
        // a later window, while the step itself waits in a nested loop.
        mTimer.stop();
        mSeen = true;
        step(w);
      }
    });
    mTimer.start(5);
  }
  OnModal(const OnModal &) = delete;
  OnModal &operator=(const OnModal &) = delete;
  bool seen() const { return mSeen; }

private:
  // Held by value: destroying the helper stops the polling, and that is what limits it to its
  // scope.
  QTimer mTimer;
  bool mSeen = false;
};

// Answers the next message box with `button` (its first button when empty).
struct Answer : OnModal<QMessageBox> {
  // The lambda writes title and text only when the timer runs it, and by then the derived members
  // exist.
  explicit Answer(const QString &button = {})
      : OnModal([this, button](QMessageBox *box) {
          title = box->windowTitle();
          text = box->text();
          // Buttons are tried in the box's order, and an empty button takes the first one. When
          // none matches, none is clicked and the box stays open.
          for (QAbstractButton *b : box->buttons()) {
            if (button.isEmpty() || QString(b->text()).remove(QLatin1Char('&')) == button) {
              b->click();
              return;
            }
          }
        }) {}
  QString title;
  QString text;
};

// Closes the next preview, first printing `jobs` jobs from it.
struct Preview : OnModal<forms::FormPreviewWindow> {
  explicit Preview(int jobs = 0)
      : OnModal([this, jobs](forms::FormPreviewWindow *w) {
          // The report is copied before any printing or closing, so memo can still be read after
          // the window is gone.
          report = w->report();
          for (int i = 0; i < jobs; ++i)
            w->printButton()->click();
          // With jobs = 0 nothing prints, and the counter tests treat that as a preview closed
          // unprinted.
          w->reject();
        }) {}
  forms::Report report;
  QString memo(const QString &name) const {
    const forms::ReportObject *o = report.find(name);
    return o ? o->text : QStringLiteral("<none>");
  }
};

// Date edits are checked first, and an empty value blanks them through clearDate instead of
// setting empty text. A widget that is neither a date edit nor a line edit is left as it is.
void setInput(QWidget *w, const QString &value) {
  if (auto *date = qobject_cast<DateMaskEdit *>(w)) {
    if (value.isEmpty())
      date->clearDate();
    else
      date->setText(value);
  } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
    edit->setText(value);
  }
}

} // namespace

// Per-test fixture: everything except mSettings is rebuilt by init and released by cleanup.
class TestFormScreens : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  // The local document counter, passed by address to each screen. Tests compare it with 7731 to
  // see whether a job claimed a number.
  qint64 mCounter = 7731;
  // The account and description lists, opened from the screens' list buttons in listPicks.
  std::unique_ptr<TDefOldBank> mAccounts;
  std::unique_ptr<TBabat> mBabat;
  std::unique_ptr<TChap> mChap;
  std::unique_ptr<TResid> mResid;
  std::unique_ptr<TDpOld> mDpOld;
  std::unique_ptr<TResidN> mResidN;

  // "RSP" maps to the receipt, "DSOne" to the payment order, and any other name, such as "RSN", to
  // the cash order.
  forms::FormInputScreen *screen(const QString &form) {
    if (form == QLatin1String("RSP")) return mResid.get();
    if (form == QLatin1String("DSOne")) return mDpOld.get();
    return mResidN.get();
  }

  // Every input of the form filled as a clerk would.
  void fill(const QString &form) {
    // The values differ per form because the object names differ: the receipt's bank is sEdit4,
    // the payment order's is sEdit3. The amount is typed as plain digits, and the tests read it
    // back grouped as 1,250,000.
    forms::FormInputScreen *s = screen(form);
    const QList<std::pair<const char *, QString>> values =
        form == QLatin1String("RSP")
            ? QList<std::pair<const char *, QString>>{{"sDateEdit1", kToday},
                                                      {"sDateEdit2", QStringLiteral("1405/10/01")},
                                                      {"sEdit1", QStringLiteral("شرکت آلفا")},
                                                      {"RIYALIEDIT1", QStringLiteral("1250000")},
                                                      {"sEdit3", QStringLiteral("خريد کالا")},
                                                      {"sEdit4", QStringLiteral("ملت")},
                                                      {"sEdit5", QStringLiteral("مرکزي")},
                                                      {"sEdit6", QStringLiteral("123-45")},
                                                      {"sEdit7", QStringLiteral("علي رضايي")},
                                                      {"sEdit8", QStringLiteral("مريم احمدي")},
                                                      {"sEdit9", QStringLiteral("778899")}}
        : form == QLatin1String("DSOne")
            ? QList<std::pair<const char *, QString>>{{"sDateEdit1", kToday},
                                                      {"sDateEdit2", QStringLiteral("1405/10/01")},
                                                      {"sEdit1", QStringLiteral("نامه 12")},
                                                      {"RIYALIEDIT1", QStringLiteral("1250000")},
                                                      {"sEdit2", QStringLiteral("خريد کالا")},
                                                      {"sEdit3", QStringLiteral("ملت")},
                                                      {"sEdit4", QStringLiteral("مرکزي")},
                                                      {"sEdit5", QStringLiteral("123-45")},
                                                      {"sEdit6", QStringLiteral("علي رضايي")},
                                                      {"sEdit7", QStringLiteral("778899")}}
            : QList<std::pair<const char *, QString>>{{"sDateEdit1", kToday},
                                                      {"sEdit1", QStringLiteral("نامه 12")},
                                                      {"RIYALIEDIT1", QStringLiteral("1250000")},
                                                      {"sEdit2", QStringLiteral("تنخواه")},
                                                      {"sEdit3", QStringLiteral("علي رضايي")}};
    for (const auto &[name, value] : values)
      setInput(input(s, QString::fromLatin1(name)), value);
  }

  // qFatal ends the whole run when an object name is wrong, so no null pointer reaches setInput or
  // a cast.
  static QWidget *input(QWidget *s, const QString &name) {
    auto *w = s->findChild<QWidget *>(name);
    if (!w) qFatal("no input %s", qPrintable(name));
    return w;
  }

  // The wait lets key clicks reach an active window. A failed QVERIFY here returns from this
  // helper only.
  void showScreen(QWidget *s) {
    s->show();
    QApplication::setActiveWindow(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
  }

  // Counts the rows in CheekIn, the table where recorded received cheques land.
  int received() {
    QSqlQuery q = mDm->Connection().query(QStringLiteral("select count(*) from CheekIn"));
    q.next();
    return q.value(0).toInt();
  }

private Q_SLOTS:
  // Test mode points QStandardPaths at test locations, so real user files are not touched.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void init() {
    // Set before any screen is built, so receivingRecords can expect the screens to start at
    // kToday.
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<test::TempHome>();
    const QString db = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    // Each test has its own database file in a new temporary home, so recorded cheques and
    // counters do not carry over between tests.
    templates::createDatabaseWithSample(db);
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(db);
    // One account and one description are added. listPicks expects them in the first row of the
    // lists.
    mDm->Connection().exec(
        QStringLiteral("insert into OldBank (Name_bank, Shobe, Sn_hessab) values (?, ?, ?)"),
        {QStringLiteral("ملي"), QStringLiteral("بازار"), QStringLiteral("0101-22")});
    mDm->Connection().exec(QStringLiteral("insert into babat (Sharh) values (?)"),
                           {QStringLiteral("اجاره دفتر")});
    mDm->openDatasets();
    // Reset here because the counter tests raise it.
    mCounter = 7731;
    mAccounts = std::make_unique<TDefOldBank>(*mDm);
    mBabat = std::make_unique<TBabat>(*mDm);
    mChap = std::make_unique<TChap>(*mDm, mSettings, nullptr, nullptr, nullptr);
    // The receipt and the payment order share the counter, both lists and the issue screen. The
    // cash order gets only the counter and the descriptions.
    mResid = std::make_unique<TResid>(*mDm, &mCounter, mAccounts.get(), mBabat.get(), mChap.get());
    mDpOld = std::make_unique<TDpOld>(*mDm, &mCounter, mAccounts.get(), mBabat.get(), mChap.get());
    mResidN = std::make_unique<TResidN>(*mDm, &mCounter, mBabat.get());
    // As the main window wires them.
    mChap->setHandOvers([this](const IssueHandOver &c) { mDpOld->takeCheque(c); },
                        [this](const IssueHandOver &c) { mResid->takeCheque(c); });
  }

  // The screens go first because they hold the data module, the lists and the issue screen. The
  // data module goes before the temporary home whose file it has open, and the date override is
  // cleared last.
  void cleanup() {
    mResidN.reset();
    mDpOld.reset();
    mResid.reset();
    mChap.reset();
    mBabat.reset();
    mAccounts.reset();
    mDm.reset();
    mHome.reset();
    qunsetenv("TARVAND_TODAY");
  }

  // F2 with one input changed from a complete form: the message it gives,
  // or a preview when the form may print without it.
  void previewChecks_data() {
    // Each row starts from a complete form and changes one input. An empty message means F2 has to
    // open the preview and show no box.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: the preview shows

    // Writes sEdit9 with the value fill already gave it, so the form stays complete.
    QTest::newRow("receipt complete") << "RSP"
                                      << "sEdit9"
                                      << "778899"
                                      << "";
    QTest::newRow("receipt amount 0") << "RSP"
                                      << "RIYALIEDIT1"
                                      << "0" << kCheckFields;
    QTest::newRow("receipt amount empty") << "RSP"
                                          << "RIYALIEDIT1"
                                          << "" << kCheckFields;
    QTest::newRow("receipt payer") << "RSP"
                                   << "sEdit1"
                                   << "" << kCheckFields;
    QTest::newRow("receipt purpose") << "RSP"
                                     << "sEdit3"
                                     << "" << kCheckFields;
    QTest::newRow("receipt bank") << "RSP"
                                  << "sEdit4"
                                  << "" << kCheckFields;
    QTest::newRow("receipt branch") << "RSP"
                                    << "sEdit5"
                                    << "" << kCheckFields;
    QTest::newRow("receipt payee") << "RSP"
                                   << "sEdit7"
                                   << "" << kCheckFields;
    QTest::newRow("receipt date blank") << "RSP"
                                        << "sDateEdit1"
                                        << "" << kCheckFields;
    // The receiver and the due date may be blank: these rows expect a preview.
    QTest::newRow("receipt without receiver") << "RSP"
                                              << "sEdit8"
                                              << ""
                                              << "";
    QTest::newRow("receipt without due date") << "RSP"
                                              << "sDateEdit2"
                                              << ""
                                              << "";
    // A decimal amount is refused with kNotWhole, not with kCheckFields.
    QTest::newRow("receipt decimal amount") << "RSP"
                                            << "RIYALIEDIT1"
                                            << "1250.5" << kNotWhole;
    QTest::newRow("order complete") << "DSOne"
                                    << "sEdit7"
                                    << "778899"
                                    << "";
    QTest::newRow("order amount 0") << "DSOne"
                                    << "RIYALIEDIT1"
                                    << "0" << kCheckFields;
    QTest::newRow("order purpose") << "DSOne"
                                   << "sEdit2"
                                   << "" << kCheckFields;
    QTest::newRow("order branch") << "DSOne"
                                  << "sEdit4"
                                  << "" << kCheckFields;
    QTest::newRow("order cheque date blank") << "DSOne"
                                             << "sDateEdit2"
                                             << "" << kCheckFields;
    // The payment order prints without a bank or an order date, unlike the receipt's required
    // fields.
    QTest::newRow("order without bank") << "DSOne"
                                        << "sEdit3"
                                        << ""
                                        << "";
    QTest::newRow("order without order date") << "DSOne"
                                              << "sDateEdit1"
                                              << ""
                                              << "";
    QTest::newRow("order decimal amount") << "DSOne"
                                          << "RIYALIEDIT1"
                                          << "10.25" << kNotWhole;
    // The payee changes to another non-empty value, so the form stays complete.
    QTest::newRow("cash complete") << "RSN"
                                   << "sEdit3"
                                   << "علي"
                                   << "";
    QTest::newRow("cash amount 0") << "RSN"
                                   << "RIYALIEDIT1"
                                   << "0" << kCheckFields;
    QTest::newRow("cash purpose") << "RSN"
                                  << "sEdit2"
                                  << "" << kCheckFields;
    QTest::newRow("cash reference") << "RSN"
                                    << "sEdit1"
                                    << "" << kCheckFields;
    QTest::newRow("cash date blank") << "RSN"
                                     << "sDateEdit1"
                                     << "" << kCheckFields;
    QTest::newRow("cash without payee") << "RSN"
                                        << "sEdit3"
                                        << ""
                                        << "";
  }
  void previewChecks() {
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    forms::FormInputScreen *s = screen(form);
    showScreen(s);
    fill(form);
    // Answer catches whichever message box opens first, so the amount edit's own conversion
    // messages are switched off before a row types into it.
    auto *amount = s->findChild<RIYALIEDIT *>();
    amount->setShowsConversionErrors(false);
    setInput(input(s, field), value);
    // The form's working template copy under the home's Rep folder, e.g. Rep/RSN.fr3 for the cash
    // order.
    const QString working =
        mHome->file(QStringLiteral("Rep/") + (form == QLatin1String("RSP")     ? "RSP.fr3"
                                              : form == QLatin1String("DSOne") ? "DSOne.fr3"
                                                                               : "RSN.fr3"));
    // Both helpers are armed before F2. Each matches only its own window type, so exactly one of
    // them is expected to see a window.
    Answer box;
    Preview preview;
    QTest::keyClick(s, Qt::Key_F2);
    QCOMPARE(preview.seen(), message.isEmpty());
    QCOMPARE(box.seen(), !message.isEmpty());
    // Prefix only: the box may add to the message.
    if (!message.isEmpty()) QVERIFY2(box.text.startsWith(message), qPrintable(box.text));
    // Nothing but the template's own fault replaces the working copy.
    QVERIFY(QFile::exists(working));
    QVERIFY(QDir(QFileInfo(working).path()).entryList({QStringLiteral("*.damaged*")}, QDir::Files).isEmpty());
    // The preview closes without printing, so no number is claimed.
    QCOMPARE(mCounter, qint64(7731));
  }

  // The receipt for a received cheque asks and records; the payment receipt
  // never asks.
  void receivingRecords_data() {
    // mode is passed to openFromMenu and ends up in mResid->IP; answer is the button clicked on
    // the save question.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("rows");
    QTest::newRow("payment receipt") << 1 << kYes << false << 0;
    QTest::newRow("received, yes") << 2 << kYes << true << 1;
    QTest::newRow("received, no") << 2 << kNo << true << 0;
  }
  void receivingRecords() {
    QFETCH(int, mode);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(int, rows);
    bool stepped = false;
    std::unique_ptr<Answer> question;
    std::unique_ptr<Preview> preview;
    // The receipt runs as a modal window, so the whole exchange happens inside this step while
    // openFromMenu waits. question and preview are held on the heap so they outlive the step for
    // the checks that follow it.
    OnModal<TResid> step([&](TResid *r) {
      stepped = true;
      QCOMPARE(r->windowTitle(), mode == 2 ? kReceivingCaption : kPaymentCaption);
      // Opened empty, dated today.
      QCOMPARE(r->dateField()->text(), kToday);
      QVERIFY(r->payerField()->text().isEmpty());
      fill(QStringLiteral("RSP"));
      // Armed only now, once the receipt itself is the active modal, so they wait for the modal
      // windows that come after it.
      question = std::make_unique<Answer>(answer);
      preview = std::make_unique<Preview>();
      QTest::keyClick(r, Qt::Key_F2);
      // The preview that follows shows what was filled in.
      QCOMPARE(preview->memo(QStringLiteral("Dahande")), QStringLiteral("شرکت آلفا"));
      QCOMPARE(preview->memo(QStringLiteral("Girande")), QStringLiteral("مريم احمدي"));
      // Escape closes the receipt, which lets openFromMenu return.
      QTest::keyClick(r, Qt::Key_Escape);
    });
    mResid->openFromMenu(mode);
    QVERIFY(stepped);
    QVERIFY(preview->seen());
    QCOMPARE(question->seen(), asked);
    if (asked) {
      QCOMPARE(question->title, kSaveTitle);
      QCOMPARE(question->text, kSaveQuestion);
    }
    // IP keeps the mode the menu opened the receipt with.
    QCOMPARE(mResid->IP, mode);
    QCOMPARE(received(), rows);
    if (rows == 0) return;
    // The columns come in the order of expected; the twelfth, mablagh, is checked separately.
    QSqlQuery q = mDm->Connection().query(
        QStringLiteral("select Datacheek, tarikhsodor, TakeCh, mablagh_St, babate, bank, Shobe, Sh_Ch, Vajh, "
                       "GiveCh, IP, mablagh from CheekIn"));
    QVERIFY(q.next());
    // The payer, who delivers the cheque, in TakeCh and the receiver in
    // GiveCh, as the old program stored them.
    const QStringList expected = {kToday,
                                  QStringLiteral("1405/10/01"),
                                  QStringLiteral("شرکت آلفا"),
                                  QStringLiteral("1,250,000"),
                                  QStringLiteral("خريد کالا"),
                                  QStringLiteral("ملت"),
                                  QStringLiteral("مرکزي"),
                                  QStringLiteral("778899"),
                                  QStringLiteral("علي رضايي"),
                                  QStringLiteral("مريم احمدي"),
                                  QStringLiteral("2")};
    // For example, column 3, the amount, is stored grouped as 1,250,000, and column 10, IP, as 2.
    for (int c = 0; c < expected.size(); ++c)
      QCOMPARE(q.value(c).toString(), expected.at(c));
    // The plain digits are not stored, nor is the account number anywhere.
    QVERIFY(q.value(11).isNull());
    QSqlQuery all = mDm->Connection().query(QStringLiteral("select * from CheekIn"));
    QVERIFY(all.next());
    // Every column of the recorded row is checked against 123-45, the account value fill put in
    // sEdit6.
    for (int c = 0; c < all.record().count(); ++c)
      QVERIFY(all.value(c).toString() != QLatin1String("123-45"));
  }

  // Recording empties the parties and the dates and keeps the amount.
  void recordingEmptiesTheReceipt() {
    OnModal<TResid> step([&](TResid *r) {
      fill(QStringLiteral("RSP"));
      // Yes to the save question records the cheque before the fields are checked.
      Answer question(kYes);
      Preview preview;
      QTest::keyClick(r, Qt::Key_F2);
      // Every text field except the amount has to come back empty.
      for (QLineEdit *e : {r->payerField(), r->purposeField(), r->bankField(), r->branchField(),
                           r->accountField(), r->payeeField(), r->receiverField(), r->chequeNumberField()})
        QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
      QVERIFY(r->dateField()->isBlank());
      QVERIFY(r->dueDateField()->isBlank());
      QCOMPARE(r->amountField()->text(), QStringLiteral("1,250,000"));
      // Rejecting ends the modal receipt so openFromMenu returns.
      r->reject();
    });
    mResid->openFromMenu(2);
    QVERIFY(step.seen());
  }

  // The counter rises once per printed job whatever the copies, and not for
  // a preview closed without printing.
  void counterPerPrintedJob_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("jobs");
    QTest::newRow("receipt, closed unprinted") << "RSP" << 0;
    QTest::newRow("receipt, one job") << "RSP" << 1;
    QTest::newRow("receipt, two jobs") << "RSP" << 2;
    QTest::newRow("payment order, one job") << "DSOne" << 1;
    QTest::newRow("cash order, one job") << "RSN" << 1;
    QTest::newRow("cash order, closed unprinted") << "RSN" << 0;
  }
  void counterPerPrintedJob() {
    QFETCH(QString, form);
    QFETCH(int, jobs);
    const QString pdf = mHome->file(QStringLiteral("job.pdf"));
    // The screens share the session printer. Pointing it at a PDF file lets each job's pages be
    // read back.
    QPrinter &printer = printing::sessionPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    forms::FormInputScreen *s = screen(form);
    showScreen(s);
    // The box starts at the fixture's counter value.
    QCOMPARE(s->documentNumber()->value(), 7731.0);
    fill(form);
    // Only some screens have a copies box; copies() is null on the others.
    if (s->copies()) {
      // Only the arrows change the copies.
      QVERIFY(s->copies()->findChild<QLineEdit *>()->isReadOnly());
      s->copies()->setValue(3);
    }
    // Preview(jobs) clicks print that many times before closing.
    Preview preview(jobs);
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(preview.seen());
    // With two jobs, for example, the counter goes from 7731 to 7733 and the box shows 7733.
    QCOMPARE(mCounter, qint64(7731 + jobs));
    QCOMPARE(s->documentNumber()->value(), double(7731 + jobs));
    QCOMPARE(QFile::exists(pdf), jobs > 0);
    if (jobs == 0) return;
    // Each job is a document of its own, claimed in the register as another
    // program on the file would claim it: the last job bears the last
    // number, on every copy.
    const QStringList pages = test::pdfPages(pdf);
    QCOMPARE(pages.size(), s->copies() ? 3 : preview.report.page.copies);
    // With two jobs, the last job's number is 7731 + 2 - 1 = 7732, found exactly once on each
    // page.
    for (const QString &page : pages)
      QCOMPARE(test::occurrences(page, QString::number(7731 + jobs - 1)), 1);
  }

  // A job the printer refused leaves nothing behind: the PDF file chosen
  // next prints, and only that job takes a number. Without a printer ready,
  // Qt's print engine stays active after the failed start and refused every
  // later setting until the program restarted.
  void failedPrintThenGoodOne_data() {
    // With an empty name, QPrinter drops back to its native format and the job goes to the system
    // printer. A path under /proc cannot be created.
    QTest::addColumn<QString>("badFile");
    QTest::newRow("no printer ready") << QString();
    QTest::newRow("unwritable file") << QStringLiteral("/proc/tarvand-none/job.pdf");
  }
  void failedPrintThenGoodOne() {
    QFETCH(QString, badFile);
    // That row needs a machine with no printer ready, or the job would print.
    if (badFile.isEmpty() && !QPrinterInfo::availablePrinterNames().isEmpty())
      QSKIP("this machine has a printer ready");
    {
      // The settings go through a print job that ends with this block. The next F2 print is
      // expected to use them and be refused.
      printing::SessionPrintJob job;
      job.printer().setOutputFormat(QPrinter::PdfFormat);
      job.printer().setOutputFileName(badFile);
    }
    forms::FormInputScreen *s = screen(QStringLiteral("RSP"));
    showScreen(s);
    fill(QStringLiteral("RSP"));
    {
      Answer refused;
      Preview preview(1);
      QTest::keyClick(s, Qt::Key_F2);
      QVERIFY(preview.seen());
      // The refusal is reported in a message box after the print click.
      QVERIFY(refused.seen());
      // A PDF file is written, not printed: its refusal names the file.
      if (badFile.isEmpty())
        QCOMPARE(refused.text, QStringLiteral("چاپگر آماده چاپ نشد"));
      else
        QVERIFY2(refused.text.contains(badFile), qPrintable(refused.text));
    }
    // The refused job claims no number.
    QCOMPARE(mCounter, qint64(7731));

    const QString pdf = mHome->file(QStringLiteral("good.pdf"));
    QPrinter &printer = printing::sessionPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // After the failure the printer still accepts a new file name, and the good print relies on
    // that.
    QCOMPARE(printer.outputFileName(), pdf);
    Preview preview(1);
    QTest::keyClick(s, Qt::Key_F2);
    QVERIFY(preview.seen());
    // Only the good job claims a number: 7731 becomes 7732.
    QCOMPARE(mCounter, qint64(7732));
    QVERIFY(!test::pdfPages(pdf).isEmpty());
  }

  // On a server the box shows the database's counter, and each printed job
  // bears the number it claimed there: the box's while no other clerk has
  // had it, else the next free one. The main window's counter (Config.ini)
  // stays as it was.
  void sharedCounterOnServer_data() {
    QTest::addColumn<int>("takenMeanwhile"); // by another clerk after the screen showed
    QTest::addColumn<int>("jobs");
    QTest::newRow("closed unprinted") << 0 << 0;
    QTest::newRow("box still free") << 0 << 1;
    QTest::newRow("box taken meanwhile") << 2 << 1;
    QTest::newRow("two jobs, one taken meanwhile") << 1 << 2;
  }
  void sharedCounterOnServer() {
    QFETCH(int, takenMeanwhile);
    QFETCH(int, jobs);
    // The test needs a PostgreSQL database, built below from the same sample;
    // TARVAND_REQUIRE_DATABASE guards on it.
    test::EngineDatabase server(QStringLiteral("postgresql"), *mHome);
    TARVAND_REQUIRE_DATABASE(server);
    templates::createDatabaseWithSample(server.location());
    TDM_1 dm;
    dm.connectTo(server.location());
    dm.openDatasets();
    // A second connection stands in for another clerk sharing the counter.
    Database otherClerk;
    otherClerk.open(server.location());
    // The shared counter is raised to 500, so the box shows 500, not the local 7731.
    DocumentCounter(otherClerk, nullptr).raiseTo(500);

    const QString pdf = mHome->file(QStringLiteral("shared.pdf"));
    QPrinter &printer = printing::sessionPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Passed to the screen, but expected to stay at 7731.
    qint64 local = 7731;
    // Built on the server's data module instead of taken from the fixture, so fill cannot serve it
    // and its values are repeated below.
    TResidN s(dm, &local, nullptr);
    showScreen(&s);
    QCOMPARE(s.documentNumber()->value(), 500.0);
    // The other clerk takes 500, 501 and so on after the screen has shown 500.
    for (int i = 0; i < takenMeanwhile; ++i)
      DocumentCounter(otherClerk, nullptr).claim(500 + i);
    const QList<std::pair<const char *, QString>> values{{"sDateEdit1", kToday},
                                                         {"sEdit1", QStringLiteral("نامه 12")},
                                                         {"RIYALIEDIT1", QStringLiteral("1250000")},
                                                         {"sEdit2", QStringLiteral("تنخواه")},
                                                         {"sEdit3", QStringLiteral("علي رضايي")}};
    for (const auto &[name, value] : values)
      setInput(input(&s, QString::fromLatin1(name)), value);
    Preview preview(jobs);
    QTest::keyClick(&s, Qt::Key_F2);
    QVERIFY(preview.seen());

    // With two taken and one job, first is 502 and the next free number is 503. With one taken and
    // two jobs, first is 501 and next is 503.
    const qint64 first = 500 + takenMeanwhile;
    const qint64 next = jobs > 0 ? first + jobs : first;
    QCOMPARE(DocumentCounter(otherClerk, nullptr).next(), next);
    // When nothing prints, the box keeps showing 500 even if numbers were taken meanwhile.
    QCOMPARE(s.documentNumber()->value(), jobs > 0 ? double(next) : 500.0);
    QCOMPARE(local, qint64(7731));
    QCOMPARE(QFile::exists(pdf), jobs > 0);
    if (jobs == 0) return;
    // The last job's sheets bear its own number.
    const QStringList pages = test::pdfPages(pdf);
    QVERIFY(!pages.isEmpty());
    // The last job bears next - 1, which is 502 in both examples above.
    for (const QString &page : pages)
      QCOMPARE(test::occurrences(page, QString::number(next - 1)), 1);
  }

  // Leaving a date field that is not blank checks it; a wrong date keeps
  // the focus there.
  void datesCheckedWhenLeft_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message"); // empty: accepted
    // Month 8 has 30 days, so day 31 is refused and day 30 passes. Month 13 is refused as a month.
    const QString badDay = QStringLiteral("روز تاريخ صحيح نمي باشد");
    QTest::newRow("receipt date") << "RSP"
                                  << "sDateEdit1"
                                  << "1405/08/31" << badDay;
    QTest::newRow("receipt due date") << "RSP"
                                      << "sDateEdit2"
                                      << "1405/08/31" << badDay;
    QTest::newRow("receipt due date, good") << "RSP"
                                            << "sDateEdit2"
                                            << "1405/08/30"
                                            << "";
    QTest::newRow("order date") << "DSOne"
                                << "sDateEdit1"
                                << "1405/08/31" << badDay;
    QTest::newRow("order cheque date") << "DSOne"
                                       << "sDateEdit2"
                                       << "1405/13/01" << QStringLiteral("ماه تاريخ صحيح نمي باشد");
    QTest::newRow("cash date") << "RSN"
                               << "sDateEdit1"
                               << "1405/08/31" << badDay;
    QTest::newRow("cash date, good") << "RSN"
                                     << "sDateEdit1"
                                     << "1405/08/30"
                                     << "";
  }
  void datesCheckedWhenLeft() {
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, date);
    QFETCH(QString, message);
    forms::FormInputScreen *s = screen(form);
    showScreen(s);
    // Focus is set and awaited first, because the check runs only when focus leaves the field.
    auto *edit = qobject_cast<DateMaskEdit *>(input(s, field));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(date);
    Answer box;
    // Answer is armed before Tab moves the focus on.
    QTest::keyClick(edit, Qt::Key_Tab);
    // The check runs once the focus has moved on.
    if (message.isEmpty()) {
      // A single pass of events is enough for an accepted date to show that no box appears.
      QCoreApplication::processEvents();
      QVERIFY(!box.seen());
      QVERIFY(s->focusWidget() != edit);
      return;
    }
    QTRY_VERIFY(box.seen());
    QCOMPARE(box.text, message);
    // A refused date pulls the focus back to the same edit.
    QTRY_COMPARE(s->focusWidget(), static_cast<QWidget *>(edit));
  }

  // "+" warns first, then opens the designer on the form's working copy.
  void designButtonWarnsThenOpensTheDesigner_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("file");
    QTest::newRow("receipt") << "RSP"
                             << "Rep/RSP.fr3";
    QTest::newRow("payment order") << "DSOne"
                                   << "Rep/DSOne.fr3";
    QTest::newRow("cash order") << "RSN"
                                << "Rep/RSN.fr3";
  }
  void designButtonWarnsThenOpensTheDesigner() {
    QFETCH(QString, form);
    QFETCH(QString, file);
    forms::FormInputScreen *s = screen(form);
    showScreen(s);
    // The warning is answered with its first button, and the designer is rejected as soon as it
    // opens.
    Answer warning;
    OnModal<forms::ReportDesignerWindow> designer(
        [](forms::ReportDesignerWindow *w) { static_cast<QDialog *>(w)->reject(); });
    s->designButton()->click();
    QCOMPARE(warning.text, QStringLiteral("هيچ يک از  متن هاي داخل گزارش را حين ويرايش  حذف نکنيد"));
    QVERIFY(designer.seen());
    // The working copy still exists after the designer closes.
    QVERIFY(QFile::exists(mHome->file(file)));
  }

  // The cash order's number is moved by its arrows only; the others' typed.
  void documentNumberTyping() {
    // The screens are not shown here. Read-only is taken from the line edit inside each number
    // box.
    QVERIFY(mResidN->documentNumber()->findChild<QLineEdit *>()->isReadOnly());
    QVERIFY(!mDpOld->documentNumber()->findChild<QLineEdit *>()->isReadOnly());
    QVERIFY(!mResid->documentNumber()->findChild<QLineEdit *>()->isReadOnly());
  }

  // F4 and F5 of the issue screen hand over exactly the cheque's date, payee,
  // purpose, amount and number, and empty the other inputs, whether the
  // form was open already or not; the form then prints without complaint.
  void issueHandOver_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("open");
    // open shows the target before the hand-over; false leaves it hidden.
    QTest::newRow("F4 payment order") << int(Qt::Key_F4) << "DSOne" << false;
    QTest::newRow("F5 receipt") << int(Qt::Key_F5) << "RSP" << false;
    QTest::newRow("F4 into an open payment order") << int(Qt::Key_F4) << "DSOne" << true;
    QTest::newRow("F5 into an open receipt") << int(Qt::Key_F5) << "RSP" << true;
  }
  void issueHandOver() {
    QFETCH(int, key);
    QFETCH(QString, form);
    QFETCH(bool, open);
    forms::FormInputScreen *target = screen(form);
    if (open) target->show();
    // Filled first, so the fields the hand-over does not carry can be seen emptied.
    fill(form);
    // Receiving mode and its caption are set, so the test can tell that the hand-over changes the
    // caption and leaves IP alone.
    mResid->IP = 2;
    mResid->setWindowTitle(kReceivingCaption);
    showScreen(mChap.get());
    mChap->dateField()->setText(QStringLiteral("1405/11/02"));
    mChap->payeeField()->setText(QStringLiteral("حسن کريمي"));
    mChap->amountField()->setText(QStringLiteral("3400000"));
    mChap->purposeField()->setPlainText(QStringLiteral("پيش پرداخت"));
    mChap->chequeNumberField()->setValue(5566);
    // F4 lands in the payment order and F5 in the receipt, through the callbacks wired in init.
    QTest::keyClick(mChap.get(), Qt::Key(key));
    QVERIFY(!mChap->isVisible());
    QVERIFY(target->isVisible());
    QVERIFY(!target->isModal());
    // fields() maps the report's field names to their shown text. The names differ by form, so
    // they are chosen below.
    const forms::FormFields f = target->fields();
    const QString date = form == QLatin1String("RSP") ? QStringLiteral("DateCheek") : QStringLiteral("Date2");
    const QString amount = form == QLatin1String("RSP") ? QStringLiteral("M_A") : QStringLiteral("jamecheek");
    const QString purpose = form == QLatin1String("RSP") ? QStringLiteral("Babat") : QStringLiteral("babat");
    const QString number =
        form == QLatin1String("RSP") ? QStringLiteral("Sh_Cheek") : QStringLiteral("shcheeck");
    // shsanad carries the fixture counter, 7731, and the amount arrives grouped.
    const QMap<QString, QString> handed = {
        {date, QStringLiteral("1405/11/02")},  {QStringLiteral("Darvajh"), QStringLiteral("حسن کريمي")},
        {amount, QStringLiteral("3,400,000")}, {purpose, QStringLiteral("پيش پرداخت")},
        {number, QStringLiteral("5566")},      {QStringLiteral("shsanad"), QStringLiteral("7731")}};
    // Each field is either handed over, or the receipt's Date showing today, or blank: empty once
    // trimmed, or the bare date mask.
    for (auto it = f.cbegin(); it != f.cend(); ++it) {
      if (handed.contains(it.key()))
        QCOMPARE(it.value(), handed.value(it.key()));
      else if (form == QLatin1String("RSP") && it.key() == QLatin1String("Date"))
        QCOMPARE(it.value(), kToday); // shown: today
      else
        QVERIFY2(it.value().trimmed().isEmpty() || it.value() == QStringLiteral("    /  /  "),
                 qPrintable(it.key() + QLatin1Char('=') + it.value()));
    }
    if (form == QLatin1String("RSP")) {
      QVERIFY(mResid->accountField()->text().isEmpty());
      QCOMPARE(mResid->windowTitle(), kPaymentCaption);
      QCOMPARE(mResid->IP, 2); // left as it was
    } else {
      QVERIFY(mDpOld->accountField()->text().isEmpty());
    }
    // The fields the form needs besides the handed ones, then F2 previews.
    const QList<QLineEdit *> needed =
        form == QLatin1String("RSP")
            ? QList<QLineEdit *>{mResid->payerField(), mResid->bankField(), mResid->branchField()}
            : QList<QLineEdit *>{mDpOld->branchField()};
    // Any value will do; these are the fields F2 refuses to print without.
    for (QLineEdit *e : needed)
      e->setText(QStringLiteral("مرکزي"));
    Answer refused;
    Preview preview;
    QTest::keyClick(target, Qt::Key_F2);
    QVERIFY2(!refused.seen(), qPrintable(refused.text));
    QVERIFY(preview.seen());
    target->hide();
  }

  // F3 of the receipt and the payment order: the issue screen gets the date,
  // payee, amount and purpose, and nothing else.
  void toIssueScreen_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("open");
    QTest::newRow("receipt") << "RSP" << false;
    QTest::newRow("payment order") << "DSOne" << false;
    QTest::newRow("receipt, issue screen open") << "RSP" << true;
    QTest::newRow("payment order, issue screen open") << "DSOne" << true;
  }
  void toIssueScreen() {
    QFETCH(QString, form);
    QFETCH(bool, open);
    forms::FormInputScreen *s = screen(form);
    // Set before F3 to show that the handed cheque keeps the issue screen's own number.
    mChap->chequeNumberField()->setValue(42);
    // With the issue screen already showing another cheque, the hand-over has to replace its words
    // as well.
    if (open) {
      // Another cheque on screen, its words shown.
      mChap->show();
      mChap->dateField()->setText(QStringLiteral("1405/02/03"));
      mChap->amountField()->setText(QStringLiteral("999"));
      mChap->showHandedOver();
      QVERIFY(mChap->amountWords()->text().contains(QStringLiteral("نهصد")));
    }
    showScreen(s);
    fill(form);
    // F3 hides the form and shows the issue screen.
    QTest::keyClick(s, Qt::Key_F3);
    QVERIFY(!s->isVisible());
    QVERIFY(mChap->isVisible());
    // The form's due date, sDateEdit2, is handed over, not its own date: 1405/10/01.
    QCOMPARE(mChap->dateField()->text(), QStringLiteral("1405/10/01"));
    QCOMPARE(mChap->payeeField()->text(), QStringLiteral("علي رضايي"));
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("1,250,000"));
    QCOMPARE(mChap->purposeField()->toPlainText(), QStringLiteral("خريد کالا"));
    QCOMPARE(mChap->chequeNumberField()->value(), 42);
    // The words are the handed cheque's.
    QVERIFY2(mChap->amountWords()->text().startsWith(Add2Harf(1250000)),
             qPrintable(mChap->amountWords()->text()));
    QCOMPARE(mChap->dateWords()->text(), dateHarf(QStringLiteral("1405/10/01")));
    mChap->hide();
  }

  // A row picked from the account or description list lands in the screen
  // that opened the list, and only there.
  void listPicks_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("values");
    const QStringList account = {QStringLiteral("ملي"), QStringLiteral("بازار"), QStringLiteral("0101-22")};
    const QStringList purpose = {QStringLiteral("اجاره دفتر")};
    QTest::newRow("accounts to the payment order")
        << "DSOne"
        << "sEdit3List" << QStringList{"sEdit3", "sEdit4", "sEdit5"} << account;
    QTest::newRow("accounts to the receipt")
        << "RSP"
        << "sEdit4List" << QStringList{"sEdit4", "sEdit5", "sEdit6"} << account;
    QTest::newRow("descriptions to the payment order") << "DSOne"
                                                       << "sEdit2List" << QStringList{"sEdit2"} << purpose;
    QTest::newRow("descriptions to the receipt") << "RSP"
                                                 << "sEdit3List" << QStringList{"sEdit3"} << purpose;
    QTest::newRow("descriptions to the cash order") << "RSN"
                                                    << "sEdit2List" << QStringList{"sEdit2"} << purpose;
  }
  void listPicks() {
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, values);
    forms::FormInputScreen *s = screen(form);
    showScreen(s);
    // The list was last opened elsewhere and closed without a pick.
    mAccounts->setIR(2);
    mBabat->setIR(2);
    OnModal<TMasterList> pick([](TMasterList *list) {
      // Row 0 holds the rows init added, and F2 takes the pick.
      list->grid()->setCurrentIndex(list->grid()->model()->index(0, 1));
      QTest::keyClick(list, Qt::Key_F2);
    });
    qobject_cast<QToolButton *>(input(s, button))->click();
    QVERIFY(pick.seen());
    for (int i = 0; i < inputs.size(); ++i)
      QCOMPARE(qobject_cast<QLineEdit *>(input(s, inputs.at(i)))->text(), values.at(i));
    // No other screen received it.
    for (forms::FormInputScreen *other : {static_cast<forms::FormInputScreen *>(mResid.get()),
                                          static_cast<forms::FormInputScreen *>(mDpOld.get()),
                                          static_cast<forms::FormInputScreen *>(mResidN.get())}) {
      // None of the other fixture screens' line edits may hold a picked value.
      if (other == s) continue;
      for (QLineEdit *e : other->findChildren<QLineEdit *>())
        QVERIFY2(!values.contains(e->text()),
                 qPrintable(other->objectName() + QLatin1Char(' ') + e->objectName()));
    }
  }
};

int main(int argc, char **argv) {
  // Constructed before the QApplication and kept for the whole run.
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // Fonts are laid out at 96 DPI whatever the screen reports, so page layout and PDF text do not
  // depend on the machine.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestFormScreens test;
  // Records the source path so test data can be found relative to this file.
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_form_screens.moc"
