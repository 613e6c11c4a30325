// The Sayad registration on the issued-cheques register and the edit screen:
// the status filter, the colour of unregistered cheques that fall due within
// the reminder's days, marking rows registered or not, the edit screen's
// fields and the registration sheet of the selected rows.

#include "data/database.h"
#include "registers/cheque_edit_screen.h"
#include "registers/outgoing_register_screen.h"
#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"
#include "text/date_mask_edit_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

namespace {

// Today is 1405/09/25; Azar has 30 days, so a week later is 1405/10/02.
struct Cheque {
  const char *date;
  QVariant registration; // NULL: a cheque recorded before the column was used
  const char *sayadId;
};
const QList<Cheque> &cheques() {
  static const QList<Cheque> rows{
      {"1405/09/25", QVariant(), "1111111111111111"},                 // today, never marked
      {"1405/10/02", QStringLiteral("ثبت نشده"), "2222222222222222"}, // the week's last day
      {"1405/10/03", QStringLiteral("ثبت نشده"), "3333333333333333"}, // a day after the week
      {"1405/09/24", QStringLiteral("ثبت نشده"), "4444444444444444"}, // yesterday
      {"1405/09/28", QStringLiteral("ثبت شده"), "5555555555555555"},  // registered
      {"1405/09/27", QStringLiteral(""), "6666666666666666"},         // empty status
  };
  return rows;
}

// Background the model gives the registration cell of an unregistered cheque due from today
// through the reminder's last day; the colour test expects exactly this value on every coloured
// cell.
const QColor kDueColour(0xC6, 0xD9, 0xFF);

// Clicks the first button of every message box, keeping their texts.
struct BoxCloser {
  // A message box's exec() blocks the test inside the call that shows it, so this timer keeps
  // firing inside that box's event loop and closes the box from there.
  BoxCloser() {
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
      // Only a QMessageBox that is the active modal widget is touched; a tick with no box, or with
      // another kind of dialog, does nothing.
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        texts << box->text();
        // Clicking the first button in the box's list ends exec() and lets the tested call return.
        box->buttons().first()->click();
      }
    });
    // Fires every 10 ms; the timer dies with the closer, so a closer must be declared before the
    // call that shows the box and live until that call returns.
    timer.start(10);
  }
  QTimer timer;
  // Texts of every box closed, in order; tests compare the whole list, so an extra or a missing
  // box fails them.
  QStringList texts;
};

} // namespace

// Each test slot runs between init() and cleanup(), so every test starts from the same six
// cheques, a new database and a newly shown register screen.
class TestSayadRegister : public QObject {
  Q_OBJECT

  std::unique_ptr<TempHome> mHome;
  std::unique_ptr<Database> mDb;
  // Built with a reference to *mDb, so it has to be destroyed before the database.
  std::unique_ptr<TSearchCh> mScreen;

  QStringList shownDates() {
    QStringList dates;
    for (int r = 0; r < mScreen->model()->rowCount(); ++r)
      dates << mScreen->model()->rowAt(r).date;
    // Sorted so the comparison ignores the grid's own order; the expectations list dates
    // ascending.
    dates.sort();
    return dates;
  }

  // Model row of the cheque with this date, or -1 when the filter hides it or no such cheque
  // exists.
  int rowOf(const QString &date) {
    for (int r = 0; r < mScreen->model()->rowCount(); ++r)
      if (mScreen->model()->rowAt(r).date == date) return r;
    return -1;
  }

  // Reads the table directly rather than the model, so it shows what was saved; a NULL Sayad_Sabt
  // reads as an empty string, which is why the never-marked cheque gives two empty strings.
  QStringList stored(const QString &date) {
    QSqlQuery q = mDb->query(
        QStringLiteral("select Sayad_Sabt, Sayad_Date from D_Pardakht where DateSodorCheek = ?"), {date});
    // No cheque with that date gives an empty list.
    if (!q.next()) return {};
    return {q.value(0).toString(), q.value(1).toString()};
  }

