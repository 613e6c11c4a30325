/*
 * Drives the TChap cheque-issue screen as a clerk would, against a fresh engine database seeded
 * with the sample template and a today fixed through TARVAND_TODAY. Printing with F3 or pre_show
 * runs a chain of modal windows, each in its own nested event loop: the save question, in some
 * cases a busy-file or duplicate warning, then the print preview. OnModal, Answer and ClosePreview
 * poll for those windows from timers started before the key press, because the key press returns
 * only once every modal window has closed. Recorded rows are read back from D_Pardakht directly.
 * The designer, template list, option and layout tests work on the same screen.
 */
#include "data/dataset.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue_screen.h"
#include "templates/cheque_canvas.h"
#include "templates/cheque_designer_window.h"
#include "templates/sample_template.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_calendar.h"
#include "text/solar_date_picker_widget.h"
#include "text/solar_month_calendar_widget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using namespace tarvand;

namespace {

// The template name the tests pick by text; the sample database holds a row under it in XY.
const QString kSample = QStringLiteral("چک نمونه");

// The captions are compared exactly after caption() strips '&', so the trailing space of kYes is
// part of the match.
const QString kYes = QStringLiteral("بله ");
const QString kNo = QStringLiteral("خير");
const QString kSaveQuestion = QStringLiteral("آيا اين چک ذخيره شود؟");

// Drops '&' mnemonic markers so captions compare as plain text. A null button, which
// defaultButton() gives when none is set, yields an empty string.
QString caption(const QAbstractButton *b) {
  return b ? QString(b->text()).remove(QLatin1Char('&')) : QString();
}

// Works the next modal window of type T that opens while this object lives:
// the event loop is watched, without a limit of time, until that window is
// the active modal one; `step` then runs on it once. Nothing stays armed
// after the scope, so an answer a test did not need never reaches another.
template <typename T> class OnModal {
public:
  // The step is moved into the lambda, and the timer is both sender and context, so the connection
  // dies with this object.
  explicit OnModal(std::function<void(T *)> step) {
    QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this, step = std::move(step)] {
      // Polling every 5 ms works because the modal window runs inside a nested event loop of the
      // call under test, and timers that are already running still fire there.
      if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
        // The timer is stopped before the step runs, so a step that spins the event loop or opens
        // another window cannot trigger it twice.
        mTimer.stop();
        mSeen = true;
        step(w);
      }
    });
    mTimer.start(5);
  }
  // Not copyable: the timer's lambda captures this, and a copy would still point at the original.
  OnModal(const OnModal &) = delete;
  OnModal &operator=(const OnModal &) = delete;
  bool seen() const { return mSeen; }

private:
  QTimer mTimer;
  bool mSeen = false;
};

// Answers the next question box with `button`, remembering its text and the
// caption of its default button.
struct Answer : OnModal<QMessageBox> {
  // The lambda writes text and defaultButton, which are built after the base. It only runs from
  // later timer ticks, by which time both members exist.
  explicit Answer(const QString &button)
      : OnModal([this, button](QMessageBox *box) {
          text = box->text();
          defaultButton = caption(box->defaultButton());
          // Clicks the button whose caption equals the wanted one.
          for (QAbstractButton *b : box->buttons())
            if (caption(b) == button) b->click();
        }) {}
  QString text;
  QString defaultButton;
};

// Rejects the preview, so the nested loop of the printing call returns.
struct ClosePreview : OnModal<QPrintPreviewDialog> {
  ClosePreview() : OnModal([](QPrintPreviewDialog *p) { p->reject(); }) {}
};

} // namespace

