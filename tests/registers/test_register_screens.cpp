// The two registers and the edit screen as a clerk uses them: searches with
// their footer and the untouched top totals, deletion, editing, the year
// boxes and the list printouts read back from PDF.

#include "data/database.h"
#include "data/legacy_import.h"
#include "forms/report_renderer.h"
#include "registers/cheque_edit_screen.h"
#include "registers/incoming_register_screen.h"
#include "registers/outgoing_register_screen.h"
#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "tests/data/data_fixtures.h"
#include "tests/forms/pdf_text.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/registers/register_fixture.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_calendar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

namespace {

// Drives the outgoing and incoming register screens and the cheque edit screen as a user would,
// over the fixture register. It checks the grid, the footer's count and total, the top totals a
// search leaves alone, deletion, editing, the year boxes and the PDF printouts. Modal message
// boxes and the edit dialog's exec() would block the test, so polling QTimers answer them:
// answerBoxes must start before the action that opens a box and stopAnswering must follow it, and
// whenShown runs work once a dialog appears. gMessages holds the texts of the boxes answered since
// answerBoxes last cleared it.
QStringList gMessages;

// Answers every message box that opens with `button` (its caption) or its
// first button, and keeps what the boxes said.
void answerBoxes(const QString &button = {}) {
  // Cleared here, so each answering session records only its own boxes.
  gMessages.clear();
  // Parented to qApp, so stopAnswering finds it among the application's direct children.
  auto *timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [button] {
    // Only an active modal QMessageBox is answered. Ticks while no box is open, or while another
    // dialog is modal, do nothing.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    gMessages << box->text();
    const QList<QAbstractButton *> buttons = box->buttons();
    // Captions are matched exactly, trailing blanks included. With no caption given, or none
    // matching, the first button is clicked.
    for (QAbstractButton *b : buttons)
      if (!button.isEmpty() && b->text() == button) return b->click();
    buttons.first()->click();
  });
  // Polls every 10 ms. A box's own event loop keeps the timer firing while the action that opened
  // the box is still blocked.
  timer->start(10);
  QObject::connect(qApp, &QObject::destroyed, timer, &QObject::deleteLater);
}

// Stops and schedules deletion of every QTimer directly under qApp, not only those answerBoxes
// made. whenShown timers belong to their widget and are left alone.
void stopAnswering() {
  for (QTimer *t : qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly)) {
    t->stop();
    t->deleteLater();
  }
}

// Returns the display text of column c for every model row, in the order shown.
QStringList column(const QTableView *grid, int c) {
  QStringList out;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    out << grid->model()->index(r, c).data().toString();
  return out;
}

// Maps 1-based fixture rows to their payees in the order given, for comparison with the grid's
// payee column.
QStringList payeesOf(const QList<int> &rows) {
  QStringList out;
  for (int r : rows)
    out << fixtureCheques().at(r - 1).payee;
  return out;
}

// Sums the fixture amounts of the given 1-based rows.
qint64 sumOf(const QList<int> &rows) {
  qint64 s = 0;
  for (int r : rows)
    s += fixtureCheques().at(r - 1).amount;
  return s;
}

// Sums all six fixture cheques, which the top totals show whatever the search.
qint64 tableSum() {
  return sumOf({1, 2, 3, 4, 5, 6});
}

using Action = std::function<void(TSearchCh &)>;

// Runs `work` once `w` is shown (inside the event loop of its exec()).
void whenShown(QWidget *w, std::function<void()> work) {
  // Parented to w, so the timer goes with the dialog if work never runs.
  auto *timer = new QTimer(w);
  QObject::connect(timer, &QTimer::timeout, w, [timer, w, work] {
    // Ticks before w shows are skipped. The first tick after it shows stops the timer before
    // calling work, so work runs exactly once even if it opens further event loops.
    if (!w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    work();
  });
  timer->start(10);
}

} // namespace

// Lets a data column carry a lambda that performs a search through the screen's own controls.
Q_DECLARE_METATYPE(Action)