  // Row numbers from rowOf come from the screen's model but index the grid's model, so both must
  // list rows in the same order.
  void selectRows(const QStringList &dates) {
    QTableView *grid = mScreen->grid();
    // Cleared first so rows from an earlier selection are not marked or written as well.
    grid->selectionModel()->clearSelection();
    for (const QString &d : dates)
      grid->selectionModel()->select(grid->model()->index(rowOf(d), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

private Q_SLOTS:
  void init() {
    qputenv("TARVAND_TODAY", "2026-12-16"); // 1405/09/25
    mHome = std::make_unique<TempHome>();
    // The rows go into the fresh file with rawExec before Database opens it, so the screen's first
    // load already holds them.
    const QString path = freshDatabase(*mHome);
    // n gives the n-th cheque number n and payee text n, counting from 1.
    int n = 0;
    for (const Cheque &c : cheques())
      rawExec(
          path,
          {QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Darvajh, Condition, Mablagh, "
                          "Mablagh_S, Sayad_Sabt, Sayad_ID, CodeMelli) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")},
          {QString::fromLatin1(c.date), QString::number(++n), QStringLiteral("گيرنده %1").arg(n),
           QStringLiteral("مشخص نشده"), QStringLiteral("1000"), QStringLiteral("1,000"), c.registration,
           QString::fromLatin1(c.sayadId), QStringLiteral("0499370899")});
    mDb = std::make_unique<Database>();
    mDb->open(path);
    mScreen = std::make_unique<TSearchCh>(*mDb, nullptr, nullptr);
    // Seven days from 1405/09/25 end at 1405/10/02, so 10/02 is the last row that can be coloured
    // and 10/03 the first left out.
    mScreen->setReminderDays(7);
    // Shown and exposed before each test, so the screen's opening has already run and the grid
    // holds every cheque.
    mScreen->show();
    QVERIFY(QTest::qWaitForWindowExposed(mScreen.get()));
  }
  // Torn down in the reverse of building: the screen, then the database it refers to, then the
  // temporary home holding the file.
  void cleanup() {
    mScreen.reset();
    mDb.reset();
    mHome.reset();
    qunsetenv("TARVAND_TODAY");
  }

  void gridShowsTheSayadColumns() {
    // The added filter and buttons keep the register on a laptop's screen.
    QVERIFY2(mScreen->minimumSizeHint().width() <= 1366,
             qPrintable(QString::number(mScreen->minimumSizeHint().width())));
    // Columns 8, 9 and 10 hold the registration status, the Sayad ID and the national ID; later
    // tests read column 8 by that number.
    RegisterModel *m = mScreen->model();
    QCOMPARE(m->headerData(8, Qt::Horizontal).toString(), QStringLiteral("ثبت صياد"));
    QCOMPARE(m->headerData(9, Qt::Horizontal).toString(), QStringLiteral("شناسه صياد"));
    QCOMPARE(m->headerData(10, Qt::Horizontal).toString(), QStringLiteral("کد / شناسه ملي"));
    const int today = rowOf(QStringLiteral("1405/09/25"));
    const int registered = rowOf(QStringLiteral("1405/09/28"));
    // A cheque never marked reads as not registered.
    QCOMPARE(m->index(today, 8).data().toString(), QStringLiteral("ثبت نشده"));
    QCOMPARE(m->index(registered, 8).data().toString(), QStringLiteral("ثبت شده"));
    QCOMPARE(m->index(registered, 9).data().toString(), QStringLiteral("5555555555555555"));
    QCOMPARE(m->index(registered, 10).data().toString(), QStringLiteral("0499370899"));
  }

  // choice is the index in the screen's registration list: 0 every cheque, 1 not registered, 2
  // registered.
  void filterByRegistrationStatus_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("dates");
    QTest::newRow("all") << 0 << QStringList{"1405/09/24", "1405/09/25", "1405/09/27",
                                             "1405/09/28", "1405/10/02", "1405/10/03"};
    // The NULL row 1405/09/25 and the empty-status row 1405/09/27 count as not registered,
    // together with the three marked so.
    QTest::newRow("not registered, empty and NULL included")
        << 1 << QStringList{"1405/09/24", "1405/09/25", "1405/09/27", "1405/10/02", "1405/10/03"};
    QTest::newRow("registered") << 2 << QStringList{"1405/09/28"};
  }
  void filterByRegistrationStatus() {
    QFETCH(int, choice);
    QFETCH(QStringList, dates);
    // Only the index changes here; no search is called before the first comparison, so changing
    // the list alone must refilter the grid.
    mScreen->registrationList()->setCurrentIndex(choice);
    QCOMPARE(shownDates(), dates);
    // The filter narrows the other searches too: a date range from today.
    mScreen->fromField()->setText(QStringLiteral("1405/09/25"));
    mScreen->toField()->setText(QStringLiteral("1405/12/29"));
    mScreen->searchRange();
    QStringList later;
    // Plain string comparison orders these dates because each has the same zero-padded yyyy/mm/dd
    // width; for choice 1 it drops 1405/09/24 and keeps four dates.
    for (const QString &d : dates)
      if (d >= QLatin1String("1405/09/25")) later << d;
    QCOMPARE(shownDates(), later);
  }

  // Opening again shows every cheque, whatever filter was left.
  void openingShowsEveryCheque() {
    mScreen->registrationList()->setCurrentIndex(2);
    QCOMPARE(mScreen->model()->rowCount(), 1);
    // Hiding and showing runs the opening again, which must put the list back to 0 and reload all
    // six cheques.
    mScreen->hide();
    mScreen->show();
    QCOMPARE(mScreen->registrationList()->currentIndex(), 0);
    QCOMPARE(mScreen->model()->rowCount(), 6);
  }

  void unregisteredChequesDueSoonAreColoured_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("coloured");
    // From 1405/09/25 a week covers 09/25, 09/27 and 10/02; 09/24 is past, 10/03 is a day too late
    // and 09/28 is registered.
    QTest::newRow("a week") << 7 << QStringList{"1405/09/25", "1405/09/27", "1405/10/02"};
    // Two days end at 1405/09/27, which is still coloured, so the last day of the span is
    // included.
    QTest::newRow("two days") << 2 << QStringList{"1405/09/25", "1405/09/27"};
    // -1 turns the reminder off: no cell gets a background.
    QTest::newRow("no reminder") << -1 << QStringList{};
  }
  void unregisteredChequesDueSoonAreColoured() {
    QFETCH(int, days);
    QFETCH(QStringList, coloured);
    mScreen->setReminderDays(days);
    mScreen->hide();
    mScreen->show(); // the days count from the opening
    RegisterModel *m = mScreen->model();
    const int column = m->registrationColumn();
    QStringList got;
    for (int r = 0; r < m->rowCount(); ++r) {
      const QVariant colour = m->index(r, column).data(Qt::BackgroundRole);
      // Cells with no background are cheques not due soon; any cell that has one must carry
      // kDueColour.
      if (!colour.isValid()) continue;
      QCOMPARE(colour.value<QColor>(), kDueColour);
      got << m->rowAt(r).date;
    }
    got.sort();
    QCOMPARE(got, coloured);
    // Not one of the cheque statuses' colours, nor on their cell.
    for (const QColor &status :
         {QColor(0xCD, 0xFF, 0x9B), QColor(0xFF, 0xCD, 0xA8), QColor(0xFE, 0xE9, 0xC0)})
      QVERIFY(status != kDueColour);
    // The due colour sits on its own column, so a status colour on the status cell cannot hide it.
    QVERIFY(column != m->statusColumn());
  }

