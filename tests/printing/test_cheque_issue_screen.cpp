#include "app/shell_texts.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue_screen.h"
#include "printing/cheque_issue_texts.h"
#include "templates/cheque_canvas.h"
#include "templates/cheque_designer_window.h"
#include "templates/sample_template.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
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
#include <QToolTip>

using namespace tarvand;
namespace it = tarvand::printing::issue_texts;

namespace {

const QString kSample = QStringLiteral("چک نمونه");

// Answers the next question box with `button` and remembers its text.
void answerQuestion(const QString &button, QString *seen) {
  test::onNextModal<QMessageBox>([button, seen](QMessageBox *box) {
    if (seen) *seen = box->text();
    for (QAbstractButton *b : box->buttons())
      if (QString(b->text()).remove(QLatin1Char('&')) == button) b->click();
  });
}

void closeNextPreview(bool *shown) {
  test::onNextModal<QPrintPreviewDialog>([shown](QPrintPreviewDialog *p) {
    *shown = true;
    p->reject();
  });
}

} // namespace

class TestChequeIssueScreen : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  std::unique_ptr<TChap> mChap;

  int issuedCount() {
    QSqlQuery q = mDm->Connection().query(QStringLiteral("select count(*) from D_Pardakht"));
    q.next();
    return q.value(0).toInt();
  }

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
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<test::TempHome>();
    const QString db = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    templates::createDatabaseWithSample(db);
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(db);
    mDm->openDatasets();
    mSettings = Settings();
    mSettings.chap.P_mablagh = mSettings.chap.P_Date = true;
    mChap = std::make_unique<TChap>(*mDm, mSettings, nullptr, nullptr, nullptr);
    mChap->show();
    QApplication::setActiveWindow(mChap.get());
    QVERIFY(QTest::qWaitForWindowActive(mChap.get()));
  }
  void cleanup() {
    mChap.reset();
    mDm.reset();
    mHome.reset();
    qunsetenv("TARVAND_TODAY");
  }

  void previewAsksAndRecordsEveryColumn() {
    typeCheque();
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("1,250,000"));
    QString question;
    bool previewed = false;
    answerQuestion(texts::kYes, &question);
    closeNextPreview(&previewed);
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QCOMPARE(question, it::kSaveQuestion);
    QVERIFY(previewed);
    QCOMPARE(issuedCount(), 1);
    QSqlQuery q = mDm->Connection().query(QStringLiteral(
        "select DateSodorCheek, Bank, Mablagh, Mablagh_S, Darvajh, Babat, Sh_Elampardakht, Taeed, Condition, "
        "Sh_Cheek, Chapshod, Date_S_Cheek, Sharh_Cheek from D_Pardakht"));
    QVERIFY(q.next());
    const QStringList expected = {QStringLiteral("1405/10/01"),
                                  kSample,
                                  QStringLiteral("1250000"),
                                  QStringLiteral("1,250,000"),
                                  QStringLiteral("علي رضايي"),
                                  QStringLiteral("خريد"),
                                  QStringLiteral("1"),
                                  it::kTaeed,
                                  it::kCondition,
                                  QStringLiteral("778899"),
                                  it::kChapshod,
                                  QStringLiteral("1405/09/25")};
    for (int c = 0; c < expected.size(); ++c)
      QCOMPARE(q.value(c).toString(), expected.at(c));
    QVERIFY(q.value(12).toString().isEmpty());
    // The day list shows today's cheques, this one among them.
    QCOMPARE(mChap->dayList()->model()->rowCount(), 1);
    // Its tooltip tells the whole cheque.
    QTableView *list = mChap->dayList();
    const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
    QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &tip);
    QCOMPARE(QToolTip::text(), it::kTipDate + QStringLiteral("1405/10/01") + it::kTipAmount +
                                   QStringLiteral("1,250,000") + it::kTipBank + kSample + it::kTipPayee +
                                   QStringLiteral("علي رضايي") + it::kTipChequeNo + QStringLiteral("778899") +
                                   it::kTipPurpose + QStringLiteral("خريد"));
  }

  void answeringNoRecordsNothingButStillPreviews() {
    typeCheque();
    bool previewed = false;
    answerQuestion(texts::kNo, nullptr);
    closeNextPreview(&previewed);
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QVERIFY(previewed);
    QCOMPARE(issuedCount(), 0);
  }

  void aChequeThatCannotPrintIsNeverRecorded() {
    typeCheque();
    mChap->payeeField()->clear();
    QString message;
    answerQuestion(QStringLiteral("OK"), &message);
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QCOMPARE(message, QStringLiteral("در پر کردن اطلاعات دقت کنيد"));
    QCOMPARE(issuedCount(), 0);
  }

  void aChequeTakenFromTheDayListIsNotOfferedAgain() {
    typeCheque();
    bool previewed = false;
    answerQuestion(texts::kYes, nullptr);
    closeNextPreview(&previewed);
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QCOMPARE(issuedCount(), 1);

    mChap->newCheque();
    QTableView *list = mChap->dayList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 1)).center());
    QCOMPARE(mChap->payeeField()->text(), QStringLiteral("علي رضايي"));
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("1,250,000"));
    QVERIFY(mChap->takenFromList);
    previewed = false;
    QString question;
    answerQuestion(texts::kYes, &question); // must not be needed
    closeNextPreview(&previewed);
    QApplication::setActiveWindow(mChap.get()); // the closed preview had it
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QVERIFY2(previewed, qPrintable(question));
    QVERIFY(question.isEmpty());
    QCOMPARE(issuedCount(), 1);
    QTest::qWait(300); // let the unused answer expire
  }

  void deleteFromTheDayListAsksFirst() {
    typeCheque();
    bool previewed = false;
    answerQuestion(texts::kYes, nullptr);
    closeNextPreview(&previewed);
    QTest::keyClick(mChap.get(), Qt::Key_F3);
    QCOMPARE(issuedCount(), 1);
    QTableView *list = mChap->dayList();
    list->setCurrentIndex(list->model()->index(0, 1));
    QString question;
    answerQuestion(texts::kNo, &question);
    mChap->deleteSelected();
    QCOMPARE(question, texts::kDeleteQuestion);
    QCOMPARE(issuedCount(), 1);
    answerQuestion(texts::kYes, nullptr);
    mChap->deleteSelected();
    QCOMPARE(issuedCount(), 0);
    QCOMPARE(list->model()->rowCount(), 0);
  }

  void editTemplateShowsThisChequeInTheDesigner() {
    TCheekDesighn designer(*mDm);
    TChap chap(*mDm, mSettings, &designer, nullptr, nullptr);
    chap.show();
    chap.dateField()->setText(QStringLiteral("1405/10/01"));
    chap.templateList()->setCurrentIndex(chap.templateList()->findText(kSample));
    chap.payeeField()->setText(QStringLiteral("علي رضايي"));
    chap.amountField()->setText(QStringLiteral("1250000"));
    QString payeeShown;
    test::onNextModal<TCheekDesighn>([&payeeShown](TCheekDesighn *d) {
      payeeShown = d->canvas().item(templates::ItemId::Payee).text;
      d->reject();
    });
    chap.editTemplate();
    QVERIFY2(payeeShown.startsWith(QStringLiteral("علي رضايي")), qPrintable(payeeShown));
    QVERIFY(chap.editingTemplate);
    // Back on this screen, printing asks to save again.
    QString question;
    bool previewed = false;
    answerQuestion(texts::kNo, &question);
    closeNextPreview(&previewed);
    chap.pre_show();
    QCOMPARE(question, it::kSaveQuestion);
    QVERIFY(!chap.editingTemplate);
  }

  void newChequeRaisesTheNumberAndEmptiesTheForm() {
    typeCheque();
    mChap->chequeNumberField()->setValue(1234);
    QTest::keyClick(mChap.get(), Qt::Key_F8);
    QCOMPARE(mChap->chequeNumberField()->value(), 1235);
    QVERIFY(mChap->payeeField()->text().isEmpty());
    QVERIFY(mChap->purposeField()->toPlainText().isEmpty());
    QCOMPARE(mChap->amountField()->text(), QStringLiteral("0"));
    QVERIFY(mChap->dateField()->isBlank());
    QVERIFY(mChap->amountWords()->text().isEmpty());
  }

  void tomanOptionDividesAndMultiplies() {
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
    mChap->storeOptions();
    QVERIFY(mSettings.chap.Negativ);
    QCOMPARE(mSettings.chap.sh_chequ, QStringLiteral("55"));
    QVERIFY(mSettings.chap.P_mablagh);
  }
};

QTEST_MAIN(TestChequeIssueScreen)
#include "test_cheque_issue_screen.moc"
