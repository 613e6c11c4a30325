/*
 * Tests the screen that stores a new cheque template from the designer's picture, and the
 * designer's side of that save. Each test builds a Fixture: a temporary home holding a database
 * with the sample template, a data module connected to it, and a designer showing the sample
 * beside a save screen built against that designer. Tests either click the designer's save-new
 * command and fill the modal screen through onNextModal, or show the screen directly. They then
 * read the XY table by SQL to see what was written, or that the row count did not move.
 */
#include "data/dataset.h"
#include "data/tdm_1.h"
#include "templates/cheque_designer_window.h"
#include "templates/new_template_window.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"
#include "tests/app/dialog_answer.h"
#include "tests/templates/modal_step.h"
#include "tests/test_support.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace tarvand;
using namespace tarvand::templates;
namespace tt = tarvand::templates::texts;

namespace {

struct Fixture {
  Fixture() {
    path = home.file("Date/Cheek.mdb");
    createDatabaseWithSample(path);
    // The module is connected and its datasets opened before either window is built, because both
    // windows take the module.
    dm.connectTo(path);
    dm.openDatasets();
    designer = std::make_unique<TCheekDesighn>(dm);
    screen = std::make_unique<TSaveCheek>(dm, *designer);
    designer->setTemplateName(tt::kSampleTemplateName);
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
  }
  // A new picture in the designer, as its "قالب جديد" command loads one.
  QByteArray newPicture() {
    QImage leaf(640, 320, QImage::Format_RGB32);
    leaf.fill(Qt::white);
    // The picture goes through a file, and the file's bytes are returned so a test can compare
    // them with what the Image column stores.
    const QString file = home.file("leaf.png");
    leaf.save(file);
    designer->newTemplateFromFile(file);
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // The column is pasted into the SQL and the template name bound as a parameter; a null QVariant
  // means no row has that name.
  QVariant stored(const QString &name, const QString &column) {
    QSqlQuery q =
        dm.Connection().query(QStringLiteral("select %1 from XY where Name_Bank = ?").arg(column), {name});
    return q.next() ? q.value(0) : QVariant();
  }
  // Gives -1 when the count query yields no row, a value no real count can take.
  int templates() {
    QSqlQuery q = dm.Connection().query(QStringLiteral("select count(*) from XY"));
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Members are destroyed in reverse order (screen, designer, data module, path, home), so neither
  // window outlives the module or the folder it uses.
  test::TempHome home;
  QString path;
  TDM_1 dm;
  std::unique_ptr<TCheekDesighn> designer;
  std::unique_ptr<TSaveCheek> screen;
};

} // namespace

class TestNewTemplate final : public QObject {
  Q_OBJECT
private slots:
  // The main window owns both as siblings and deletes them in the order it
  // made them; the other order must hold as well. Under the sanitizers a
  // touch of the deleted one is a failure.
  void designerAndScreenGoInEitherOrder_data() {
    QTest::addColumn<bool>("designerFirst");
    QTest::newRow("designer first") << true;
    QTest::newRow("screen first") << false;
  }
  // In the designer-first row both are reset and nothing more is checked; the sanitizers judge
  // whether either touched the other.
  void designerAndScreenGoInEitherOrder() {
    QFETCH(bool, designerFirst);
    Fixture f;
    if (designerFirst) {
      f.designer.reset();
      f.screen.reset();
      return;
    }
    f.screen.reset();
    // The designer's command finds no screen to open and stays as it was.
    QTest::mouseClick(f.designer->saveNewButton(), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.designer->isVisible());
  }
  void savedFromDesignerPicture() {
    Fixture f;
    const QByteArray picture = f.newPicture();
    // The single quotes in the name must survive both the save and the parameterised lookup.
    const QString name = QStringLiteral("بانک 'نو'");
    // Runs when the click below opens the save screen modally; the width is left at its default.
    test::onNextModal<TSaveCheek>([&](TSaveCheek *s) {
      test::typeText(s->nameEdit(), name);
      s->lengthEdit()->setValue(175.5);
      QTest::mouseClick(s->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(f.designer->saveNewButton(), Qt::LeftButton);
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.stored(name, "Image").toByteArray(), picture);
    // The length 175.5 is stored with two decimals as "175.50"; the untouched width of 85 gives
    // "85.00".
    QCOMPARE(f.stored(name, "w_page").toString(), QStringLiteral("175.50"));
    QCOMPARE(f.stored(name, "h_page").toString(), QStringLiteral("85.00"));
    QCOMPARE(f.stored(name, "M_A_x").toInt(), f.designer->canvas().item(ItemId::AmountDigits).box.left());
    QCOMPARE(f.stored(name, "Tarikh").toString(), f.designer->canvas().item(ItemId::DateWords).text);
    // Custom text and perforation wait for the designer's own save.
    QVERIFY(f.stored(name, "R_B_x").toString().isEmpty());
    // After the save the designer works on the new template: no longer new, nothing pending, and
    // its own save enabled in place of save-new.
    QCOMPARE(f.designer->templateName(), name);
    QVERIFY(!f.designer->newcheek);
    QCOMPARE(f.designer->dontsave, 0);
    QCOMPARE(f.designer->ifmov, 0);
    QVERIFY(f.designer->saveButton()->isEnabled());
    QVERIFY(!f.designer->saveNewButton()->isEnabled());
    // The template list is walked from first to eof looking for the new name.
    Dataset *list = f.dm.DBLookbank2();
    bool listed = false;
    for (list->first(); !list->eof(); list->next())
      listed = listed || list->field("Name_Bank") == name;
    QVERIFY(listed);
    // It loads again, picture and all.
    TCheekDesighn again(f.dm);
    again.setTemplateName(name);
    again.show();
    QCOMPARE(again.canvas().picture().size(), QSize(640, 320));
  }

  void refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Empty and blank names get the same message; the sample's name is refused as taken.
    QTest::newRow("empty") << QString() << tt::kNoBankName;
    QTest::newRow("blanks only") << QStringLiteral("   ") << tt::kNoBankName;
    QTest::newRow("taken") << tt::kSampleTemplateName << tt::kAlreadyExists;
  }
  void refused() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    Fixture f;
    f.newPicture();
    const int before = f.templates();
    f.screen->show();
    test::typeText(f.screen->nameEdit(), name);
    // The message box is answered in advance so the click does not block on it.
    test::answerNextDialog(QStringLiteral("OK"));
    QTest::mouseClick(f.screen->saveButton(), Qt::LeftButton);
    QCOMPARE(test::lastDialogText(), message);
    // A refusal writes no row, keeps the screen open and leaves the designer's picture new and
    // unsaved.
    QCOMPARE(f.templates(), before);
    QVERIFY(f.screen->isVisible());
    QVERIFY(f.designer->newcheek);
  }

  void escWritesNothingAndShowingClearsTheName() {
    Fixture f;
    f.newPicture();
    const int before = f.templates();
    f.screen->show();
    f.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.screen.get()));
    // A fresh screen offers a page of 170 by 85.
    QCOMPARE(f.screen->lengthEdit()->value(), 170.0);
    QCOMPARE(f.screen->widthEdit()->value(), 85.0);
    test::typeText(f.screen->nameEdit(), QStringLiteral("نو"));
    // Return in the name field passes focus to the length field.
    QTest::keyClick(f.screen->nameEdit(), Qt::Key_Return);
    QVERIFY(f.screen->lengthEdit()->hasFocus());
    QTest::keyClick(f.screen->lengthEdit(), Qt::Key_Escape);
    QVERIFY(!f.screen->isVisible());
    QCOMPARE(f.templates(), before);
    QVERIFY(f.designer->newcheek);
    // Showing the screen again starts from an empty name, though one was typed before Esc.
    f.screen->show();
    QVERIFY(f.screen->nameEdit()->text().isEmpty());
  }
};

QTEST_MAIN(TestNewTemplate)
#include "test_new_template.moc"
