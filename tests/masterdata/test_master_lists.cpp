/*
 * Tests the three master-list dialogs (accounts, descriptions, customers) against a freshly
 * created database, one list kind per data row. Each test first calls makeDatabase to create the
 * schema and insert its rows, then makeList to open the matching dialog. It then drives the dialog
 * with simulated keys and clicks and checks the result twice: through stored(), which reads the
 * table directly, and through shownColumn(), which reads the grid. The members mHome, mDb and mDm
 * hold the state shared between these helpers and are reset after every test by cleanup.
 * QuestionWatch and test::answerNextDialog answer the modal boxes the dialogs raise.
 */
#include "core/common_texts.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "masterdata/master_list_dialog.h"
#include "masterdata/master_texts.h"
#include "platform/keyboard_layout.h"
#include "tests/app/dialog_answer.h"
#include "tests/test_support.h"
#include "widgets/alert_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tarvand;

namespace {

// What the test needs to know of each list: its table, the column the search
// and the pick use, and how to fill its new-row inputs.
struct Kind {
  // Table the kind's rows are inserted into and read back from by stored().
  QString table;
  // Column stored() reads back, in rowid order; for accounts it is the bank name, which is also
  // the first insert column.
  QString textColumn;
  // Order matters: makeDatabase binds row values to these columns by position, and the pick tests
  // expect the picked values in this same order.
  QStringList insertColumns;
};

// Any name other than accounts or descriptions falls through to the customers table, so
// "customers" and an unknown name both give Skin/skin.
Kind kindOf(const QString &name) {
  if (name == QLatin1String("accounts"))
    return {QStringLiteral("OldBank"),
            QStringLiteral("Name_bank"),
            {QStringLiteral("Name_bank"), QStringLiteral("Shobe"), QStringLiteral("Sn_hessab")}};
  if (name == QLatin1String("descriptions"))
    return {QStringLiteral("babat"), QStringLiteral("Sharh"), {QStringLiteral("Sharh")}};
  return {QStringLiteral("Skin"), QStringLiteral("skin"), {QStringLiteral("skin")}};
}

// Answers a question box if one opens during the next action; afterwards
// asked() tells whether one did. Call finish() after the action so that a
// check that found no box does not linger into the next one.
class QuestionWatch final {
public:
  // The zero-delay timer queues look() rather than running it now. If the following action opens a
  // modal box, the box's own event loop runs it while the box is up; otherwise finish() runs it.
  // The lambda captures this, so the watch must outlive the action.
  explicit QuestionWatch(const QString &button) : mButton(button) {
    QTimer::singleShot(0, [this] { look(); });
  }
  // Runs the queued look() at once when no box opened, so it cannot fire later and answer a box
  // belonging to another step.
  void finish() { QCoreApplication::processEvents(); }
  bool asked() const { return mAsked; }
  QString text() const { return mText; }

private:
  // Acts only when the active modal widget is a QMessageBox. mAsked is set even if no button text
  // matches, and in that case nothing is clicked.
  void look() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    mAsked = true;
    mText = box->text();
    for (QAbstractButton *b : box->buttons())
      if (QString(b->text()).remove(QLatin1Char('&')) == mButton) b->click();
  }
  QString mButton;
  // Stays false when look() ran with no box open, which the tests read as no question asked.
  bool mAsked = false;
  QString mText;
};