  void markingSelectedRows_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QStringList>("expected");
    // Marking registered stamps the registration date with today, 1405/09/25.
    QTest::newRow("registered") << true << QStringList{"ثبت شده", "1405/09/25"};
    // Marking not registered clears the date to an empty string.
    QTest::newRow("not registered") << false << QStringList{"ثبت نشده", ""};
  }
  void markingSelectedRows() {
    QFETCH(bool, registered);
    QFETCH(QStringList, expected);
    // One unregistered and one registered cheque, so each mark changes one row and repeats the
    // other's state.
    const QStringList chosen{"1405/10/03", "1405/09/28"};
    selectRows(chosen);
    mScreen->markSelected(registered);
    for (const QString &d : chosen)
      QCOMPARE(stored(d), expected);
    // The others are as they were.
    QCOMPARE(stored(QStringLiteral("1405/10/02")), (QStringList{"ثبت نشده", ""}));
    // The never-marked cheque stays NULL, showing that only the selected rows are written.
    QCOMPARE(stored(QStringLiteral("1405/09/25")), (QStringList{"", ""}));
    // The grid shows the new status at once.
    QCOMPARE(mScreen->model()->index(rowOf(QStringLiteral("1405/10/03")), 8).data().toString(),
             expected.first());
  }

  // Under the "not registered" filter a cheque marked registered leaves the list.
  void markedRowsLeaveTheUnregisteredList() {
    // The filter is set first, so the row disappears only if the click both saves and refilters.
    mScreen->registrationList()->setCurrentIndex(1);
    selectRows({QStringLiteral("1405/09/25")});
    // Clicked through QTest rather than calling markSelected, so the button's object name and
    // connection are covered too.
    QTest::mouseClick(mScreen->findChild<QAbstractButton *>(QStringLiteral("markRegisteredButton")),
                      Qt::LeftButton);
    QCOMPARE(shownDates(), (QStringList{"1405/09/24", "1405/09/27", "1405/10/02", "1405/10/03"}));
    QCOMPARE(stored(QStringLiteral("1405/09/25")), (QStringList{"ثبت شده", "1405/09/25"}));
  }

  void editScreenChangesTheStatus_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("becomes registered") << "1405/10/02" << 1 << QStringList{"ثبت شده", "1405/09/25"};
    // Every registered row was given 1405/08/01 first; saving 1405/09/28 as registered again keeps
    // that date instead of writing today's.
    QTest::newRow("stays registered, keeps its date")
        << "1405/09/28" << 1 << QStringList{"ثبت شده", "1405/08/01"};
    QTest::newRow("back to not registered") << "1405/09/28" << 0 << QStringList{"ثبت نشده", ""};
  }
  void editScreenChangesTheStatus() {
    QFETCH(QString, date);
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    // The registration date is written through the test's own connection before the register is
    // opened and the row is loaded.
    mDb->exec(QStringLiteral("update D_Pardakht set Sayad_Date = '1405/08/01' where Sayad_Sabt = ?"),
              {QStringLiteral("ثبت شده")});
    mScreen->openRegister();
    TEdit *edit = mScreen->editScreen();
    edit->load(mScreen->model()->rowAt(rowOf(date)));
    // Loading fills the Sayad ID field with all 16 digits, a length save() accepts.
    QCOMPARE(edit->sayadIdField()->text().size(), 16);
    edit->registrationList()->setCurrentIndex(choice);
    // Created just before save() so its timer closes the success box that save() shows.
    BoxCloser closer;
    QVERIFY(edit->save());
    QCOMPARE(closer.texts, QStringList{QStringLiteral("اطلاعات با موفقيت ويرايش شد ")});
    QCOMPARE(stored(date), expected);
  }

  // Each row names a line edit by object name, the text typed into it and the one message save()
  // must show.
  void editScreenRefusesAWrongId_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("Sayad ID") << "sayadIdField"
                              << "123" << QStringLiteral("شناسه صياد بايد 16 رقم باشد؛ 3 رقم وارد شده است");
    // 0499370898 differs from the fixture's valid 0499370899 only in its last digit, the check
    // digit the message names.
    QTest::newRow("national ID") << "nationalIdField"
                                 << "0499370898"
                                 << QStringLiteral("کد ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
  }
  void editScreenRefusesAWrongId() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TEdit *edit = mScreen->editScreen();
    edit->load(mScreen->model()->rowAt(rowOf(QStringLiteral("1405/10/02"))));
    // Only this field is spoiled; the other keeps its loaded value, so the single message belongs
    // to this field.
    edit->findChild<QLineEdit *>(field)->setText(typed);
    edit->registrationList()->setCurrentIndex(1);
    BoxCloser closer;
    // save() returns false and nothing is written: the cheque stays not registered with no date.
    QVERIFY(!edit->save());
    QCOMPARE(closer.texts, QStringList{message});
    QCOMPARE(stored(QStringLiteral("1405/10/02")), (QStringList{"ثبت نشده", ""}));
  }

  // The sheet button writes the selected cheques, in the grid's order.
  void sheetOfTheSelectedRows() {
    const QString path = mHome->file(QStringLiteral("sheet.csv"));
    // Replacing the chooser keeps a file dialog from opening; the lambda returns the fixed path.
    mScreen->sheetPathChooser = [path] { return path; };
    selectRows({QStringLiteral("1405/10/03"), QStringLiteral("1405/09/24")});
    QTest::mouseClick(mScreen->findChild<QAbstractButton *>(QStringLiteral("sayadSheetButton")),
                      Qt::LeftButton);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each fixture Sayad ID is one digit repeated sixteen times, so finding it in the text tells
    // which cheque was written.
    QVERIFY(text.contains(QLatin1String("3333333333333333")));
    QVERIFY(text.contains(QLatin1String("4444444444444444")));
    for (const char *other : {"1111111111111111", "2222222222222222", "5555555555555555", "6666666666666666"})
      QVERIFY2(!text.contains(QLatin1String(other)), other);
    // Nothing selected: the user is told, and no file is asked for.
    mScreen->grid()->selectionModel()->clearSelection();
    bool asked = false;
    // This chooser only records whether it was called.
    mScreen->sheetPathChooser = [&asked] {
      asked = true;
      return QString();
    };
    BoxCloser closer;
    // With nothing selected, writeSheet must show its message and return before calling the
    // chooser.
    mScreen->writeSheet();
    QVERIFY(!asked);
    QCOMPARE(closer.texts, QStringList{QStringLiteral("ابتدا چک هاي مورد نظر را در فهرست انتخاب کنيد")});
  }

  // Pictures for a person to look at, when asked for: TARVAND_SHOTS=folder.
  void screenshots() {
    const QString dir = qEnvironmentVariable("TARVAND_SHOTS");
    // Skipped, not failed, when the folder is not named.
    if (dir.isEmpty()) QSKIP("TARVAND_SHOTS not set");
    // 1340 pixels wide, under the 1366 limit the first test checks.
    mScreen->resize(1340, 640);
    mScreen->registrationList()->setCurrentIndex(1);
    selectRows({QStringLiteral("1405/09/27")});
    QVERIFY(mScreen->grab().save(dir + "/register_unregistered.png"));
    TEdit *edit = mScreen->editScreen();
    edit->load(mScreen->model()->rowAt(rowOf(QStringLiteral("1405/09/27"))));
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    QVERIFY(edit->grab().save(dir + "/edit_screen.png"));
    edit->hide();
  }
};

int main(int argc, char **argv) {
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // Fixes layout at 96 DPI so the width check against 1366 does not move with the display.
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestSayadRegister test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_sayad_register.moc"
