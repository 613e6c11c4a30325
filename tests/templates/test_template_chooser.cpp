/*
 * These tests drive the template chooser window against a real database seeded with the sample
 * template and four renamed copies of it. They check searching, choosing with F2 or a double
 * click, deleting, and keyboard handling. Fixture builds the database and copies the rows before
 * it opens the datasets, then creates the designer and the chooser over the same data module. Most
 * tests call show() before typing or clicking. shown() and selectRow() find rows by selecting each
 * grid row in turn and reading its name, so both leave the selection changed.
 */
#include "data/dataset.h"
#include "data/tdm_1.h"
#include "templates/cheque_designer_window.h"
#include "templates/sample_template.h"
#include "templates/template_chooser_window.h"
#include "templates/template_texts.h"
#include "tests/app/dialog_answer.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace tarvand;
using namespace tarvand::templates;
namespace tt = tarvand::templates::texts;

namespace {

// kMellat contains the word the "inside a name" search row looks for; kQuoted and kBackslash carry
// a quote and a backslash, so the search must treat those characters as plain text.
const QString kMellat = QStringLiteral("ملت شعبه مرکزي");
const QString kSaderat = QStringLiteral("صادرات");
const QString kQuoted = QStringLiteral("O'Brien bank");
const QString kBackslash = QStringLiteral("C:\\bank");

struct Fixture {
  Fixture() {
    createDatabaseWithSample(db->location());
    dm.connectTo(db->location());
    // Copies of the sample under other names: complete rows that load cleanly.
    // The columns are named, since the server's table has a row id of its
    // own beside them.
    QStringList columns;
    // Every column name is quoted, so the insert below copies each named column.
    for (const QString &c : dm.Connection().columns(QStringLiteral("XY")))
      columns << dm.Connection().quote(c);
    const QString list = columns.join(QLatin1Char(','));
    // For each name, the sample row is copied and then the newest row (max rowid) is renamed. This
    // relies on the insert taking the largest rowid. The table ends with five rows: the sample
    // plus four copies, as the tests count.
    for (const QString &name : {kMellat, kSaderat, kQuoted, kBackslash}) {
      dm.Connection().exec(
          QStringLiteral("insert into XY (%1) select %1 from XY where Name_Bank = ?").arg(list),
          {tt::kSampleTemplateName});
      dm.Connection().exec(
          QStringLiteral("update XY set Name_Bank = ? where rowid = (select max(rowid) from XY)"), {name});
    }
    // The datasets are opened only after the inserts, so they hold all five rows. The designer is
    // made first because the chooser is given it.
    dm.openDatasets();
    designer = std::make_unique<TCheekDesighn>(dm);
    chooser = std::make_unique<TCheckEditor>(dm, *designer);
  }
  void show() {
    chooser->show();
    // Waiting for exposure lets key and mouse events reach the window.
    QVERIFY(QTest::qWaitForWindowExposed(chooser.get()));
  }
  // The names the grid shows, top to bottom.
  QStringList shown() {
    // Selects each row in turn and reads its name, so the last row stays selected. An empty grid
    // gives an empty list.
    QStringList names;
    QTableView *g = chooser->grid();
    for (int r = 0; r < g->model()->rowCount(); ++r) {
      chooser->selectRow(r);
      names << chooser->selectedName();
    }
    return names;
  }
  void selectRow(const QString &name) {
    QTableView *g = chooser->grid();
    for (int r = 0; r < g->model()->rowCount(); ++r) {
      chooser->selectRow(r);
      if (chooser->selectedName() == name) return;
    }
    // Reached only when no row's name equals `name`, which marks the test failed.
    QFAIL("name not listed");
  }
  int stored(const QString &name) {
    QSqlQuery q =
        dm.Connection().query(QStringLiteral("select count(*) from XY where Name_Bank = ?"), {name});
    // Gives -1 when the query returns no row at all, which differs from a count of 0.
    return q.next() ? q.value(0).toInt() : -1;
  }
  // The members are initialised in this order: the home first, the database started inside it,
  // then the data module and windows. They are destroyed in reverse order, so the windows go
  // before the data they use.
  test::TempHome home;
  std::unique_ptr<test::EngineDatabase> db = test::runDatabase(home);
  TDM_1 dm;
  std::unique_ptr<TCheekDesighn> designer;
  std::unique_ptr<TCheckEditor> chooser;
};

} // namespace

