#include "data/tdm_1.h"
#include "templates/cheque_designer_window.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/mover_widget.h"
#include "templates/new_template_window.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"
#include "tests/app/dialog_answer.h"
#include "tests/templates/modal_step.h"
#include "tests/templates/template_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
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
    dm.connectTo(path);
    dm.openDatasets();
    designer = std::make_unique<TCheekDesighn>(dm);
    designer->setTemplateName(tt::kSampleTemplateName);
    designer->in_editor_ch = true;
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(designer.get()));
  }
  int stored(const QString &column, const QString &name = tt::kSampleTemplateName) {
    QSqlQuery q =
        dm.Connection().query(QStringLiteral("select %1 from XY where Name_Bank = ?").arg(column), {name});
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Selects `id` and drags its frame by `delta`.
  void drag(ItemId id, QPoint delta) {
    QWidget *label = designer->itemWidget(id);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
    MoverShape *frame = designer->mover()->cerceve();
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(frame, QPoint(2, 2) + delta);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(2, 2) + delta);
  }
  test::TempHome home;
  QString path;
  TDM_1 dm;
  std::unique_ptr<TCheekDesighn> designer;
};

} // namespace

class TestDesigner final : public QObject {
  Q_OBJECT
private slots:
  void openedFromChooserShowsSampleAmount() {
    Fixture f;
    QVERIFY(f.designer->canvas().item(ItemId::AmountDigits).text.contains(QStringLiteral("1,000,000")));
    QCOMPARE(f.designer->canvas().item(ItemId::Perforation).text, QStringLiteral("#1,000,000 Rls"));
    QVERIFY(!f.designer->saveButton()->isEnabled());
    QVERIFY(f.designer->moveCheck()->isChecked());
  }

  void dragSaveReload() {
    Fixture f;
    const QPoint before = f.designer->itemWidget(ItemId::Payee)->pos();
    f.drag(ItemId::Payee, QPoint(20, 10));
    const QPoint after = f.designer->itemWidget(ItemId::Payee)->pos();
    QCOMPARE(after, before + QPoint(20, 10));
    QCOMPARE(f.designer->ifmov, 1);
    QVERIFY(f.designer->saveButton()->isEnabled());
    QCOMPARE(f.designer->coordinates()->text(), QStringLiteral("X / Y : ") + QString::number(after.x() - 1) +
                                                    "/" + QString::number(after.y() - 1));
    // Read left to right inside the right-to-left screen, not mirrored.
    QCOMPARE(f.designer->coordinates()->layoutDirection(), Qt::LeftToRight);
    QTest::mouseClick(f.designer->saveButton(), Qt::LeftButton);
    QCOMPARE(f.stored("Hamel_x"), after.x());
    QCOMPARE(f.stored("Hamel_y"), after.y());
    QVERIFY(!f.designer->saveButton()->isEnabled());
    // A fresh designer loads the place that was saved.
    TCheekDesighn again(f.dm);
    again.setTemplateName(tt::kSampleTemplateName);
    again.show();
    QCOMPARE(again.itemWidget(ItemId::Payee)->pos(), after);
  }