class TestRegisterScreens : public QObject {
  Q_OBJECT

private slots:
  // Opening performs no search: rows come in table order, and the footer equals the top totals.
  void outgoingOpensOnTheWholeTable() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("چک هاي خروجي"));
    QCOMPARE(column(screen.grid(), 4), payeesOf({1, 2, 3, 4, 5, 6})); // the table's own order
    QCOMPARE(screen.topCount()->text(), QStringLiteral("6"));
    QCOMPARE(screen.topTotal()->text(), grouped(tableSum()));
    QCOMPARE(screen.footer()->countText(), QStringLiteral("6"));
    QCOMPARE(screen.footer()->totalText(), grouped(tableSum()));
    // Headings of the eight grid columns, in model order.
    const QStringList headings{"شماره", "تاريخ چک", "شماره چک", "بابت", "در وجه", "وضعيت چک", "بانک", "مبلغ"};
    for (int c = 0; c < headings.size(); ++c)
      QCOMPARE(screen.grid()->model()->headerData(c, Qt::Horizontal).toString(), headings.at(c));
  }

  // Every sum of the footer stands under its own column, whatever the clerk
  // does to the columns: drags one elsewhere, narrows one, scrolls sideways.
  void footerFollowsTheColumns() {
    // Each check maps the left edge of every visible grid section and of its footer cell into the
    // screen's coordinates, and allows at most one pixel of difference in position and in width.
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    screen.resize(700, 500); // narrower than the columns: the grid scrolls
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    QHeaderView *header = screen.grid()->horizontalHeader();
    const auto check = [&](const char *after) {
      // Lets the header's move, resize or scroll reach the footer before any position is read.
      QCoreApplication::processEvents();
      for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const int at = header->sectionViewportPosition(c);
        const QRect cell = screen.footer()->visualRect(screen.footer()->model()->index(0, c));
        const int gridX = screen.grid()->viewport()->mapTo(&screen, QPoint(at, 0)).x();
        const int footX = screen.footer()->viewport()->mapTo(&screen, cell.topLeft()).x();
        QVERIFY2(std::abs(gridX - footX) <= 1 && std::abs(cell.width() - header->sectionSize(c)) <= 1,
                 qPrintable(QStringLiteral("%1: column %2 at %3 (%4 wide), its sum at %5 (%6 wide)")
                                .arg(QLatin1String(after))
                                .arg(c)
                                .arg(gridX)
                                .arg(header->sectionSize(c))
                                .arg(footX)
                                .arg(cell.width())));
      }
    };
    check("opened");
    header->moveSection(header->visualIndex(7), 1); // the amount dragged next to the number
    check("moved");
    // Narrowing a section must narrow the footer cell under it.
    header->resizeSection(3, 60);
    check("narrowed");
    // Scrolled fully right, the footer must scroll by the same amount.
    screen.grid()->horizontalScrollBar()->setValue(screen.grid()->horizontalScrollBar()->maximum());
    check("scrolled");
  }

  // Each Action sets the screen's controls and starts a search as a click would; expected lists
  // the fixture rows in the order the grid must show them.
  void searchesShowFooterAndKeepTopTotals_data() {
    QTest::addColumn<Action>("search");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("month Esfand 1399") << Action([](TSearchCh &s) {
      // Month list index 11 is the twelfth month, Esfand.
      s.monthList()->setCurrentIndex(11);
      s.yearBox()->setValue(1399);
      s.searchMonth();
    }) << QList<int>{3, 1, 6};
    QTest::newRow("range to only") << Action([](TSearchCh &s) {
      // The from end, cleared to blank, stays open, so only the to end filters.
      s.fromField()->clearDate();
      s.toField()->setText("1399/12/01");
      s.searchRange();
    }) << QList<int>{4, 3};
    QTest::newRow("payee") << Action([](TSearchCh &s) {
      // Text kind index 0 searches payees; index 2 below searches cheque numbers.
      s.textKind()->setCurrentIndex(0);
      s.searchText_()->setText("علي");
      s.searchText();
    }) << QList<int>{3, 1, 6};
    QTest::newRow("cheque number, sorted by number") << Action([](TSearchCh &s) {
      // The sort choice is set before the search, which reads it when it runs.
      s.byNumber()->setChecked(true);
      s.textKind()->setCurrentIndex(2);
      s.searchText_()->setText("300");
      s.searchText();
    }) << QList<int>{1, 5};
    // Choosing a status runs the search at once, with no search call.
    QTest::newRow("status chosen in the list runs at once")
        << Action([](TSearchCh &s) { s.statusList()->setCurrentText("باطل شده"); }) << QList<int>{4};
    QTest::newRow("all cheques by number") << Action([](TSearchCh &s) {
      s.byNumber()->setChecked(true);
      // Status list index 0 is the no-filter entry. With the number sort it gives the same order
      // as the query test: 6, 4, 2, 3, 1, 5.
      s.statusList()->setCurrentIndex(0);
    }) << QList<int>{6, 4, 2, 3, 1, 5};
    QTest::newRow("nothing found") << Action([](TSearchCh &s) {
      s.textKind()->setCurrentIndex(1);
      s.searchText_()->setText("no such purpose");
      s.searchText();
    }) << QList<int>{};
  }

  // After any search, the footer counts and sums only the found rows, while the top count and
  // total keep the whole table: 6 cheques and tableSum().
  void searchesShowFooterAndKeepTopTotals() {
    QFETCH(Action, search);
    QFETCH(QList<int>, expected);
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    screen.show();
    search(screen);
    QCOMPARE(column(screen.grid(), 4), payeesOf(expected));
    QCOMPARE(screen.footer()->countText(), QString::number(expected.size()));
    QCOMPARE(screen.footer()->totalText(), grouped(sumOf(expected)));
    QCOMPARE(screen.topCount()->text(), QStringLiteral("6"));
    QCOMPARE(screen.topTotal()->text(), grouped(tableSum()));
  }

  // Deletes the selected row after a confirmation box, which is first refused and then accepted.
  void deletionAsksThenShowsEveryRowAgain() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    screen.show();
    screen.textKind()->setCurrentIndex(0);
    screen.searchText_()->setText("علي");
    screen.searchText(); // rows 3, 1, 6
    // The second shown row of 3, 1, 6 is fixture row 1.
    selectGridRow(screen.grid(), 1);

    answerBoxes("خير");
    // F7 asks for confirmation before deleting.
    QTest::keyClick(screen.grid(), Qt::Key_F7);
    stopAnswering();
    QCOMPARE(gMessages, QStringList{"آيا رکود مورد نظر پاک شود ؟"});
    // A refused box deletes nothing and keeps the search's three rows.
    QCOMPARE(screen.model()->rowCount(), 3);

    // The accepting caption ends in a blank, and answerBoxes matches captions exactly.
    answerBoxes("بله ");
    QTest::keyClick(screen.grid(), Qt::Key_F7);
    stopAnswering();
    QCOMPARE(column(screen.grid(), 4), payeesOf({2, 3, 4, 5, 6})); // row 1 gone, unsorted, unfiltered
    // Both totals drop by row 1's amount.
    QCOMPARE(screen.topCount()->text(), QStringLiteral("5"));
    QCOMPARE(screen.topTotal()->text(), grouped(tableSum() - sumOf({1})));
    QCOMPARE(screen.footer()->countText(), QStringLiteral("5"));
    QCOMPARE(screen.footer()->totalText(), grouped(tableSum() - sumOf({1})));
  }

  // On an empty register, the keys for hand-over (F3), edit (F6) and delete (F7) do nothing: no
  // box opens, the hand-over is not called, and the footer shows zero.
  void emptyRegisterIgnoresRowKeys() {
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    TSearchCh screen(db, nullptr, nullptr);
    bool handed = false;
    screen.setHandOvers([&](const RegisterRow &) { handed = true; }, {}, {});
    screen.show();
    // Answering keeps any box from blocking; gMessages then shows whether one opened.
    answerBoxes();
    for (Qt::Key k : {Qt::Key_F3, Qt::Key_F6, Qt::Key_F7})
      QTest::keyClick(screen.grid(), k);
    stopAnswering();
    QVERIFY(gMessages.isEmpty());
    QVERIFY(!handed);
    QCOMPARE(screen.footer()->countText(), QStringLiteral("0"));
    QCOMPARE(screen.footer()->totalText(), QStringLiteral("0"));
  }

  // The target column indexes got below; each key must reach only its own callback.
  void handOverGivesTheCurrentRowAndCloses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("target"); // 0 cheque, 1 payment order, 2 receipt
    QTest::newRow("F3 to the cheque screen") << int(Qt::Key_F3) << 0;
    QTest::newRow("F4 to the payment order") << int(Qt::Key_F4) << 1;
    QTest::newRow("F5 to the receipt") << int(Qt::Key_F5) << 2;
  }

  void handOverGivesTheCurrentRowAndCloses() {
    QFETCH(int, key);
    QFETCH(int, target);
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    // One list per hand-over callback, in the order setHandOvers takes them.
    QList<RegisterRow> got[3];
    screen.setHandOvers([&](const RegisterRow &r) { got[0] << r; },
                        [&](const RegisterRow &r) { got[1] << r; },
                        [&](const RegisterRow &r) { got[2] << r; });
    screen.show();
    // The fourth row in table order is fixture row 4, dated 1399/11/15.
    selectGridRow(screen.grid(), 3);
    QTest::keyClick(screen.grid(), Qt::Key(key));
    for (int t = 0; t < 3; ++t)
      QCOMPARE(got[t].size(), t == target ? 1 : 0);
    const RegisterRow &r = got[target].first();
    QCOMPARE(r.payee, QStringLiteral("O'Brien"));
    // The amount is handed over as the stored digit string, not grouped.
    QCOMPARE(r.amount, QStringLiteral("700000"));
    QCOMPARE(r.bank, QStringLiteral("صادرات"));
    QCOMPARE(r.date, QStringLiteral("1399/11/15"));
    // A hand-over closes the register.
    QVERIFY(!screen.isVisible());
  }

  // With only the first hand-over given, the other two buttons are disabled, and F4 neither calls
  // anything nor closes the screen.
  void missingScreenLeavesItsHandOverOff() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    bool handed = false;
    screen.setHandOvers([&](const RegisterRow &) { handed = true; }, {}, {});
    QVERIFY(screen.handOverButton(0)->isEnabled());
    QVERIFY(!screen.handOverButton(1)->isEnabled());
    QVERIFY(!screen.handOverButton(2)->isEnabled());
    screen.show();
    QTest::keyClick(screen.grid(), Qt::Key_F4);
    QVERIFY(!handed);
    QVERIFY(screen.isVisible());
  }

  // Both screens' year boxes run from 1390 to five years past today's solar year, start on today's
  // year and step by one. The month list runs from the first solar month to the twelfth.
  void yearBoxesRunToFiveYearsAhead() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh out(db, nullptr, nullptr);
    TSearch_Ch_Out in(db);
    const int year = solar::solarToday().year;
    for (QSpinBox *box : {out.yearBox(), in.yearBox()}) {
      QCOMPARE(box->minimum(), 1390);
      QCOMPARE(box->maximum(), year + 5);
      QCOMPARE(box->value(), year);
      QCOMPARE(box->singleStep(), 1);
    }
    QCOMPARE(out.monthList()->itemText(0), QStringLiteral("فروردين"));
    QCOMPARE(out.monthList()->itemText(11), QStringLiteral("اسفند"));
  }

  // Edits fixture row 2 through the edit screen opened with F6, and checks that every field
  // reaches its stored column and the grid.
  void editWritesEveryField() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh screen(db, nullptr, nullptr);
    screen.show();
    // Row 1 in table order is fixture row 2.
    selectGridRow(screen.grid(), 1);
    TEdit *edit = screen.editScreen();
    QStringList seen;
    // F6 opens the edit screen with exec(), so this work runs inside that loop. It records the
    // loaded values, changes every field, saves with F2 and closes with Escape.
    whenShown(edit, [&] {
      seen << edit->dateField()->text() << edit->payeeField()->text() << edit->amountField()->plainDigits()
           << edit->statusList()->currentText();
      // The 31st of month 6 is a valid date; month 7 has no 31st, as the refusal test shows.
      edit->dateField()->setText("1401/06/31");
      edit->amountField()->setText("1234567");
      edit->payeeField()->setText("شرکت نو");
      edit->purposeField()->setText("پيش پرداخت");
      edit->numberField()->setText("777");
      edit->statusList()->setCurrentText("باطل شده");
      answerBoxes();
      // F2 saves and opens a success box, which answerBoxes accepts; answering stops before Escape
      // closes the dialog.
      QTest::keyClick(edit->payeeField(), Qt::Key_F2);
      stopAnswering();
      QTest::keyClick(edit->payeeField(), Qt::Key_Escape);
    });
    // Returns only after the dialog closes, so the checks below see the saved row.
    QTest::keyClick(screen.grid(), Qt::Key_F6);
    // The stored status without its blank is shown as stored.
    QCOMPARE(seen, (QStringList{"1400/01/01", "حسن", "2000000", "پاس شده"}));
    // Exactly one box opened: the save's success message.
    QCOMPARE(gMessages, QStringList{"اطلاعات با موفقيت ويرايش شد "});
    // The amount is written twice: Mablagh as plain digits and Mablagh_S grouped, 1234567 and
    // 1,234,567.
    QCOMPARE(rawColumnValues(db.path(),
                             "SELECT DateSodorCheek || '|' || Mablagh || '|' || Mablagh_S || '|' || "
                             "Darvajh || '|' || Babat || '|' || Sh_Cheek || '|' || Condition FROM "
                             "D_Pardakht WHERE rowid = 2"),
             QStringList{"1401/06/31|1234567|1,234,567|شرکت نو|پيش پرداخت|777|باطل شده"});
    QCOMPARE(screen.model()->index(1, 4).data().toString(),
             QStringLiteral("شرکت نو")); // shown without a search

    // Searching for the new status now finds the edited row beside fixture row 4.
    screen.statusList()->setCurrentText("باطل شده");
    QCOMPARE(column(screen.grid(), 4), (QStringList{"O'Brien", "شرکت نو"}));
  }

  // Escape closes the edit screen without writing: every row's payee, status and amount stays as
  // before.
  void escapeWritesNothing() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    // A snapshot of three fields across the whole table, so a write to any row shows.
    const QStringList before =
        rawColumnValues(db.path(), "SELECT Darvajh || Condition || Mablagh FROM D_Pardakht");
    TEdit edit(db, nullptr, nullptr);
    RegisterRow row;
    row.rowId = 1;
    row.payee = "علي رضايي";
    edit.load(row);
    edit.show();
    edit.payeeField()->setText("ديگري");
    edit.statusList()->setCurrentText("برگشتي");
    QTest::keyClick(edit.payeeField(), Qt::Key_Escape);
    QVERIFY(!edit.isVisible());
    QCOMPARE(rawColumnValues(db.path(), "SELECT Darvajh || Condition || Mablagh FROM D_Pardakht"), before);
  }

  // Dates are checked against the solar calendar: Esfand has a 30th only in a leap year, and 1399
  // is one while 1401 is not. The blank mask skips the check and is saved.
  void invalidDateRefused_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Mehr has no 31st") << "1400/07/31" << false;
    QTest::newRow("month 13") << "1400/13/01" << false;
    QTest::newRow("Esfand 30th of a common year") << "1401/12/30" << false;
    QTest::newRow("Esfand 30th of a leap year") << "1399/12/30" << true;
    QTest::newRow("blank is not checked") << "    /  /  " << true;
  }

  // Changes only the date of fixture row 4 and saves; a refused date leaves the stored date as it
  // was.
  void invalidDateRefused() {
    QFETCH(QString, date);
    QFETCH(bool, saved);
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TEdit edit(db, nullptr, nullptr);
    // The row as the register reads it: a save writes only over a row that
    // still holds every value the screen was given.
    const std::optional<RegisterRow> row = rereadRow(db, Register::Outgoing, 4);
    QVERIFY(row);
    QCOMPARE(row->date, QStringLiteral("1399/11/15"));
    edit.load(*row);
    edit.show();
    edit.dateField()->setText(date);
    answerBoxes();
    // save() returns whether it wrote. A box opens in both cases, so answering must be on.
    QCOMPARE(edit.save(), saved);
    stopAnswering();
    const QString stored =
        rawColumnValues(db.path(), "SELECT DateSodorCheek FROM D_Pardakht WHERE rowid = 4").value(0);
    QCOMPARE(stored, saved ? date : QStringLiteral("1399/11/15"));
    // Only the date was changed: the rest of the row stays as it was.
    QCOMPARE(rawColumnValues(db.path(), "SELECT Darvajh || '|' || Mablagh FROM D_Pardakht WHERE rowid = 4"),
             QStringList{"O'Brien|700000"});
    // A box opened either way; when the date is refused, the last box is not the success message.
    QVERIFY(!gMessages.isEmpty());
    if (!saved) QVERIFY(gMessages.last() != QStringLiteral("اطلاعات با موفقيت ويرايش شد "));
  }

  // On the incoming screen the count and total are recomputed after a search and after a deletion,
  // while the rows stay filtered by the search.
  void incomingDeletionRecomputesTotalAndCount() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearch_Ch_Out screen(db);
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("چک هاي ورودي"));
    // It opens on every received cheque, with their count and total.
    qint64 all = 0;
    for (const FixtureReceived &r : fixtureReceived())
      all += r.amount;
    QCOMPARE(screen.model()->rowCount(), fixtureReceived().size());
    QCOMPARE(screen.countField()->text(), QString::number(fixtureReceived().size()));
    QCOMPARE(screen.totalField()->text(), grouped(all));
    screen.giverText()->setText("احمد");
    screen.searchGiver();
    QCOMPARE(screen.countField()->text(), QStringLiteral("2"));
    // The deliverer search finds two rows, totalling 4,250,000.
    QCOMPARE(screen.totalField()->text(), QStringLiteral("4,250,000"));
    selectGridRow(screen.grid(), 0);
    answerBoxes("بله ");
    // Deleting the first leaves 250,000, so the deleted row held 4,000,000. The search stays
    // applied and one row remains, unlike the outgoing screen, which shows every row again.
    screen.deleteCurrent();
    stopAnswering();
    QCOMPARE(screen.countField()->text(), QStringLiteral("1"));
    QCOMPARE(screen.totalField()->text(), QStringLiteral("250,000"));
    QCOMPARE(screen.model()->rowCount(), 1);

    // A search that finds nothing empties the grid and keeps the count box.
    screen.giverText()->setText("کسي");
    screen.searchGiver();
    QCOMPARE(screen.model()->rowCount(), 0);
    QCOMPARE(screen.totalField()->text(), QStringLiteral("0"));
    QCOMPARE(screen.countField()->text(), QStringLiteral("1"));
  }

  void outgoingPrintout() {
    TempHome home;
    const QString path = freshDatabase(home);
    // A Logo row supplies the first page's company header. The generated cheques below get month 1
    // + i % 12 and day 1 + i % 28, both padded, so i = 11 gives 1400/12/12. Cheque numbers run
    // from 500001 to 500120, and each amount is 1000.
    rawExec(path, {"INSERT INTO Logo (ComanyN, Tell, Adress) VALUES ('تارواند', '77889900', 'تهران')"});
    // 120 cheques: more than one landscape page holds.
    rawExec(path,
            {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
             "INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Darvajh, Babat, Bank, Condition, Mablagh, "
             "Mablagh_S) SELECT '1400/' || CASE WHEN 1 + i % 12 < 10 THEN '0' ELSE '' END || (1 + i % 12) || "
             "'/' || CASE WHEN 1 + i % 28 < 10 THEN '0' ELSE '' END || (1 + i % 28), 500000 + i, 'P' || i, "
             "'B', 'ملت', 'برگشتي', 1000, '1,000' FROM n"});
    Database db;
    db.open(path);
    TSearchCh screen(db, nullptr, nullptr);
    const QString pdf = home.file("list.pdf");
    // Replaces the preview with a direct PDF write, so F2 prints to a file the test can read.
    screen.previewer = [&](const forms::Report &report, const forms::RowSource &rows) {
      forms::writeReportPdf(report, &rows, pdf);
    };
    screen.show();
    QTest::keyClick(screen.grid(), Qt::Key_F2);

    const QStringList pages = pdfPages(pdf);
    // The test expects 120 rows to need at least three pages.
    QVERIFY(pages.size() >= 3);
    const QStringList headings{"رديف",     "در وجه",   "مبلغ",     "تاريخ چک",
                               "وضعيت چک", "شماره چک", "نام بانک", "بابت"};
    QString all;
    // Every page repeats the column headings; the title appears only on the first page and the
    // total line only on the last.
    for (int p = 0; p < pages.size(); ++p) {
      for (const QString &h : headings)
        QVERIFY2(occurrences(pages.at(p), h) >= 1, qPrintable(h));
      QCOMPARE(occurrences(pages.at(p), "گزارش چک هاي خروجي"), p == 0 ? 1 : 0);
      QCOMPARE(occurrences(pages.at(p), "مبلغ کل"), p == pages.size() - 1 ? 1 : 0);
      all += pages.at(p);
    }
    QCOMPARE(occurrences(pages.first(), "شرکت  :تارواند"), 1);
    QCOMPARE(occurrences(pages.first(), "تلفن تماس"), 1);
    QCOMPARE(occurrences(pages.first(), "77889900"), 1);
    // Each cheque number appears once across all pages, so no row is lost or repeated at a page
    // break.
    for (int i = 1; i <= 120; ++i)
      QCOMPARE(occurrences(all, QString::number(500000 + i)), 1);
    // The total of 120 cheques at 1000 each, grouped.
    QCOMPARE(occurrences(pages.last(), "120,000"), 1);
  }

  // The fixture register printed from the incoming screen fits one page; each received amount
  // appears once, grouped, and no total line is printed.
  void incomingPrintoutWithoutCompany() {
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearch_Ch_Out screen(db);
    const QString pdf = home.file("in.pdf");
    screen.previewer = [&](const forms::Report &report, const forms::RowSource &rows) {
      forms::writeReportPdf(report, &rows, pdf);
    };
    screen.show();
    QTest::keyClick(screen.grid(), Qt::Key_F2);
    const QStringList pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(occurrences(pages.first(), "گزارش چک هاي دريافتي"), 1);
    QCOMPARE(occurrences(pages.first(), "نام شرکت"), 3);
    for (const FixtureReceived &r : fixtureReceived())
      QCOMPARE(occurrences(pages.first(), grouped(r.amount)), 1);
    QCOMPARE(occurrences(pages.first(), "مبلغ کل"), 0);
  }

  // A register the old program wrote: every received cheque shows its payer
  // (TakeCh) under «تحويل دهنده», in the grid and on the printout, and the
  // «تحويل دهنده» search finds it by that payer, not by the receiver.
  void incomingReadsLegacyPayersAsDeliverers() {
    TempHome home;
    // Copied into the home's Date folder as Cheek.mdb, then converted to the same path.
    const QString path = copyFixture(QStringLiteral("Cheek-new.mdb"), home.file(QStringLiteral("Date")),
                                     QStringLiteral("Cheek.mdb"));
    importAccessDatabase(path, path);
    // The stored CheekIn rows from the fixture's expected file, each a JSON array of column
    // values.
    const QJsonArray rows = expectedFile(QStringLiteral("Cheek-new.mdb"))
                                .value(QStringLiteral("tables"))
                                .toObject()
                                .value(QStringLiteral("CheekIn"))
                                .toObject()
                                .value(QStringLiteral("rows"))
                                .toArray();
    QVERIFY(!rows.isEmpty());
    // TakeCh and GiveCh by their place in the stored table.
    const int takeCh = 8;
    const int giveCh = 7;
    Database db;
    db.open(path);
    TSearch_Ch_Out screen(db);
    const QString pdf = home.file("in.pdf");
    screen.previewer = [&](const forms::Report &report, const forms::RowSource &source) {
      forms::writeReportPdf(report, &source, pdf);
    };
    screen.show();
    RegisterModel *model = screen.model();
    int deliverer = -1;
    int receiver = -1;
    // Columns are found by heading, so the check holds whatever their place in the model.
    for (int c = 0; c < model->columnCount(); ++c) {
      const QString heading = model->headerData(c, Qt::Horizontal).toString();
      if (heading == QStringLiteral("تحويل دهنده")) deliverer = c;
      if (heading == QStringLiteral("تحويل گيرنده")) receiver = c;
    }
    QVERIFY(deliverer >= 0 && receiver >= 0);
    QCOMPARE(model->rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
      const QJsonArray stored = rows.at(r).toArray();
      // Rows come in stored order, so grid row r matches stored row r.
      QCOMPARE(model->index(r, deliverer).data().toString(), stored.at(takeCh).toString());
      QCOMPARE(model->index(r, receiver).data().toString(), stored.at(giveCh).toString());
    }
    // The printout: «تحويل دهنده» heads the payers.
    QTest::keyClick(screen.grid(), Qt::Key_F2);
    const QString page = pdfPages(pdf).value(0);
    for (const QJsonValue &row : rows) {
      const QString payer = row.toArray().at(takeCh).toString();
      const QString clerk = row.toArray().at(giveCh).toString();
      QVERIFY2(occurrences(page, payer) >= 1, qPrintable(payer));
      // A receiver name inside the payer's text would be counted there, so only receivers not
      // contained in the payer must be absent from the page.
      if (!payer.contains(clerk)) QVERIFY2(occurrences(page, clerk) == 0, qPrintable(clerk));
    }
    // Each payer is found by the deliverer search, and the receiver is not.
    for (const QJsonValue &row : rows) {
      const QString payer = row.toArray().at(takeCh).toString();
      screen.giverText()->setText(payer);
      // Searching for each payer must find at least one row, and every row found must hold that
      // payer under the deliverer heading.
      screen.searchGiver();
      QVERIFY2(model->rowCount() >= 1, qPrintable(payer));
      for (int r = 0; r < model->rowCount(); ++r)
        QVERIFY(model->index(r, deliverer).data().toString().contains(payer));
    }
    // A receiver's name may find nothing; any row it does find must hold that name as deliverer,
    // so a match on the receiver alone fails.
    const QString clerk = rows.first().toArray().at(giveCh).toString();
    screen.giverText()->setText(clerk);
    screen.searchGiver();
    for (int r = 0; r < model->rowCount(); ++r)
      QVERIFY(model->index(r, deliverer).data().toString().contains(clerk));
  }

  // Pictures of the three screens for a person to look at, when asked for:
  // TARVAND_SHOTS=folder.
  void screenshots() {
    // Skipped unless a folder is given.
    const QString dir = qEnvironmentVariable("TARVAND_SHOTS");
    if (dir.isEmpty()) QSKIP("TARVAND_SHOTS not set");
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    TSearchCh out(db, nullptr, nullptr);
    out.show();
    QVERIFY(QTest::qWaitForWindowExposed(&out));
    selectGridRow(out.grid(), 2);
    QVERIFY(out.grab().save(dir + "/outgoing_register.png"));
    // The edit screen runs its own exec(): it is grabbed once shown, then rejected to end that
    // loop.
    whenShown(out.editScreen(), [&] {
      QVERIFY(out.editScreen()->grab().save(dir + "/edit_screen.png"));
      out.editScreen()->reject();
    });
    // Blocks until the reject above closes the edit screen.
    out.editCurrent();
    TSearch_Ch_Out in(db);
    in.show();
    QVERIFY(QTest::qWaitForWindowExposed(&in));
    // Month index 4 is the fifth month.
    in.monthList()->setCurrentIndex(4);
    in.yearBox()->setValue(1399);
    in.searchMonth();
    QVERIFY(in.grab().save(dir + "/incoming_register.png"));
  }
};

// Widgets need a full QApplication, so this runs qExec by hand instead of using a test main macro.
int main(int argc, char **argv) {
  tarvand::test::LaptopScreen screen;
  QApplication app(argc, argv);
  TestRegisterScreens t;
  return QTest::qExec(&t, argc, argv);
}

#include "test_register_screens.moc"