// The screen and its data are rebuilt for each test. mSettings outlives each screen and receives
// what storeOptions writes.
class TestChequeIssueScreen : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<test::EngineDatabase> mDb;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  std::unique_ptr<TChap> mChap;

  // Counts the D_Pardakht rows, the register every recording test checks.
  int issuedCount() {
    QSqlQuery q = mDm->Connection().query(QStringLiteral("select count(*) from D_Pardakht"));
    q.next();
    return q.value(0).toInt();
  }

  // Fills one valid cheque. The amount is typed key by key into the focused field, so its grouping
  // runs as it does for a clerk; the template is picked by its text.
  void typeCheque() {
    mChap->dateField()->setText(QStringLiteral("1405/10/01"));
    mChap->templateList()->setCurrentIndex(mChap->templateList()->findText(kSample));
    test::typeText(mChap->payeeField(), QStringLiteral("علي رضايي"));
    mChap->amountField()->setFocus();
    QTest::keyClicks(mChap->amountField(), QStringLiteral("1250000"));
    test::typeText(mChap->purposeField(), QStringLiteral("خريد"));
    mChap->chequeNumberField()->setValue(778899);
  }

private Q_SLOTS:
  // Test mode keeps QStandardPaths away from the user's own folders for the whole run.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<test::TempHome>();
    mDb = test::runDatabase(*mHome);
    templates::createDatabaseWithSample(mDb->location());
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(mDb->location());
    mDm->openDatasets();
    // Settings are fresh for each test, since optionsGoBackToTheSettings writes into them. Amount
    // and date printing are switched on before the screen reads them.
    mSettings = Settings();
    mSettings.chap.P_mablagh = mSettings.chap.P_Date = true;
    // No designer is given; the designer tests build their own TChap.
    mChap = std::make_unique<TChap>(*mDm, mSettings, nullptr, nullptr, nullptr);
    mChap->show();
    // The screen must be the active window for QTest::keyClick of F3 and Escape to reach it.
    QApplication::setActiveWindow(mChap.get());
    QVERIFY(QTest::qWaitForWindowActive(mChap.get()));
  }
  // The screen goes first, then the data module, database and home it relies on. The faked today
  // is removed so it does not reach later tests.
  void cleanup() {
    mChap.reset();
    mDm.reset();
    mDb.reset();
    mHome.reset();
    qunsetenv("TARVAND_TODAY");
  }

  void previewAsksAndRecordsEveryColumn() {
    typeCheque();
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("1,250,000"));
    // Both watchers are armed before F3, because the key press returns only after the question and
    // the preview have closed.
    Answer question(kYes);
    ClosePreview preview;
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QCOMPARE(question.text, kSaveQuestion);
    QVERIFY(preview.seen());
    // One row; its thirteen columns are read in the order of the expected list below.
    QCOMPARE(issuedCount(), 1);
    QSqlQuery q = mDm->Connection().query(QStringLiteral(
        "select DateSodorCheek, Bank, Mablagh, Mablagh_S, Darvajh, Babat, Sh_Elampardakht, Taeed, Condition, "
        "Sh_Cheek, Chapshod, Date_S_Cheek, Sharh_Cheek from D_Pardakht"));
    QVERIFY(q.next());
    const QStringList expected = {QStringLiteral("1405/10/01"), kSample,
                                  QStringLiteral("1250000"),    QStringLiteral("1,250,000"),
                                  QStringLiteral("علي رضايي"),  QStringLiteral("خريد"),
                                  QStringLiteral("1"),          QStringLiteral("تاييد نشده"),
                                  QStringLiteral("مشخص نشده"),  QStringLiteral("778899"),
                                  QStringLiteral("بدون ارسال"), QStringLiteral("1405/09/25")};
    // The first twelve columns are compared as text; Sharh_Cheek, at index 12, stays empty.
    for (int c = 0; c < expected.size(); ++c)
      QCOMPARE(q.value(c).toString(), expected.at(c));
    QVERIFY(q.value(12).toString().isEmpty());
    // The day list shows today's cheques, this one among them.
    QCOMPARE(mChap->dayList()->model()->rowCount(), 1);
    // Its tooltip tells the whole cheque.
    QTableView *list = mChap->dayList();
    // The centre of row 0, column 1, in viewport coordinates; the help event also needs the global
    // position.
    const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
    QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &tip);
    // The tooltip joins six labelled fields with '|'; the exact text also fixes their order.
    QCOMPARE(QToolTip::text(), QStringLiteral(" تاريخ : 1405/10/01| مبلغ : 1,250,000| بانک : چک نمونه| دروجه "
                                              ": علي رضايي| شماره چک : 778899| بابت : خريد"));
  }

  void answeringNoRecordsNothingButStillPreviews() {
    typeCheque();
    Answer question(kNo);
    ClosePreview preview;
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    // The question still came; answering No skips only the recording.
    QVERIFY(question.seen());
    QVERIFY(preview.seen());
    QCOMPARE(issuedCount(), 0);
  }

  // Another program on the file keeps it past the wait when the cheque is
  // recorded: the clerk is asked whether to try again (nothing was written),
  // yes records it once the file is free, no records nothing; the cheque
  // previews either way and a later recording is not doubled.
  void busyFileOffersTheRecordAgain_data() {
    QTest::addColumn<bool>("again");
    QTest::newRow("tried again") << true;
    QTest::newRow("not tried again") << false;
  }
  void busyFileOffersTheRecordAgain() {
    QFETCH(bool, again);
    if (mDb->onServer()) QSKIP("a server keeps no lock on the whole register");
    typeCheque();
    // A 50 ms wait, so the recording gives up quickly on the held file instead of stalling the
    // test.
    mDm->Connection().setBusyTimeout(50);
    {
      // A second named connection to the same file, which never waits on a busy file itself.
      QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
      other.setDatabaseName(mDb->location());
      other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
      QVERIFY(other.open());
      // Writing, not yet committed: readers go on, writers wait.
      QSqlQuery lock(other);
      // BEGIN IMMEDIATE takes the write lock at once, and the uncommitted insert keeps it. Leaving
      // the block drops these handles but not the named connection, so the lock outlives the
      // block.
      QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
      QVERIFY(lock.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('x')")));
    }
    // Every box text in the order shown; it is used for the final comparison and as the failure
    // message.
    QStringList asked;
    QTimer boxes;
    connect(&boxes, &QTimer::timeout, &boxes, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      asked << box->text();
      // The second box is the retry question. The lock is released before it is answered, so a Yes
      // finds the file free.
      if (asked.size() == 2) {
        // The other program is done meanwhile.
        QSqlQuery release(QSqlDatabase::database(QStringLiteral("other"), false));
        release.exec(QStringLiteral("ROLLBACK"));
      }
      // Read as (first box || again) ? Yes : No. The save question always gets Yes; the retry gets
      // Yes only in the "tried again" row.
      const QString answer = asked.size() == 1 || again ? kYes : kNo;
      for (QAbstractButton *b : box->buttons())
        if (caption(b) == answer) return b->click();
      // A box without the wanted button is rejected, so the test goes on to fail on the texts it
      // saw.
      box->reject();
    });
    boxes.start(5);
    {
      // Scoped, so this preview watcher is gone before the second printing below arms its own.
      ClosePreview preview;
      QTest::keyClick(mChap.get(), Qt::Key_F3);
      QVERIFY2(preview.seen(), qPrintable(asked.join(u'\n')));
    }
    boxes.stop();
    // Closed and removed by name; only temporary handles were ever taken from it, so none is still
    // in use.
    QSqlDatabase::database(QStringLiteral("other"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QCOMPARE(asked,
             (QStringList{kSaveQuestion, QStringLiteral("برنامه ديگري در حال نوشتن در بانک اطلاعاتي است؛ "
                                                        "چيزي ثبت نشد. دوباره تلاش شود؟")}));
    QCOMPARE(issuedCount(), again ? 1 : 0);
    // Nothing of the refused row is left pending to be written with the next.
    mChap->chequeNumberField()->setValue(778900);
    Answer question(kYes);
    ClosePreview preview;
    // pre_show prints without a key press, asking and previewing as F3 does.
    mChap->pre_show();
    QVERIFY(question.seen());
    QCOMPARE(issuedCount(), again ? 2 : 1);
  }

  void aChequeThatCannotPrintIsNeverRecorded() {
    typeCheque();
    // With the payee empty the cheque cannot print. The only box is the warning, which is
    // accepted, and nothing is recorded.
    mChap->payeeField()->clear();
    QString message;
    OnModal<QMessageBox> ok([&message](QMessageBox *box) {
      message = box->text();
      box->accept();
    });
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QCOMPARE(message, QStringLiteral("در پر کردن اطلاعات دقت کنيد"));
    QCOMPARE(issuedCount(), 0);
  }

  void aChequeTakenFromTheDayListIsNotOfferedAgain() {
    typeCheque();
    {
      Answer question(kYes);
      ClosePreview preview;
      QTest::keyClick(mChap.get(), Qt::Key_F3);
      QVERIFY(preview.seen());
    }
    QCOMPARE(issuedCount(), 1);

    // Empties the form first, so only the click below can fill it again.
    mChap->newCheque();
    QTableView *list = mChap->dayList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 1)).center());
    QCOMPARE(mChap->payeeField()->text(), QStringLiteral("علي رضايي"));
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("1,250,000"));
    // The screen remembers that the cheque came from the list, and printing it skips the save
    // question. If that question did appear, `unexpected` would catch it and keep its text for the
    // failure message.
    QVERIFY(mChap->takenFromList);
    Answer unexpected(kYes);
    ClosePreview preview;
    QApplication::setActiveWindow(mChap.get()); // the closed preview had it
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QVERIFY(preview.seen());
    QVERIFY2(!unexpected.seen(), qPrintable(unexpected.text));
    QCOMPARE(issuedCount(), 1);
  }

  // The screen keeps its last cheque when it is closed; printing it again
  // after opening the screen again warns that it is recorded, and the answer
  // the question offers is no.
  void theSameChequeAgainIsNamedAndDefaultsToNo() {
    typeCheque();
    {
      Answer question(kYes);
      ClosePreview preview;
      QTest::keyClick(mChap.get(), Qt::Key_F3);
      QCOMPARE(question.text, kSaveQuestion);
    }
    QCOMPARE(issuedCount(), 1);
    // Escape hides the screen without destroying it, so its fields keep the last cheque.
    QTest::keyClick(mChap.get(), Qt::Key_Escape);
    QVERIFY(!mChap->isVisible());
    mChap->show();
    QVERIFY(QTest::qWaitForWindowExposed(mChap.get()));
    QCOMPARE(mChap->payeeField()->text(), QStringLiteral("علي رضايي"));
    Answer question(kNo);
    ClosePreview preview;
    // Printed again; the question now starts with the duplicate warning and a newline.
    mChap->pre_show();
    QCOMPARE(question.text,
             QStringLiteral("چکي با همين قالب، شماره چک، تاريخ، در وجه و مبلغ قبلا ثبت شده است.") +
                 QLatin1Char('\n') + kSaveQuestion);
    // No is the default button, so pressing Enter does not record a second copy.
    QCOMPARE(question.defaultButton, kNo);
    QCOMPARE(issuedCount(), 1);
  }

  void deleteFromTheDayListAsksFirst() {
    typeCheque();
    {
      Answer question(kYes);
      ClosePreview preview;
      QTest::keyClick(mChap.get(), Qt::Key_F3);
    }
    QCOMPARE(issuedCount(), 1);
    QTableView *list = mChap->dayList();
    // Selects the recorded row, which deleteSelected acts on.
    list->setCurrentIndex(list->model()->index(0, 1));
    {
      Answer no(kNo);
      // Answered No, so the row stays; the question's text is checked here.
      mChap->deleteSelected();
      QCOMPARE(no.text, QStringLiteral("آيا رکود مورد نظر پاک شود ؟"));
    }
    QCOMPARE(issuedCount(), 1);
    {
      Answer yes(kYes);
      mChap->deleteSelected();
      QVERIFY(yes.seen());
    }
    QCOMPARE(issuedCount(), 0);
    // The day list follows the deletion.
    QCOMPARE(list->model()->rowCount(), 0);
  }

  void editTemplateShowsThisChequeInTheDesigner() {
    // The designer is handed to this TChap so that editTemplate has one to open.
    TCheekDesighn designer(*mDm);
    TChap chap(*mDm, mSettings, &designer, nullptr, nullptr);
    chap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chap));
    chap.dateField()->setText(QStringLiteral("1405/10/01"));
    chap.templateList()->setCurrentIndex(chap.templateList()->findText(kSample));
    chap.payeeField()->setText(QStringLiteral("علي رضايي"));
    chap.amountField()->setText(QStringLiteral("1250000"));
    QString payeeShown;
    QString perforationShown;
    {
      OnModal<TCheekDesighn> look([&](TCheekDesighn *d) {
        payeeShown = d->canvas().item(templates::ItemId::Payee).text;
        perforationShown = d->canvas().item(templates::ItemId::Perforation).text;
        d->reject();
      });
      chap.editTemplate(); // returns when the designer is closed
      QVERIFY(look.seen());
    }
    // startsWith leaves room for whatever the canvas adds after the payee.
    QVERIFY2(payeeShown.startsWith(QStringLiteral("علي رضايي")), qPrintable(payeeShown));
    // The perforation repeats the amount field's own text between '#' and ' Rls'.
    QCOMPARE(perforationShown, QStringLiteral("#") + chap.amountField()->text() + QStringLiteral(" Rls"));
    // editingTemplate stays set after the designer closes; the next printing clears it and asks to
    // save again.
    QVERIFY(chap.editingTemplate);
    // Back on this screen, printing asks to save again.
    Answer question(kNo);
    ClosePreview preview;
    chap.pre_show();
    QCOMPARE(question.text, kSaveQuestion);
    QVERIFY(preview.seen());
    QVERIFY(!chap.editingTemplate);
  }

  // However the designer is opened but from the chooser, its perforation
  // text is the amount of this screen.
  void designerPerforationShowsThisAmount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("amount") << QStringLiteral("1250000") << QStringLiteral("#1,250,000 Rls");
    // An empty field shows as 0.
    QTest::newRow("empty field") << QString() << QStringLiteral("#0 Rls");
  }
  void designerPerforationShowsThisAmount() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TCheekDesighn designer(*mDm);
    TChap chap(*mDm, mSettings, &designer, nullptr, nullptr);
    chap.amountField()->setFocus();
    QTest::keyClicks(chap.amountField(), typed);
    // Opened directly instead of through the chooser: the template is named, then the designer is
    // shown.
    designer.setTemplateName(kSample);
    designer.show();
    QCOMPARE(designer.canvas().item(templates::ItemId::Perforation).text, shown);
  }

  void designerAmountStartsAtTheTemplatePlace() {
    // A second template whose digit amount sits at x 123. The lookup dataset is closed so that it
    // is read again with the new row.
    mDm->Connection().exec(QStringLiteral("insert into XY (Name_Bank, M_A_x) values (?, ?)"),
                           {QStringLiteral("ملت"), QStringLiteral("123")});
    mDm->DBLookbank2()->close();
    TCheekDesighn designer(*mDm);
    TChap chap(*mDm, mSettings, &designer, nullptr, nullptr);
    chap.templateList()->setEditText(kSample);
    chap.show();
    // A reference into the canvas; after the template changes, the item is read again from the
    // canvas rather than through this reference.
    const templates::CanvasItem &amount = designer.canvas().item(templates::ItemId::AmountDigits);
    // With nothing typed, the digits item holds "1".
    QCOMPARE(amount.text, QStringLiteral("1"));
    QSqlQuery q =
        mDm->Connection().query(QStringLiteral("select M_A_x from XY where Name_Bank = ?"), {kSample});
    QVERIFY(q.next());
    // Its left edge is the sample's M_A_x, read from the database rather than assumed.
    QCOMPARE(amount.box.left(), q.value(0).toInt());
    // Picking the other template moves the item to that template's 123.
    chap.templateList()->setCurrentIndex(chap.templateList()->findText(QStringLiteral("ملت")));
    QCOMPARE(designer.canvas().item(templates::ItemId::AmountDigits).box.left(), 123);
  }

  // Leaving the template list on a name that is no template moves the list
  // to its next entry; a template's name is taken.
  void leavingTheTemplateList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    QTest::newRow("no template") << QStringLiteral("بانک ناشناس") << QStringLiteral("ملت");
    QTest::newRow("a template") << QStringLiteral("ملت") << QStringLiteral("ملت");
    QTest::newRow("the current one") << kSample << kSample;
  }
  void leavingTheTemplateList() {
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    // A second entry, so leaving the list on an unknown name has a next entry to move to.
    mDm->Connection().exec(QStringLiteral("insert into XY (Name_Bank) values (?)"), {QStringLiteral("ملت")});
    mDm->DBLookbank2()->close();
    // Hidden and shown again so the list is refilled with the new row.
    mChap->hide();
    mChap->show();
    QApplication::setActiveWindow(mChap.get());
    QVERIFY(QTest::qWaitForWindowActive(mChap.get()));
    QComboBox *list = mChap->templateList();
    list->setCurrentIndex(list->findText(kSample));
    QCOMPARE(list->count(), 2);
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    // Selected first, so the typed text replaces the current name instead of adding to it.
    list->lineEdit()->selectAll();
    test::typeText(list->lineEdit(), typed);
    // Return leaves the list and focus moves on to the payee. For example, an unknown name typed
    // over the sample moves the list to the other template.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(mChap->payeeField()->hasFocus());
    QCOMPARE(list->currentText(), taken);
    QCOMPARE(list->currentIndex(), list->findText(taken));
  }

  // The template's picture shows by its button and goes away by the box's
  // own button, a click on the picture or on the empty area of the inputs.
  void pictureBoxHides_data() {
    QTest::addColumn<QString>("by");
    QTest::newRow("close button") << QStringLiteral("ClosePicture");
    QTest::newRow("picture") << QStringLiteral("Image1");
    QTest::newRow("empty area") << QString();
  }
  void pictureBoxHides() {
    QFETCH(QString, by);
    QToolButton *show = nullptr;
    // The preview button is found by its tooltip among the tool buttons.
    for (QToolButton *b : mChap->findChildren<QToolButton *>())
      if (b->toolTip() == QStringLiteral("جهت پيش نمايش چک مورد نظر اين کليد را کليک کنيد")) show = b;
    QVERIFY(show);
    QTest::mouseClick(show, Qt::LeftButton);
    QLabel *box = mChap->pictureBox();
    QVERIFY(box->isVisible());
    QVERIFY(!box->pixmap().isNull());
    // An empty tag means the input group's own area, clicked near its corner at (2,2).
    QWidget *target = by.isEmpty() ? mChap->inputGroup() : mChap->findChild<QWidget *>(by);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(!box->isVisible());
  }

  void dayPickerFillsTheDayField() {
    SolarDatePickerWidget *picker = mChap->dayPicker();
    picker->showCalendar();
    picker->calendar()->setSelectedDate(SolarDate{1405, 9, 20});
    // Return in the calendar commits the selected day into dayField, padded as year/month/day.
    QTest::keyClick(picker->calendar(), Qt::Key_Return);
    QCOMPARE(mChap->dayField()->text(), QStringLiteral("1405/09/20"));
  }

  void newChequeRaisesTheNumberAndEmptiesTheForm() {
    typeCheque();
    mChap->chequeNumberField()->setValue(1234);
    // F8 starts a new cheque: 1234 becomes 1235.
    QTest::keyClick(mChap.get(), Qt::Key_F8);
    QCOMPARE(mChap->chequeNumberField()->value(), 1235);
    QVERIFY(mChap->payeeField()->text().isEmpty());
    QVERIFY(mChap->purposeField()->toPlainText().isEmpty());
    // The amount resets to "0" and the date to blank, rather than both becoming empty text.
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("0"));
    QVERIFY(mChap->dateField()->isBlank());
    QVERIFY(mChap->amountWords()->text().isEmpty());
  }

  void tomanOptionDividesAndMultiplies() {
    // Worked example: 1250005 riyal turns into 125,000 toman when divided by 10, dropping the last
    // digit. Unchecking multiplies back to 1,250,000, so the 5 is lost.
    mChap->amountField()->setText(QStringLiteral("1250005"));
    QCheckBox *toman = mChap->option(QStringLiteral("Ryl"));
    toman->setChecked(true);
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("125,000"));
    QVERIFY(mChap->amountWords()->text().endsWith(QStringLiteral("تومان")));
    toman->setChecked(false);
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("1,250,000"));
    QVERIFY(mChap->amountWords()->text().endsWith(QStringLiteral("ريال")));
    // The three equivalence options exclude one another.
    mChap->option(QStringLiteral("Moadel"))->setChecked(true);
    mChap->option(QStringLiteral("Moadel_R"))->setChecked(true);
    QVERIFY(!mChap->option(QStringLiteral("Moadel"))->isChecked());
    QCOMPARE(mChap->options().Moadel_R, true);
  }

  void optionsGoBackToTheSettings() {
    mChap->option(QStringLiteral("Negativ"))->setChecked(true);
    mChap->chequeNumberField()->setValue(55);
    // storeOptions writes the check boxes and the cheque number back into mSettings, keeping the
    // number as text.
    mChap->storeOptions();
    QVERIFY(mSettings.chap.Negativ);
    QCOMPARE(mSettings.chap.sh_chequ, QStringLiteral("55"));
    // An option left untouched on the screen keeps the value set in init.
    QVERIFY(mSettings.chap.P_mablagh);
  }

  // Each option carries the caption users know it by: the check boxes by
  // their [Chap] key, the lists and offsets by the caption beside them.
  void optionCaptions_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::newRow("P-mablagh") << QStringLiteral("P-mablagh") << QStringLiteral("نمايش مبلغ");
    QTest::newRow("P-Date") << QStringLiteral("P-Date") << QStringLiteral("نمايش تاريخ");
    QTest::newRow("P-posht") << QStringLiteral("P-posht") << QStringLiteral("نمايش  چک فاقد پشت نويس..");
    QTest::newRow("behavale") << QStringLiteral("behavale") << QStringLiteral("خط خوردن بحواله کرد");
    QTest::newRow("mtn_Ch") << QStringLiteral("mtn_Ch") << QStringLiteral("متن دلخواه روي چک");
    QTest::newRow("Prph") << QStringLiteral("Prph") << QStringLiteral("چاپ پرفراژ");
    QTest::newRow("Negativ") << QStringLiteral("Negativ") << QStringLiteral("چاپ نگاتيوي مبلغ عددي");
    QTest::newRow("Negativ_per") << QStringLiteral("Negativ_per") << QStringLiteral("چاپ نگاتيوي پرفراژ");
    QTest::newRow("Chvaj") << QStringLiteral("Chvaj") << QStringLiteral("چاپ بابت");
    QTest::newRow("DateChar") << QStringLiteral("DateChar") << QStringLiteral("نمايش  ' / ' بين تاريخ");
    QTest::newRow("Ryl") << QStringLiteral("Ryl") << QStringLiteral("عدم معادل گيري");
    QTest::newRow("Moadel") << QStringLiteral("Moadel") << QStringLiteral("معادل غير رند");
    QTest::newRow("Moadel_R") << QStringLiteral("Moadel_R") << QStringLiteral("معادل رند");
    QTest::newRow("TLChap") << QStringLiteral("TLChap") << QStringLiteral("چاپ عمودي");
    QTest::newRow("After_Darvajh") << QString() << QStringLiteral("علامت بعد از دروجه");
    QTest::newRow("End") << QString() << QStringLiteral("علامت بعد مبلغ حروفي");
    QTest::newRow("Before") << QString() << QStringLiteral("علامت قبل از مبلغ عددي");
    QTest::newRow("EndDash") << QString() << QStringLiteral("علامت بعد از مبلغ عددي");
    QTest::newRow("chmablagh") << QString() << QStringLiteral("علامت بين اعداد مبلغ");
    QTest::newRow("Position") << QString() << QStringLiteral("موقعيت چاپ");
    QTest::newRow("Position-UD") << QString() << QStringLiteral("فاصله از بالا و پايين");
    QTest::newRow("Position-LF") << QString() << QStringLiteral("فاصله از چپ و راست");
  }
  void optionCaptions() {
    QFETCH(QString, key);
    QFETCH(QString, caption);
    // Check boxes are found by key and their own text is compared; other captions are searched
    // among all of the screen's labels.
    if (!key.isEmpty()) {
      QVERIFY(mChap->option(key));
      QCOMPARE(mChap->option(key)->text(), caption);
      return;
    }
    QStringList labels;
    for (const QLabel *l : mChap->findChildren<QLabel *>())
      labels << l->text();
    QVERIFY2(labels.contains(caption), qPrintable(caption));
  }

  // The button beside the day list narrows the screen by the list's width,
  // then widens it again.
  void dayListButtonNarrowsAndWidens() {
    auto *toggle = mChap->findChild<QToolButton *>(QStringLiteral("DayListToggle"));
    QVERIFY(toggle);
    const int width = mChap->width();
    // The width of the list's parent, the part that hides with it.
    const int listWidth = mChap->dayList()->parentWidget()->width();
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!mChap->dayList()->isVisible());
    // QTRY, because the window resizes after the click returns; it shrinks by at least the list's
    // width.
    QTRY_VERIFY(mChap->width() <= width - listWidth);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(mChap->dayList()->isVisible());
    // Showing the list again restores the exact width.
    QTRY_COMPARE(mChap->width(), width);
  }

  // On a 1366 x 768 laptop screen the whole frame is on the screen and every
  // button of the screen can be pressed without moving the window.
  // A place left off the screen last time is not kept either.
  void fitsALaptopScreen_data() {
    QTest::addColumn<QPoint>("movedTo");
    QTest::newRow("as opened") << QPoint();
    QTest::newRow("left off the screen") << QPoint(1200, 700);
  }
  void fitsALaptopScreen() {
    QFETCH(QPoint, movedTo);
    QScreen *screen = mChap->screen();
    // The test only means something on a screen of that size.
    if (screen->geometry().size() != QSize(1366, 768))
      QSKIP("needs a 1366 x 768 screen (offscreen, or xvfb-run -s \"-screen 0 1366x768x24\")");
    if (!movedTo.isNull()) {
      // Moving the window mostly off the screen and reopening it checks that the saved place is
      // not reused.
      mChap->move(movedTo);
      mChap->hide();
      mChap->show();
      QVERIFY(QTest::qWaitForWindowExposed(mChap.get()));
    }
    const QRect area = screen->availableGeometry();
    QVERIFY2(area.contains(mChap->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(mChap->frameGeometry().x())
                                                                   .arg(mChap->frameGeometry().y())
                                                                   .arg(mChap->frameGeometry().width())
                                                                   .arg(mChap->frameGeometry().height())));
    const QRect window = mChap->rect();
    for (QPushButton *b : mChap->findChildren<QPushButton *>()) {
      // Hidden buttons are skipped. Every visible one must lie inside the window and show its
      // whole rect, unclipped by any parent.
      if (!b->isVisibleTo(mChap.get())) continue;
      const QRect r(b->mapTo(mChap.get(), QPoint(0, 0)), b->size());
      QVERIFY2(window.contains(r), qPrintable(b->text()));
      QVERIFY2(b->visibleRegion().boundingRect() == b->rect(), qPrintable(b->text()));
    }
    // No caption of the inputs is cut: the inputs scroll up and down only.
    auto *scroll = mChap->findChild<QScrollArea *>(QStringLiteral("InputScroll"));
    QVERIFY(scroll);
    // The inner widget is at least as wide as it needs to be, so only vertical scrolling remains.
    QVERIFY(scroll->widget()->width() >= scroll->widget()->minimumSizeHint().width());
  }
};

// The tests run on the screen of a 1366 x 768 office laptop: the offscreen
// platform is given one of that size unless another display was chosen.
int main(int argc, char **argv) {
  // Built before QApplication, which settles the platform screen as it starts.
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // 96 DPI keeps pixel sizes the same whatever the host's setting.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestChequeIssueScreen test;
  // Sets the source path QFINDTESTDATA uses, which QTEST_MAIN would otherwise set.
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_cheque_issue_screen.moc"