  // The payee's national ID: hidden on a template that does not place it,
  // then put on the leaf, moved, restyled, saved, loaded again, and taken off.
  void nationalIdPlacedMovedAndHidden() {
    Fixture f;
    auto column = [&](const QString &name) {
      QSqlQuery q = f.dm.Connection().query(QStringLiteral("select %1 from XY where Name_Bank = ?").arg(name),
                                            {tt::kSampleTemplateName});
      return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
    };
    QWidget *label = f.designer->itemWidget(ItemId::NationalId);
    QVERIFY(!label->isVisible());
    QVERIFY(!f.designer->nationalIdCheck()->isChecked());
    QCOMPARE(label->toolTip(), QStringLiteral("کد ملي گيرنده"));

    f.designer->nationalIdCheck()->click();
    QVERIFY(label->isVisible());
    QVERIFY(f.designer->saveButton()->isEnabled());
    const QPoint before = label->pos();
    f.drag(ItemId::NationalId, QPoint(30, 12));
    QCOMPARE(label->pos(), before + QPoint(30, 12));
    f.designer->sizeControl()->setValue(15);
    QCOMPARE(f.designer->canvas().item(ItemId::NationalId).pointSize, 15);
    // No stored place yet: a new size leaves the item where it was moved to.
    QCOMPARE(label->pos(), before + QPoint(30, 12));
    if (qEnvironmentVariableIsSet("TARVAND_SHOTS"))
      f.designer->grab().save(qEnvironmentVariable("TARVAND_SHOTS") +
                              QStringLiteral("/designer_national_id.png"));
    QTest::mouseClick(f.designer->saveButton(), Qt::LeftButton);
    QCOMPARE(column("CodeMelli_x").toInt(), label->x());
    QCOMPARE(column("CodeMelli_y").toInt(), label->y());
    QCOMPARE(column("CodeMelli_Size").toString(), QStringLiteral("15"));
    QCOMPARE(column("CodeMelli_W").toString(), QString::number(label->width()));
    QCOMPARE(column("CodeMelli_F").toString(), f.designer->canvas().item(ItemId::NationalId).face);
    {
      TCheekDesighn again(f.dm);
      again.setTemplateName(tt::kSampleTemplateName);
      again.show();
      QVERIFY(again.itemWidget(ItemId::NationalId)->isVisible());
      QVERIFY(again.nationalIdCheck()->isChecked());
      QCOMPARE(again.itemWidget(ItemId::NationalId)->pos(), label->pos());
      QCOMPARE(again.canvas().item(ItemId::NationalId).pointSize, 15);
    }

    f.designer->nationalIdCheck()->click();
    QVERIFY(!label->isVisible());
    QTest::mouseClick(f.designer->saveButton(), Qt::LeftButton);
    QVERIFY(column("CodeMelli_x").isNull());
    QVERIFY(column("CodeMelli_y").isNull());
    TCheekDesighn again(f.dm);
    again.setTemplateName(tt::kSampleTemplateName);
    again.show();
    QVERIFY(!again.itemWidget(ItemId::NationalId)->isVisible());
  }

  void draggingAmountInWordsWidensByTwo() {
    Fixture f;
    const int width = f.designer->itemWidget(ItemId::AmountWords)->width();
    f.drag(ItemId::AmountWords, QPoint(5, 0));
    QCOMPARE(f.designer->itemWidget(ItemId::AmountWords)->width(), width + 2);
    f.drag(ItemId::AmountWords, QPoint(5, 0));
    QCOMPARE(f.designer->itemWidget(ItemId::AmountWords)->width(), width + 4);
  }

