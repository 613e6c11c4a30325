/*
 * Drives the sent-message report screen over a fresh database whose SMS_Send table holds the four
 * kLog rows. init pins the app's today through TARVAND_TODAY, builds the database in a temporary
 * home, opens the datasets and shows the report window; cleanup tears these down in reverse order.
 * Each test presses a button or uses the date field, then reads the list model column by column
 * through listed and compares payees and row numbers with what that day's selection should list.
 */
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "messages/message_list_model.h"
#include "messages/sent_sms_report_screen.h"
#include "tests/app/dialog_answer.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"
#include "text/solar_date_picker_widget.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tarvand;

namespace {

// Logged messages: the day each was handed over, its cheque date, payee.
struct Logged {
  // sent decides which button's selection takes a row; chequeDate decides where the row sorts
  // within the list.
  const char *sent;
  const char *chequeDate;
  const char *payee;
};
// The rows are not stored in cheque-date order, so any ordering the lists show comes from the
// screen, not from insertion order.
const Logged kLog[] = {
    {"1405/09/25", "1405/10/05", "دوم امروز"},
    {"1405/09/25", "1405/10/01", "اول امروز"},
    {"1405/09/24", "1405/10/03", "ديروز"},
    {"1405/09/20", "1405/09/30", "پيشتر"},
};

// TARVAND_SHOTS names a folder for pictures of the screens.
void keepShot(QWidget *window, const QString &name) {
  // Nothing is saved when the variable is unset or empty, but the size check below runs on every
  // call.
  const QString shots = qEnvironmentVariable("TARVAND_SHOTS");
  if (!shots.isEmpty())
    QVERIFY(window->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
  // Every control stays reachable on an office laptop.
  QVERIFY(window->minimumSizeHint().width() <= 1366 && window->minimumSizeHint().height() <= 700);
}

} // namespace

class SentSmsReportScreenTest final : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<TDM_1> mDm;
  // The report is built over *mDm, so cleanup must reset it before the data module.
  std::unique_ptr<TRep_Send_Sms> mReport;

  // Returns the display text of every row in one column of the report's model; column 0 is the row
  // number and column 4 the payee, as columns() shows.
  QStringList listed(int column) {
    QStringList out;
    MessageListModel *list = mReport->list();
    for (int r = 0; r < list->rowCount(); ++r)
      out << list->index(r, column).data().toString();
    return out;
  }

private Q_SLOTS:
  void init() {
    // Set before the screen exists, so the today and yesterday buttons resolve against the same
    // day the first kLog rows carry.
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<test::TempHome>();
    const QString db = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(db);
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(db);
    // Only the sent day, cheque date and payee differ per row; the other columns are the same
    // literals for all four. Payees are Persian, hence fromUtf8.
    for (const Logged &l : kLog)
      mDm->Connection().exec(
          QStringLiteral("insert into SMS_Send (Date_Send, Date_Check, Darvajh, cost, Date_Res, Time_Res, "
                         "Tell_Send, Tell_Res, Mtn) values (?, ?, ?, '1,000', '1405/09/28', '11:30', "
                         "'98100020003000', '09121234567', 'x')"),
          {QString::fromLatin1(l.sent), QString::fromLatin1(l.chequeDate), QString::fromUtf8(l.payee)});
    // The datasets are opened only after the rows are in.
    mDm->openDatasets();
    mReport = std::make_unique<TRep_Send_Sms>(*mDm);
    mReport->show();
    QApplication::setActiveWindow(mReport.get());
    // Focus-driven checks such as dateCheckedWhenLeft need the window to be the active one.
    QVERIFY(QTest::qWaitForWindowActive(mReport.get()));
  }
  void cleanup() {
    mReport.reset();
    mDm.reset();
    mHome.reset();
    // Unset so later test functions in the same process do not inherit the pinned day.
    qunsetenv("TARVAND_TODAY");
  }

  // A date that is no date is refused when the field is left, and the user
  // is taken back to it.
  void dateCheckedWhenLeft() {
    DateMaskEdit *edit = mReport->dateField()->edit();
    edit->setFocus(Qt::TabFocusReason);
    // The typed digits give a month of 13, which the month rule refuses.
    QTest::keyClicks(edit, QStringLiteral("14051301"));
    // Queued before focus moves, because the refusal opens a modal message that would otherwise
    // block the test.
    test::answerNextDialog(QStringLiteral("OK"));
    // Moving focus to another control is what triggers the check on the date field.
    mReport->findChild<QPushButton *>(QStringLiteral("sBitBtn3"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(test::lastDialogText(), QStringLiteral("ماه تاريخ صحيح نمي باشد"));
    // QTRY because focus may return to the field only after the dialog closes and events are
    // processed.
    QTRY_COMPARE(mReport->focusWidget(), static_cast<QWidget *>(edit));
  }

  void columns() {
    QStringList headers;
    for (int c = 0; c < mReport->list()->columnCount(); ++c)
      headers << mReport->list()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers,
             (QStringList{"شماره", "شماره پيامک", "مبلغ", "تاريخ چک", "در وجه", "تاريخ درخواست ارسال",
                          "تاريخ دريافت", "زمان دريافت", "شماره ارسالي", "شماره دريافتي"}));
    // Whole rows are selected and no cell can be edited.
    QCOMPARE(mReport->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(mReport->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  }

  // Each selection lists its day's messages, earliest cheque date first,
  // numbered from 1.
  void selections_data() {
    // how names the button to press, or "search" to type date into the date field and press
    // sSpeedButton1.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("payees");
    QTest::newRow("today") << "sBitBtn1"
                           << "" << QStringList{"اول امروز", "دوم امروز"};
    QTest::newRow("yesterday") << "sBitBtn2"
                               << "" << QStringList{"ديروز"};
    QTest::newRow("a chosen day") << "search"
                                  << "1405/09/20" << QStringList{"پيشتر"};
    QTest::newRow("a day without messages") << "search"
                                            << "1405/09/21" << QStringList{};
    // A mask left with no digits selects nothing rather than everything.
    QTest::newRow("date left blank") << "search"
                                     << "    /  /  " << QStringList{};
    // The full list spans every sent day, sorted by cheque date alone: the older row comes first
    // and the two rows sent on the pinned day are split by yesterday's row.
    QTest::newRow("all") << "sBitBtn3"
                         << "" << QStringList{"پيشتر", "اول امروز", "ديروز", "دوم امروز"};
  }
  void selections() {
    QFETCH(QString, how);
    QFETCH(QString, date);
    QFETCH(QStringList, payees);
    if (how == QLatin1String("search")) {
      mReport->dateField()->setText(date);
      mReport->findChild<QToolButton *>(QStringLiteral("sSpeedButton1"))->click();
    } else {
      mReport->findChild<QPushButton *>(how)->click();
    }
    QCOMPARE(listed(4), payees);
    QStringList numbers;
    // Expected numbers run 1 to n; an empty selection expects no rows at all.
    for (int i = 1; i <= payees.size(); ++i)
      numbers << QString::number(i);
    QCOMPARE(listed(0), numbers);
    if (how == QLatin1String("sBitBtn3")) keepShot(mReport.get(), QStringLiteral("sms-report"));
  }
};

int main(int argc, char **argv) {
  // Constructed before QApplication and kept alive for the whole run.
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // A fixed DPI keeps widget sizes comparable with keepShot's size limit.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  SentSmsReportScreenTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "sent_sms_report_screen_test.moc"