// QTest::keyClicks takes Latin-1 only; Persian is typed one character at a time.
void typeText(QWidget *w, const QString &text) {
  // Each QChar becomes its own click with Key_unknown and the character as the event text, so line
  // edits insert it through their normal key handling; an empty string sends nothing.
  for (QChar c : text)
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Every test must call makeDatabase before makeList, because makeList builds the dialog over mDm.
class TestMasterLists : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  // Database created inside mHome; its location is where the schema is written and where mDm
  // connects.
  std::unique_ptr<test::EngineDatabase> mDb;
  // Connection and datasets the dialogs are built over; the tests also use it directly for raw
  // SQL.
  std::unique_ptr<TDM_1> mDm;

  // Each call replaces the home, database and connection with new ones, so every test starts from
  // an empty schema.
  void makeDatabase(const QString &kind, const QList<QStringList> &rows) {
    mHome = std::make_unique<test::TempHome>();
    mDb = test::runDatabase(*mHome);
    schema::createEmptyDatabase(mDb->location());
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(mDb->location());
    const Kind k = kindOf(kind);
    for (const QStringList &row : rows) {
      QVariantList binds;
      QStringList marks;
      for (int i = 0; i < k.insertColumns.size(); ++i) {
        // A row shorter than insertColumns binds null for the rest, and extra values are ignored.
        // For example, accounts with {"ملت"} stores Name_bank and leaves Shobe and Sn_hessab NULL;
        // descriptions with three values keeps only the first.
        binds << (i < row.size() ? QVariant(row.at(i)) : QVariant());
        marks << QStringLiteral("?");
      }
      mDm->Connection().exec(
          QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(k.table, k.insertColumns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
          binds);
    }
    // The datasets are opened only after the inserts, so they open over the filled tables.
    mDm->openDatasets();
  }

  // Uses the same fallback as kindOf: anything but accounts or descriptions gives the customers
  // dialog. The list is shown before it is returned because the tests check its visibility and
  // send events to it.
  std::unique_ptr<TMasterList> makeList(const QString &kind) {
    std::unique_ptr<TMasterList> list;
    if (kind == QLatin1String("accounts"))
      list = std::make_unique<TDefOldBank>(*mDm);
    else if (kind == QLatin1String("descriptions"))
      list = std::make_unique<TBabat>(*mDm);
    else
      list = std::make_unique<Tmoshtari>(*mDm);
    list->show();
    return list;
  }

  // Bypasses the dialog and its grid. Ordering by rowid gives insertion order, so a newly saved
  // row comes last.
  QStringList stored(const QString &kind) {
    const Kind k = kindOf(kind);
    QSqlQuery q = mDm->Connection().query(
        QStringLiteral("select %1 from %2 order by rowid").arg(k.textColumn, k.table));
    QStringList out;
    while (q.next())
      out << q.value(0).toString();
    return out;
  }

  // The model may load rows lazily, so every row is fetched before counting; otherwise rowCount
  // could come up short. Column 0 holds the row number and column 1 the text.
  static QStringList shownColumn(TMasterList &list, int column) {
    QStringList out;
    auto *m = list.grid()->model();
    while (m->canFetchMore({}))
      m->fetchMore({});
    for (int r = 0; r < m->rowCount(); ++r)
      out << m->index(r, column).data().toString();
    return out;
  }

  // Clicks the centre of the cell on the grid's viewport, which selects that row as a user's click
  // would.
  static void clickCell(TMasterList &list, int row, int column) {
    QTableView *g = list.grid();
    const QRect rect = g->visualRect(g->model()->index(row, column));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // Column setup for data functions whose only parameter is the kind.
  static void addColumns() { QTest::addColumn<QString>("kind"); }

private Q_SLOTS:
  // Test mode points the standard locations at test directories, away from the user's own.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  // Tears down in reverse order of creation: the connection goes before the database, and the
  // database before the home it lives in.
  void cleanup() {
    mDm.reset();
    mDb.reset();
    mHome.reset();
  }

  void captionsHeadingsAndHiddenKey_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("accounts") << "accounts" << QStringLiteral("تعريف بانک و شعبه")
                              << QStringList{QStringLiteral("شماره"), QStringLiteral("نام بانک"),
                                             QStringLiteral("شعبه"), QStringLiteral("شماره حساب")};
    QTest::newRow("descriptions") << "descriptions" << QStringLiteral("ليست بابت ها ")
                                  << QStringList{QStringLiteral("شماره"), QStringLiteral("شرح بابت")};
    QTest::newRow("customers") << "customers" << QStringLiteral("مشتريان")
                               << QStringList{QStringLiteral("شماره"), QStringLiteral("مشتري"),
                                              QStringLiteral("کد / شناسه ملي")};
  }
  void captionsHeadingsAndHiddenKey() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, headings);
    // One three-value row for every kind; descriptions and customers store only its first value.
    makeDatabase(kind, {{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QStringLiteral("1234")}});
    auto list = makeList(kind);
    QCOMPARE(list->windowTitle(), caption);
    QStringList shown;
    auto *m = list->grid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (!list->grid()->isColumnHidden(c)) shown << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headings); // the customers' key ID is not shown
    // The single row is numbered 1 in the row-number column.
    QCOMPARE(shownColumn(*list, 0), QStringList{QStringLiteral("1")});
  }

  void searchShowsRowsContainingTheText_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Against the rows set up by the test, "مل" matches the first and fourth. Empty text drops
    // only the row whose value is NULL. The quoted SQL text matches nothing, since it is searched
    // for as plain text.
    for (const char *kind : {"accounts", "descriptions", "customers"}) {
      QTest::addRow("%s: inside the text", kind)
          << kind << QStringLiteral("مل") << QStringList{QStringLiteral("ملت"), QStringLiteral("بانک ملي")};
      QTest::addRow("%s: empty text, every row with a value", kind)
          << kind << QString()
          << QStringList{QStringLiteral("ملت"), QStringLiteral("صادرات"), QStringLiteral("بانک ملي")};
      QTest::addRow("%s: a quote is only text", kind)
          << kind << QStringLiteral("' or 1=1 --") << QStringList{};
    }
  }
  void searchShowsRowsContainingTheText() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    // The empty braces insert a row whose text column is NULL; it is still shown before any
    // search, which gives four rows.
    makeDatabase(kind,
                 {{QStringLiteral("ملت")}, {QStringLiteral("صادرات")}, {}, {QStringLiteral("بانک ملي")}});
    auto list = makeList(kind);
    QCOMPARE(shownColumn(*list, 1).size(), 4);
    typeText(list->searchField(), typed);
    QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
    QCOMPARE(shownColumn(*list, 1), expected);
    // Row numbers count the shown rows.
    QStringList numbers;
    // After a search the numbers restart at 1 and run over the shown rows only.
    for (int i = 1; i <= expected.size(); ++i)
      numbers << QString::number(i);
    QCOMPARE(shownColumn(*list, 0), numbers);
  }

  // What the user types is a LIKE pattern: "%" and "_" stay wildcards, a
  // backslash is only a backslash, the two YEHs find each other and a Latin
  // letter keeps its case, on either engine.
  void searchPatterns_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // "_" matches the space in the second row as well as the underscore in the first.
    QTest::newRow("underscore is one letter")
        << QStringLiteral("اجاره_د")
        << QStringList{QStringLiteral("اجاره_دفتر"), QStringLiteral("اجاره دفتر")};
    // "%" spans the text between "سود" and "5", so both "سود 5%" and "سود 50" match.
    QTest::newRow("percent is any text")
        << QStringLiteral("سود%5") << QStringList{QStringLiteral("سود 5%"), QStringLiteral("سود 50")};
    // "\t" matches only "C:\temp"; the backslash is not treated as an escape.
    QTest::newRow("backslash is itself") << QStringLiteral("\\t") << QStringList{QStringLiteral("C:\\temp")};
    QTest::newRow("arabic yeh") << QStringLiteral("علي")
                                << QStringList{QStringLiteral("علي"), QStringLiteral("علی")};
    QTest::newRow("persian yeh") << QStringLiteral("علی")
                                 << QStringList{QStringLiteral("علي"), QStringLiteral("علی")};
    // Lower-case "tab" must not find "TAB".
    QTest::newRow("latin case") << QStringLiteral("tab") << QStringList{QStringLiteral("tab")};
  }
  void searchPatterns() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    // The rows come in near-miss pairs (underscore/space, both YEH forms, both letter cases), so
    // each pattern shows both what it includes and what it excludes.
    makeDatabase(QStringLiteral("descriptions"), {{QStringLiteral("اجاره_دفتر")},
                                                  {QStringLiteral("اجاره دفتر")},
                                                  {QStringLiteral("سود 5%")},
                                                  {QStringLiteral("سود 50")},
                                                  {QStringLiteral("C:\\temp")},
                                                  {QStringLiteral("tab")},
                                                  {QStringLiteral("TAB")},
                                                  {QStringLiteral("علي")},
                                                  {QStringLiteral("علی")}});
    auto list = makeList(QStringLiteral("descriptions"));
    typeText(list->searchField(), typed);
    QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("SearchButton")), Qt::LeftButton);
    QCOMPARE(shownColumn(*list, 1), expected);
  }

  void saveNeedsEveryInput_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<bool>("saves");
    // Accounts need all three inputs, and one missing input of any of the three is refused; the
    // other kinds have a single input.
    QTest::newRow("accounts: all three")
        << "accounts" << QStringList{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QStringLiteral("100-20")}
        << true;
    QTest::newRow("accounts: no account number")
        << "accounts" << QStringList{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QString()} << false;
    QTest::newRow("accounts: no branch")
        << "accounts" << QStringList{QStringLiteral("ملت"), QString(), QStringLiteral("100-20")} << false;
    QTest::newRow("accounts: no bank")
        << "accounts" << QStringList{QString(), QStringLiteral("مرکزي"), QStringLiteral("100-20")} << false;
    QTest::newRow("descriptions: a text")
        << "descriptions" << QStringList{QStringLiteral("اجاره دفتر")} << true;
    QTest::newRow("descriptions: empty") << "descriptions" << QStringList{QString()} << false;
    QTest::newRow("customers: a name") << "customers" << QStringList{QStringLiteral("علي رضايي")} << true;
    QTest::newRow("customers: empty") << "customers" << QStringList{QString()} << false;
  }
  void saveNeedsEveryInput() {
    QFETCH(QString, kind);
    QFETCH(QStringList, typed);
    QFETCH(bool, saves);
    // One existing row, so after a save stored() holds exactly it and the new text.
    makeDatabase(kind, {{QStringLiteral("صادرات"), QStringLiteral("شمال"), QStringLiteral("9")}});
    auto list = makeList(kind);
    // A search first: the new row joins the rows shown without a new search.
    typeText(list->searchField(), QStringLiteral("صاد"));
    // Space on the focused button activates it as a click would.
    QTest::keyClick(list->findChild<QPushButton *>(QStringLiteral("SearchButton")), Qt::Key_Space);
    for (int i = 0; i < typed.size(); ++i)
      typeText(list->inputs().at(i), typed.at(i));
    // Hidden beforehand so that seeing it visible afterwards proves the save showed it.
    alertWindow().hide();
    // The refusal box is modal, so its answer is queued before the key that raises it.
    if (!saves) test::answerNextDialog(QStringLiteral("OK"));
    // F3 sent to the first input triggers the save.
    QTest::keyClick(list->inputs().first(), Qt::Key_F3);
    if (saves) {
      // Rowid order puts the existing row first and the new one second.
      QCOMPARE(stored(kind), (QStringList{QStringLiteral("صادرات"), typed.first()}));
      QCOMPARE(shownColumn(*list, 1), (QStringList{QStringLiteral("صادرات"), typed.first()}));
      for (QLineEdit *e : list->inputs())
        QVERIFY(e->text().isEmpty());
      QVERIFY(alertWindow().isVisible());
      QCOMPARE(alertWindow().text(), QStringLiteral("اطلاعات با موفقيت ثبت شد"));
    } else {
      QCOMPARE(test::lastDialogText(), QStringLiteral("در پر کردن اطلاعات دقت کنيد"));
      QCOMPARE(stored(kind), QStringList{QStringLiteral("صادرات")});
      // On a refusal the inputs keep what was typed.
      QCOMPARE(list->inputs().at(0)->text(), typed.at(0));
    }
  }

  void pickHandsTheRowToTheTargetItNames_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("ir");
    QTest::addColumn<QString>("how");
    for (const char *kind : {"accounts", "descriptions", "customers"}) {
      // Each kind is picked with F2, with the pick button and with a double click; target 5 is
      // added for descriptions only.
      QTest::addRow("%s: F2 for target 0", kind) << kind << 0 << "F2";
      QTest::addRow("%s: button for target 1", kind) << kind << 1 << "button";
      QTest::addRow("%s: double click for target 1", kind) << kind << 1 << "double click";
    }
    QTest::newRow("descriptions: F2 for target 5") << "descriptions" << 5 << "F2";
  }
  void pickHandsTheRowToTheTargetItNames() {
    QFETCH(QString, kind);
    QFETCH(int, ir);
    QFETCH(QString, how);
    makeDatabase(kind, {{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QStringLiteral("100")},
                        {QStringLiteral("سپه"), QStringLiteral("شمال"), QStringLiteral("200")}});
    auto list = makeList(kind);
    QStringList received;
    // Collects the picked row's values in insertColumns order.
    list->targets().add(ir, [&](const PickedRow &row) {
      for (const QString &c : kindOf(kind).insertColumns)
        received << row.value(c);
    });
    // A second target under another number fails the test if the pick goes there, so dispatch must
    // follow IR exactly.
    list->targets().add(ir + 100, [&](const PickedRow &) { QFAIL("handed to the wrong screen"); });
    list->setIR(ir);
    // Selects the second row (سپه) before picking.
    clickCell(*list, 1, 1);
    if (how == QLatin1String("F2"))
      QTest::keyClick(list->grid(), Qt::Key_F2);
    else if (how == QLatin1String("button"))
      QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("PickButton")), Qt::LeftButton);
    else
      QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {},
                         list->grid()->visualRect(list->grid()->model()->index(1, 1)).center());
    const QStringList all{QStringLiteral("سپه"), QStringLiteral("شمال"), QStringLiteral("200")};
    // Only as many values as the kind inserts are expected: all three for accounts, only "سپه" for
    // the other two.
    QCOMPARE(received, all.mid(0, kindOf(kind).insertColumns.size()));
    // A successful pick hides the dialog, accepts it and resets IR to 0.
    QVERIFY(!list->isVisible());
    QCOMPARE(list->result(), int(QDialog::Accepted));
    QCOMPARE(list->IR(), 0);
  }

  void pickForAnUnknownTargetKeepsTheListOpen_data() {
    addColumns();
    QTest::newRow("accounts") << "accounts";
    QTest::newRow("descriptions") << "descriptions";
    QTest::newRow("customers") << "customers";
  }
  void pickForAnUnknownTargetKeepsTheListOpen() {
    QFETCH(QString, kind);
    makeDatabase(kind, {{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QStringLiteral("100")}});
    auto list = makeList(kind);
    bool handed = false;
    list->targets().add(0, [&](const PickedRow &) { handed = true; });
    // No target is registered under 2, so the F2 must hand nothing over and must leave both the
    // dialog and IR as they were.
    list->setIR(2); // what the main window leaves after upkeep
    QTest::keyClick(list.get(), Qt::Key_F2);
    QVERIFY(!handed);
    QVERIFY(list->isVisible());
    QCOMPARE(list->IR(), 2);
  }

  void pickFromAnEmptyList_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("accounts") << "accounts" << QStringLiteral("موردي  يافت نشد ");
    QTest::newRow("descriptions") << "descriptions" << QStringLiteral("موردي  يافت نشد ");
    // An empty message stands for no box at all.
    QTest::newRow("customers: silence") << "customers" << QString();
  }
  void pickFromAnEmptyList() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    makeDatabase(kind, {});
    auto list = makeList(kind);
    bool handed = false;
    list->targets().add(0, [&](const PickedRow &) { handed = true; });
    // Created before the key so that its queued look() is waiting when the box opens.
    QuestionWatch watch(QStringLiteral("OK"));
    QTest::keyClick(list->searchField(), Qt::Key_F2);
    watch.finish();
    // For customers no box opens, so asked() stays false and text() stays empty.
    QCOMPARE(watch.asked(), !message.isEmpty());
    QCOMPARE(watch.text(), message);
    QVERIFY(!handed);
    QVERIFY(list->isVisible());
  }

  void deleteAsksFirst_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("deletes");
    for (const char *kind : {"accounts", "descriptions", "customers"}) {
      // Each kind is answered yes and no, and a click on the row-number cell (column 0) asks
      // nothing. For accounts, the second row's empty branch cell (column 2) asks nothing either.
      QTest::addRow("%s: yes deletes", kind) << kind << 1 << QStringLiteral("بله ") << true << true;
      QTest::addRow("%s: no keeps", kind) << kind << 1 << QStringLiteral("خير") << true << false;
      QTest::addRow("%s: row number cell asks nothing", kind)
          << kind << 0 << QStringLiteral("بله ") << false << false;
    }
    QTest::newRow("accounts: empty cell asks nothing")
        << "accounts" << 2 << QStringLiteral("بله ") << false << false;
  }
  void deleteAsksFirst() {
    QFETCH(QString, kind);
    QFETCH(int, column);
    QFETCH(QString, answer);
    QFETCH(bool, asks);
    QFETCH(bool, deletes);
    // The second row has no branch, which gives accounts an empty cell in column 2; the other
    // kinds store only the first value of each row.
    makeDatabase(kind, {{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QStringLiteral("1")},
                        {QStringLiteral("سپه"), QString(), QStringLiteral("2")}});
    auto list = makeList(kind);
    // Selects the second row (سپه) at the given column; the deletion, if any, removes that row.
    clickCell(*list, 1, column);
    QuestionWatch watch(answer);
    // The screen sees Delete first, even from an input field.
    QTest::keyClick(list->searchField(), Qt::Key_Delete);
    watch.finish();
    QCOMPARE(watch.asked(), asks);
    if (asks) QCOMPARE(watch.text(), QStringLiteral("آيا رکود مورد نظر پاک شود ؟"));
    QCOMPARE(stored(kind), deletes ? QStringList{QStringLiteral("ملت")}
                                   : (QStringList{QStringLiteral("ملت"), QStringLiteral("سپه")}));
    // The grid drops the deleted row too, without a new search.
    QCOMPARE(shownColumn(*list, 1).size(), deletes ? 1 : 2);
  }

  void deleteOnAnEmptyListAsksNothing_data() {
    addColumns();
    QTest::newRow("accounts") << "accounts";
    QTest::newRow("descriptions") << "descriptions";
    QTest::newRow("customers") << "customers";
  }
  void deleteOnAnEmptyListAsksNothing() {
    QFETCH(QString, kind);
    makeDatabase(kind, {});
    auto list = makeList(kind);
    QuestionWatch watch(QStringLiteral("بله "));
    // With no rows, pressing the delete button must not raise the question.
    QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("DeleteButton")), Qt::LeftButton);
    watch.finish();
    QVERIFY(!watch.asked());
  }

  void editingInPlaceReachesTheTable_data() {
    addColumns();
    QTest::newRow("accounts") << "accounts";
    QTest::newRow("descriptions") << "descriptions";
    QTest::newRow("customers") << "customers";
  }
  void editingInPlaceReachesTheTable() {
    QFETCH(QString, kind);
    makeDatabase(kind, {{QStringLiteral("ملت")}, {QStringLiteral("سپه")}});
    auto list = makeList(kind);
    // The dialog must be the active window for the editor to receive focus and be found through
    // focusWidget().
    QApplication::setActiveWindow(list.get());
    clickCell(*list, 0, 1);
    // The key only opens the editor; its text is then replaced outright.
    QTest::keyClick(list->grid(), Qt::Key_A); // typing opens the editor
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(QStringLiteral("تجارت"));
    // Return commits the edit; only the first row's stored text changes.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(stored(kind), (QStringList{QStringLiteral("تجارت"), QStringLiteral("سپه")}));
  }

  // A customer's national ID is typed into its cell and checked there: a
  // wrong one is refused with the check's message and the cell keeps what
  // it held; Persian digits are stored as Latin ones.
  void customersNationalIdIsChecked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // The value the cell starts with and keeps whenever an input is refused.
    const QString before = QStringLiteral("0012345679");
    QTest::newRow("person") << QStringLiteral("0499370899") << QStringLiteral("0499370899") << QString();
    QTest::newRow("company") << QStringLiteral("10100345673") << QStringLiteral("10100345673") << QString();
    // Persian digits are expected back as the same Latin digits.
    QTest::newRow("Persian digits") << QStringLiteral("۰۴۹۹۳۷۰۸۹۹") << QStringLiteral("0499370899")
                                    << QString();
    // Clearing the cell is accepted and stores an empty value.
    QTest::newRow("emptied") << QString() << QString() << QString();
    QTest::newRow("wrong check digit")
        << QStringLiteral("0499370898") << before
        << QStringLiteral("کد ملي درست نيست: رقم کنترل آن با ساير ارقام نمي خواند");
    QTest::newRow("wrong length") << QStringLiteral("12345") << before
                                  << QStringLiteral("کد ملي بايد 10 رقم باشد؛ 5 رقم وارد شده است");
  }
  void customersNationalIdIsChecked() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    makeDatabase(QStringLiteral("customers"), {{QStringLiteral("حسن")}});
    // Written directly to the table, so the dataset returned by ADOmosh is refreshed to show it
    // before the list opens.
    mDm->Connection().exec(QStringLiteral("update Skin set CodeMelli = '0012345679'"));
    mDm->ADOmosh()->refresh();
    auto list = makeList(QStringLiteral("customers"));
    QApplication::setActiveWindow(list.get());
    auto *m = list->grid()->model();
    // Finds the national ID column by its visible heading; if several match, the last one wins.
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (!list->grid()->isColumnHidden(c) &&
          m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("کد / شناسه ملي"))
        column = c;
    QVERIFY(column >= 0);
    clickCell(*list, 0, column);
    // Opens the editor directly instead of typing into the cell.
    list->grid()->edit(m->index(0, column));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(typed);
    // The refusal comes after the editor closed: a box answered as it opens.
    QStringList told;
    // A single-shot answer would fire too early, so a repeating 10 ms timer keeps looking for a
    // box, records its text and accepts it.
    QTimer answer;
    connect(&answer, &QTimer::timeout, &answer, [&told] {
      if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        told << box->text();
        box->accept();
      }
    });
    answer.start(10);
    QTest::keyClick(editor, Qt::Key_Return);
    // Gives the timer time to fire while a box is up; with no refusal, told stays empty.
    QTest::qWait(100);
    QCOMPARE(told, message.isEmpty() ? QStringList() : QStringList{message});
    QSqlQuery q = mDm->Connection().query(QStringLiteral("select CodeMelli from Skin"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
  }

  void keyboardLayoutsOfTheInputs_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("layout");
    // The expected layouts are built from the module's constants and are not spelled out here.
    const QString fa = QString::fromUtf16(kPersianKeyboardLayout);
    const QString en = QString::fromUtf16(kEnglishKeyboardLayout);
    QTest::newRow("accounts: search") << "accounts"
                                      << "SearchEdit" << fa;
    QTest::newRow("accounts: bank") << "accounts"
                                    << "sEdit1" << fa;
    QTest::newRow("accounts: branch") << "accounts"
                                      << "sEdit2" << fa;
    QTest::newRow("accounts: account number") << "accounts"
                                              << "sEdit3" << en;
    QTest::newRow("descriptions: search") << "descriptions"
                                          << "SearchEdit" << fa;
    QTest::newRow("descriptions: new") << "descriptions"
                                       << "sEdit1" << fa;
    // The customers' search field leaves the layout alone, shown by an empty expected value.
    QTest::newRow("customers: search keeps the layout") << "customers"
                                                        << "SearchEdit" << QString();
    QTest::newRow("customers: new") << "customers"
                                    << "sEdit1" << fa;
  }
  void keyboardLayoutsOfTheInputs() {
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QString, layout);
    makeDatabase(kind, {});
    auto list = makeList(kind);
    // An arbitrary layout is set first so that a field which changes nothing can be told apart
    // from one that sets a layout.
    const QString before = QStringLiteral("sentinel");
    setKeyboardLayout(before);
    auto *edit = list->findChild<QLineEdit *>(field);
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(requestedKeyboardLayout(), layout.isEmpty() ? before : layout);
  }

  // The receipt (1) opens the accounts and closes them without a pick; the
  // payment order (0) opens them next and gets the pick.
  void aPickGoesToTheLastOpener() {
    makeDatabase(QStringLiteral("accounts"),
                 {{QStringLiteral("ملت"), QStringLiteral("مرکزي"), QStringLiteral("100")}});
    auto list = makeList(QStringLiteral("accounts"));
    QString receipt, order;
    list->targets().add(1, [&](const PickedRow &r) { receipt = r.value(QStringLiteral("Sn_hessab")); });
    list->targets().add(0, [&](const PickedRow &r) { order = r.value(QStringLiteral("Sn_hessab")); });
    list->setIR(1);
    // Escape closes the dialog without a pick, so the receipt's target gets nothing.
    QTest::keyClick(list.get(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    // Reopened for the payment order; F2 then picks the only row, which goes to target 0.
    list->setIR(0);
    list->show();
    QTest::keyClick(list->grid(), Qt::Key_F2);
    QCOMPARE(order, QStringLiteral("100"));
    QVERIFY(receipt.isEmpty());
  }

  // A description picked for the edit screen (5) lands there; IR is back at
  // 0, so the payment order's next opening receives the next pick.
  void afterAPickForAnotherScreenIRIsBackAtZero() {
    makeDatabase(QStringLiteral("descriptions"), {{QStringLiteral("اجاره")}, {QStringLiteral("حقوق")}});
    auto list = makeList(QStringLiteral("descriptions"));
    QLineEdit editPurpose, orderPurpose;
    list->targets().add(5,
                        [&](const PickedRow &r) { editPurpose.setText(r.value(QStringLiteral("Sharh"))); });
    list->targets().add(0,
                        [&](const PickedRow &r) { orderPurpose.setText(r.value(QStringLiteral("Sharh"))); });
    list->setIR(5);
    // With nothing clicked, F2 picks the first row (اجاره) for target 5.
    QTest::keyClick(list->grid(), Qt::Key_F2);
    QCOMPARE(editPurpose.text(), QStringLiteral("اجاره"));
    // The pick reset IR to 0, so showing the list again without setting IR sends the next pick to
    // target 0.
    QCOMPARE(list->IR(), 0);
    list->show();
    // Selects the second row (حقوق) for the payment order's pick.
    clickCell(*list, 1, 1);
    QTest::keyClick(list->grid(), Qt::Key_F2);
    QCOMPARE(orderPurpose.text(), QStringLiteral("حقوق"));
    QCOMPARE(editPurpose.text(), QStringLiteral("اجاره"));
  }

  // The cheque screen's "+" puts its purpose into the new-row input so that
  // the user saves it with F3.
  void prefilledTextCanBeSaved() {
    makeDatabase(QStringLiteral("customers"), {});
    auto list = makeList(QStringLiteral("customers"));
    // F3 on the dialog itself saves the prefilled text as a new row.
    list->prefillNewRow(QStringLiteral("شرکت نمونه"));
    QTest::keyClick(list.get(), Qt::Key_F3);
    QCOMPARE(stored(QStringLiteral("customers")), QStringList{QStringLiteral("شرکت نمونه")});
  }

  void enterMovesOnAndEscapeGoesBack() {
    makeDatabase(QStringLiteral("accounts"), {});
    auto list = makeList(QStringLiteral("accounts"));
    QApplication::setActiveWindow(list.get());
    list->inputs().at(0)->setFocus();
    // Return in the first input moves focus to the second input rather than saving.
    QTest::keyClick(list->inputs().at(0), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), list->inputs().at(1));
    // Escape from the grid closes the dialog as rejected.
    QTest::keyClick(list->grid(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());
    QCOMPARE(list->result(), int(QDialog::Rejected));
  }
};

// Builds the application object and runs every private slot, each data row in turn, with cleanup
// after each test.
QTEST_MAIN(TestMasterLists)
#include "test_master_lists.moc"