  void escWithChanges_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("no") << QStringLiteral("خير") << false;
    QTest::newRow("yes") << QStringLiteral("بله ") << true;
  }
  void escWithChanges() {
    QFETCH(QString, answer);
    QFETCH(bool, written);
    Fixture f;
    const int storedX = f.stored("M_H_x");
    f.drag(ItemId::AmountWords, QPoint(30, 0));
    test::answerNextDialog(answer);
    QTest::keyClick(f.designer.get(), Qt::Key_Escape);
    QCOMPARE(test::lastDialogText(), QStringLiteral("آيا تغييرات صورت گرفته شده ذخيره شود ؟"));
    QVERIFY(!f.designer->isVisible());
    QCOMPARE(f.stored("M_H_x"), written ? storedX + 30 : storedX);
  }

  void switchingWithChangesKeepsOldTemplate() {
    Fixture f;
    f.dm.Connection().exec("insert into XY (Name_Bank) values (?)", {QStringLiteral("other")});
    f.designer->reloadTemplateNames();
    f.drag(ItemId::Payee, QPoint(10, 0));
    const QPoint moved = f.designer->itemWidget(ItemId::Payee)->pos();
    test::answerNextDialog(QStringLiteral("خير"));
    f.designer->templateList()->setCurrentIndex(f.designer->templateList()->findText("other"));
    QCOMPARE(test::lastDialogText(), QStringLiteral("آيا تغييرات صورت گرفته شده ذخيره شود ؟"));
    QCOMPARE(f.designer->templateName(), tt::kSampleTemplateName);
    QCOMPARE(f.designer->itemWidget(ItemId::Payee)->pos(), moved);
    QCOMPARE(f.designer->ifmov, 0);
  }

  void newTemplateFromPicture() {
    Fixture f;
    QImage leaf(600, 300, QImage::Format_RGB32);
    leaf.fill(Qt::white);
    const QString file = f.home.file("leaf.png");
    QVERIFY(leaf.save(file));
    TSaveCheek newTemplateScreen(f.dm, *f.designer);
    f.designer->newTemplateFromFile(file);
    QVERIFY(f.designer->newcheek);
    QVERIFY(f.designer->saveNewButton()->isEnabled());
    test::onNextModal<TSaveCheek>([](TSaveCheek *s) {
      QTest::keyClicks(s->nameEdit(), QStringLiteral("made"));
      QTest::mouseClick(s->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(f.designer->saveNewButton(), Qt::LeftButton);
    QVERIFY(!f.designer->newcheek);
    QCOMPARE(f.designer->templateName(), QStringLiteral("made"));
    QCOMPARE(f.stored("M_A_x", "made"), f.designer->canvas().item(ItemId::AmountDigits).box.left());
    TCheekDesighn again(f.dm);
    again.setTemplateName("made");
    again.show();
    QCOMPARE(again.canvas().picture().size(), QSize(600, 300));
  }

  void sampleItemsLeaveEachOtherRoom() {
    Fixture f;
    const ChequeCanvas &c = f.designer->canvas();
    const QRect leaf(ChequeCanvas::kPictureOrigin, c.picture().size());
    QList<ItemId> shown;
    for (ItemId id : kAllItems)
      if (c.item(id).visible && !c.item(id).text.isEmpty()) shown << id;
    for (int a = 0; a < shown.size(); ++a) {
      const QRect box = c.item(shown[a]).box;
      QVERIFY2(leaf.contains(box), qPrintable(c.item(shown[a]).label));
      for (int b = a + 1; b < shown.size(); ++b)
        QVERIFY2(!box.intersects(c.item(shown[b]).box),
                 qPrintable(c.item(shown[a]).label + " / " + c.item(shown[b]).label));
    }
  }

  void substituteNastaliqDrawsAtIranNastaliqSize() {
    // The date in words at its 18 points stands no taller than a 12 point
    // Naskh line, as it does in IranNastaliq, and is measured unhinted.
    const QFont nastaliq = fonts::font(tt::kIranNastaliq, 18, false);
    QCOMPARE(nastaliq.hintingPreference(), QFont::PreferNoHinting);
    QVERIFY(layout96::lineHeight(nastaliq) <= layout96::lineHeight(fonts::font("Roya", 12, false)) + 12);
    QCOMPARE(fonts::font(tt::kTahoma, 9, false).pointSizeF(), 9.0 * fonts::sizeScale(tt::kTahoma));
  }

  void rescaleOffer_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("offered");
    QTest::newRow("96") << 96 << false;
    QTest::newRow("200") << 200 << true;
    QTest::newRow("300") << 300 << true;
  }
  void rescaleOffer() {
    QFETCH(int, dpi);
    QFETCH(bool, offered);
    QImage scan(168 * dpi / 25.4, 85 * dpi / 25.4, QImage::Format_RGB32);
    scan.setDotsPerMeterX(qRound(dpi / 0.0254));
    QCOMPARE(TCheekDesighn::rescaleFactor(scan, 168).has_value(), offered);
    QImage noMetadata(168 * dpi / 25.4, 10, QImage::Format_RGB32);
    // 72 DPI is what a file that states no resolution is read as: judged by its width.
    noMetadata.setDotsPerMeterX(2835);
    QCOMPARE(TCheekDesighn::rescaleFactor(noMetadata, 168).has_value(), offered);
  }

  // The maker's two pages open when Install.ini names them; a link whose
  // address it left out is disabled and says which setting is missing.
  void makersPagesFollowTheInstallation() {
    test::TempHome home;
    home.write(QStringLiteral("Install.ini"), "[Packages]\nHelpPage=https://example.ir/help\n");
    createDatabaseWithSample(home.file("Date/Cheek.mdb"));
    TDM_1 dm;
    dm.connectTo(home.file("Date/Cheek.mdb"));
    TCheekDesighn designer(dm);
    QList<QUrl> opened;
    designer.openPage = [&](const QUrl &url) { opened << url; };
    auto *help = designer.findChild<QPushButton *>(QStringLiteral("WebHelp"));
    auto *download = designer.findChild<QPushButton *>(QStringLiteral("DownloadTemplates"));
    QVERIFY(help && download);
    QVERIFY(help->isEnabled());
    help->click();
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.ir/help"))});
    QVERIFY(!download->isEnabled());
    QVERIFY2(download->toolTip().contains(QStringLiteral("[Packages] Page")),
             qPrintable(download->toolTip()));
  }
};

QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