class TestTemplateChooser final : public QObject {
  Q_OBJECT
private slots:
  void search_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // An empty search lists all five rows in grid order: the sample first, then the copies in
    // insertion order.
    QTest::newRow("empty lists all") << QString()
                                     << QStringList{tt::kSampleTemplateName, kMellat, kSaderat, kQuoted,
                                                    kBackslash};
    QTest::newRow("inside a name") << QStringLiteral("شعبه") << QStringList{kMellat};
    QTest::newRow("start of a name") << QStringLiteral("صاد") << QStringList{kSaderat};
    QTest::newRow("quote is text") << QStringLiteral("O'B") << QStringList{kQuoted};
    // Text shaped like a condition lists nothing, because the quote stays part of the searched
    // text.
    QTest::newRow("quote cannot end the literal") << QStringLiteral("' or '1'='1") << QStringList{};
    QTest::newRow("backslash is text") << QStringLiteral("C:\\b") << QStringList{kBackslash};
    // A backslash followed by a percent sign lists C:\bank only: the backslash matches itself and
    // the percent sign still matches the rest of the name.
    QTest::newRow("backslash does not escape") << QStringLiteral("\\%") << QStringList{kBackslash};
    QTest::newRow("nothing matches") << QStringLiteral("zzz") << QStringList{};
  }
  void search() {
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Fixture f;
    f.show();
    test::typeText(f.chooser->searchEdit(), typed);
    QCOMPARE(f.shown(), listed);
  }

  void showingClearsTheSearch() {
    Fixture f;
    f.show();
    QTest::keyClicks(f.chooser->searchEdit(), QStringLiteral("zzz"));
    QCOMPARE(f.shown().size(), 0);
    // Escape hides the chooser. Showing it again must empty the search box and list all five rows.
    QTest::keyClick(f.chooser.get(), Qt::Key_Escape);
    QVERIFY(!f.chooser->isVisible());
    f.show();
    QVERIFY(f.chooser->searchEdit()->text().isEmpty());
    QCOMPARE(f.shown().size(), 5);
  }

  void f2OpensDesignerOnSelectedTemplateAndClearsChooseBK() {
    Fixture f;
    // A nonzero value, so that choosing a template can be seen resetting it to 0.
    f.designer->ChooseBK = 3;
    QString opened;
    bool fromChooser = false;
    // exec() blocks, so the row is selected and F2 pressed inside the handler for the chooser. The
    // inner handler does the same for the designer that F2 opens.
    test::onNextModal<TCheckEditor>([&](TCheckEditor *c) {
      f.selectRow(kSaderat);
      test::onNextModal<TCheekDesighn>([&](TCheekDesighn *d) {
        opened = d->templateName();
        // Opened from the chooser: the sample amount, not the cheque's.
        fromChooser = d->canvas().item(ItemId::Perforation).text == QStringLiteral("#1,000,000 Rls");
        QTest::keyClick(d, Qt::Key_Escape);
      });
      QTest::keyClick(c->grid(), Qt::Key_F2);
    });
    f.chooser->exec();
    QCOMPARE(opened, kSaderat);
    QVERIFY(fromChooser);
    QVERIFY(!f.designer->isVisible());
    QVERIFY(!f.chooser->isVisible());
    QCOMPARE(f.designer->ChooseBK, 0);
  }

  void doubleClickChoosesToo() {
    Fixture f;
    QString opened;
    // Replacing showDesigner records the chosen name without opening the designer window.
    f.chooser->showDesigner = [&](TCheekDesighn &d) { opened = d.templateName(); };
    f.show();
    f.selectRow(kMellat);
    QTableView *g = f.chooser->grid();
    const QRect cell = g->visualRect(g->currentIndex());
    // The view takes a double click only on the cell the first click pressed.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(opened, kMellat);
    QVERIFY(!f.chooser->isVisible());
  }

  void choosingFromEmptyListSaysSo() {
    Fixture f;
    bool opened = false;
    f.chooser->showDesigner = [&](TCheekDesighn &) { opened = true; };
    f.show();
    QTest::keyClicks(f.chooser->searchEdit(), QStringLiteral("zzz"));
    // The answer is set up before the key that raises the message box.
    test::answerNextDialog(QStringLiteral("OK"));
    // F2 pressed in the search box also chooses, and with no rows it shows kNoTemplates instead.
    QTest::keyClick(f.chooser->searchEdit(), Qt::Key_F2);
    QCOMPARE(test::lastDialogText(), tt::kNoTemplates);
    QVERIFY(!opened);
    QVERIFY(f.chooser->isVisible());
  }

  void deleteAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("left");
    // `answer` is the button text given to the next dialog; `left` is how many rows named kQuoted
    // should remain.
    QTest::newRow("no keeps the row") << QStringLiteral("خير") << 1;
    QTest::newRow("yes deletes it") << QStringLiteral("بله ") << 0;
  }
  void deleteAsks() {
    QFETCH(QString, answer);
    QFETCH(int, left);
    Fixture f;
    f.show();
    f.selectRow(kQuoted);
    test::answerNextDialog(answer);
    QTest::mouseClick(f.chooser->deleteButton(), Qt::LeftButton);
    QCOMPARE(test::lastDialogText(), tt::kDeleteQuestion);
    QCOMPARE(f.stored(kQuoted), left);
    QCOMPARE(f.shown().contains(kQuoted), left == 1);
    // The four other rows, plus kQuoted when it was kept.
    QCOMPARE(f.shown().size(), 4 + left);
    // Only the selected row is deleted.
    QCOMPARE(f.stored(kSaderat), 1);
  }

  void deletedTemplateLeavesTheDesignerList() {
    Fixture f;
    // The designer's list is filled while kSaderat still exists. Its later absence shows that the
    // delete followed by a choice refreshed the list.
    f.designer->reloadTemplateNames();
    f.show();
    f.selectRow(kSaderat);
    test::answerNextDialog(QStringLiteral("بله "));
    QTest::mouseClick(f.chooser->deleteButton(), Qt::LeftButton);
    // Set after the delete, so the F2 below does not open a real designer window.
    f.chooser->showDesigner = [](TCheekDesighn &) {};
    f.selectRow(kMellat);
    QTest::keyClick(f.chooser->grid(), Qt::Key_F2);
    QCOMPARE(f.designer->templateList()->findText(kSaderat), -1);
    QVERIFY(f.designer->templateList()->findText(kMellat) >= 0);
  }

  void keys() {
    Fixture f;
    f.show();
    // The add button starts disabled and the search box holds the focus. Return only moves the
    // focus away; Escape from the focused widget closes the chooser.
    QVERIFY(!f.chooser->addButton()->isEnabled());
    QVERIFY(f.chooser->searchEdit()->hasFocus());
    QTest::keyClick(f.chooser->searchEdit(), Qt::Key_Return);
    QVERIFY(!f.chooser->searchEdit()->hasFocus());
    QVERIFY(f.chooser->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!f.chooser->isVisible());
  }
};

QTEST_MAIN(TestTemplateChooser)
#include "test_template_chooser.moc"
