/*
 * Checks the cheque-template record rules against a ChequeCanvas and a test::TemplateDb fixture.
 * The rules covered are the guards that decide whether stored custom-text and perforation columns
 * may be used, the amount font-size clamp, amount padding and alignment, and picture-format
 * detection. It also checks the round trip between rows of the XY table and the canvas through
 * loadTemplate, updateFromDesigner, insertFromDesigner and insertFromPackage. Each data-driven
 * slot is paired with a `_data` slot of the same name that supplies its rows through QFETCH. The
 * database slots insert rows, load or write them, then read single columns back through the
 * fixture's value and rowCount helpers.
 */
#include "core/error.h"
#include "templates/cheque_canvas.h"
#include "templates/layout_device.h"
#include "templates/sample_template.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"
#include "templates/template_writer.h"
#include "tests/templates/template_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace tarvand;
using namespace tarvand::templates;

namespace {

// Saves a 30x20 red image in the given format into an in-memory buffer. The picture tests use it
// to check decoded sizes and to compare stored blobs byte for byte.
QByteArray encoded(const char *format) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, format);
  return bytes;
}

// Reads the list as alternating column names and values. The `i + 1 < size` bound stops at the
// last complete pair, so an odd trailing name is dropped.
TemplateRow rowWith(const QStringList &pairs) {
  TemplateRow row;
  for (int i = 0; i + 1 < pairs.size(); i += 2)
    row.setText(pairs.at(i), pairs.at(i + 1));
  return row;
}

// The columns of a custom text that passes every guard.
const QStringList kCustomOk = {"R_B_x",       "420",    "R_B_y",  "300", "Date_x",    "150",
                               "Hamel_F_tah", "Tahoma", "Date_y", "10",  "DarVajh_F", "acc"};

} // namespace

// Each private slot is run by QTest as one test function, and each `_data` slot feeds the slot of
// the same name.
class TestTemplateRecord final : public QObject {
  Q_OBJECT
private slots:
  // Each row overrides one column of kCustomOk and gives the expected result under each guard
  // kind. Date_x 916 fails every guard while 917 passes all three. The two DarVajh_F rows show
  // that the guards differ: IranNastaliq fails only DesignerOpening, and an empty value fails only
  // DesignerSwitching.
  void customTextGuard_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<bool>("opening");
    QTest::addColumn<bool>("switching");
    QTest::newRow("all usable") << "R_B_x"
                                << "420" << true << true << true;
    QTest::newRow("R_B_x 1028") << "R_B_x"
                                << "1028" << false << false << false;
    QTest::newRow("R_B_y 483") << "R_B_y"
                               << "483" << false << false << false;
    QTest::newRow("Date_x 0") << "Date_x"
                              << "0" << false << false << false;
    QTest::newRow("Date_x 916") << "Date_x"
                                << "916" << false << false << false;
    QTest::newRow("Date_x 917") << "Date_x"
                                << "917" << true << true << true;
    QTest::newRow("Hamel_F_tah empty") << "Hamel_F_tah"
                                       << "" << false << false << false;
    QTest::newRow("Date_y 328") << "Date_y"
                                << "328" << false << false << false;
    QTest::newRow("DarVajh_F IranNastaliq") << "DarVajh_F"
                                            << "IranNastaliq" << true << false << true;
    QTest::newRow("DarVajh_F empty") << "DarVajh_F"
                                     << "" << true << true << false;
  }
  void customTextGuard() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    // Starting from a row that passes every guard means any false result comes from the single
    // column overridden on the next line.
    TemplateRow row = rowWith(kCustomOk);
    row.setText(column, value);
    QFETCH(bool, printing);
    QFETCH(bool, opening);
    QFETCH(bool, switching);
    // The same row is judged by all three guard kinds, so one data row pins three separate
    // decisions.
    QCOMPARE(customTextUsable(row, CustomTextGuard::Printing), printing);
    QCOMPARE(customTextUsable(row, CustomTextGuard::DesignerOpening), opening);
    QCOMPARE(customTextUsable(row, CustomTextGuard::DesignerSwitching), switching);
  }

  // The "text only" row expects an empty shown text with valid coordinates to stay usable, while
  // "all empty" is not. Zero and the listed large values of either coordinate are rejected.
  void perforationGuard_data() {
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("usable");
    QTest::newRow("stored") << "400"
                            << "360"
                            << "#5 Rls" << true;
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << false;
    QTest::newRow("x 994") << "994"
                           << "360"
                           << "#5" << false;
    QTest::newRow("x 0") << "0"
                         << "360"
                         << "#5" << false;
    QTest::newRow("y 483") << "400"
                           << "483"
                           << "#5" << false;
    QTest::newRow("y 0") << "400"
                         << "0"
                         << "#5" << false;
    QTest::newRow("text only") << "400"
                               << "360"
                               << "" << true;
  }
  void perforationGuard() {
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, shown);
    QFETCH(bool, usable);
    // The row holds only the three perforation columns, so the guard sees nothing else.
    QCOMPARE(perforationUsable(rowWith({"R_M_x", x, "R_M_y", y, "M_A_F_tah", shown})), usable);
  }

  // The row's only perforation column is an x of 994, which perforationGuard rejects. After an
  // OnSwitch load the perforation is expected at (150, 120) with the text "#1,000,000 RLS", so the
  // rejected column is not applied.
  void perforationDefaultPlace() {
    test::TemplateDb t;
    t.insertRow("p", {"R_M_x", 994});
    ChequeCanvas canvas;
    LoadContext ctx;
    loadTemplate(*TemplateRow::fetch(*t.xy, "p"), canvas, LoadKind::OnSwitch, ctx);
    QCOMPARE(canvas.item(ItemId::Perforation).box.topLeft(), QPoint(150, 120));
    QCOMPARE(canvas.item(ItemId::Perforation).text, QStringLiteral("#1,000,000 RLS"));
  }

  // These rows probe both edges: 1 and 20 are kept, while 0, 21 and -3 become 14.
  void amountFontSize_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("used");
    QTest::newRow("0") << 0 << 14;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("21") << 21 << 14;
    QTest::newRow("-3") << -3 << 14;
  }
  void amountFontSize() {
    QFETCH(int, stored);
    QFETCH(int, used);
    QCOMPARE(templates::amountFontSize(stored), used);
  }

  // The start and end columns are the expected prefix and suffix of the laid-out text, and '-' is
  // the filler. With RTL the fillers come before the digits, and with LTR they come after. With no
  // width the digits keep "/---" and Left justification even though RTL is stored. Center leaves
  // the text as it was.
  void alignmentRule_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("align");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("justify");
    QTest::newRow("no width, RTL stored") << ""
                                          << "RTL"
                                          << "1,000,000/---"
                                          << "1,000,000/---" << int(Justify::Left);
    QTest::newRow("RTL") << "200"
                         << "RTL"
                         << "-"
                         << "-/1,000,000" << int(Justify::Right);
    QTest::newRow("LTR") << "200"
                         << "LTR"
                         << "1,000,000/---"
                         << "-" << int(Justify::Left);
    QTest::newRow("Center keeps text") << "200"
                                       << "Center"
                                       << "keep"
                                       << "keep" << int(Justify::Center);
  }
  void alignmentRule() {
    QFETCH(QString, width);
    QFETCH(QString, align);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, justify);
    // The text "keep" and the left of 10 are preset so the test can see whether layoutAmount
    // replaced them. 333 is the left it must use once a width is given.
    ChequeCanvas canvas;
    canvas.setText(ItemId::AmountDigits, "keep");
    if (align == "Center") canvas.setJustify(ItemId::AmountDigits, Justify::Center);
    canvas.setLeft(ItemId::AmountDigits, 10);
    layoutAmount(canvas, "1,000,000", QLatin1Char('-'), width, align, 333);
    const CanvasItem &item = canvas.item(ItemId::AmountDigits);
    QVERIFY2(item.text.startsWith(start), qPrintable(item.text));
    QVERIFY2(item.text.endsWith(end), qPrintable(item.text));
    QCOMPARE(int(item.justify), justify);
    // With no width the box keeps its preset left of 10. With a width, the box takes width 200 and
    // left 333.
    if (width.isEmpty()) {
      QCOMPARE(item.box.left(), 10);
    } else {
      QCOMPARE(item.box.width(), 200);
      QCOMPARE(item.box.left(), 333);
      if (align != "Center") {
        // Filled until the text is wider than the box; one filler less is not.
        QVERIFY(layout96::textWidth(item.font(), item.text) > 200);
        // For RTL, mid(1) drops the leading filler. For LTR, left(size - 1) drops the trailing
        // one. Either way the text is exactly one filler shorter and must fit in 200.
        QVERIFY(layout96::textWidth(item.font(),
                                    item.text.mid(align == "RTL" ? 1 : 0).left(item.text.size() - 1)) <= 200);
      }
    }
  }

  // The "broken png" row is classed Png yet does not decode, so the kind is decided from the
  // leading bytes apart from whether decoding succeeds. The GIF header gives None and no image.
  void pictureKind_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("bmp") << encoded("BMP") << int(PictureKind::Bitmap) << true;
    QTest::newRow("png") << encoded("PNG") << int(PictureKind::Png) << true;
    QTest::newRow("jpeg") << encoded("JPG") << int(PictureKind::Jpeg) << true;
    QTest::newRow("gif") << QByteArray("GIF89a\x1e\x00\x14\x00", 10) << int(PictureKind::None) << false;
    QTest::newRow("empty") << QByteArray() << int(PictureKind::None) << false;
    QTest::newRow("broken png") << QByteArray("\x89PNG\r\n\x1a\nrubbish", 15) << int(PictureKind::Png)
                                << false;
  }
  void pictureKind() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(bool, decodes);
    QCOMPARE(int(templates::pictureKind(bytes)), kind);
    QCOMPARE(!decodePicture(bytes).isNull(), decodes);
    // The 30x20 size matches the image that encoded() draws.
    if (decodes) QCOMPARE(decodePicture(bytes).size(), QSize(30, 20));
  }

  // A row whose Image holds a GIF header must load without throwing and leave the canvas picture
  // null. The amount-in-words box is still expected at left 200 after the load.
  void gifPictureLoadsNothingAndNoError() {
    test::TemplateDb t;
    t.insertRow("gif", {"Image", QByteArray("GIF89a\x01\x00\x01\x00", 10)});
    ChequeCanvas canvas;
    const QImage before = canvas.picture();
    LoadContext ctx;
    loadTemplate(*TemplateRow::fetch(*t.xy, "gif"), canvas, LoadKind::OnShow, ctx);
    QVERIFY(canvas.picture().isNull());
    QCOMPARE(canvas.item(ItemId::AmountWords).box.left(), 200);
  }

  void apostropheInName() {
    test::TemplateDb t;
    const QString name = QStringLiteral("Bank's 'x");
    // Each single quote inside the name is doubled within the literal, so "Bank's 'x" becomes
    // 'Bank''s ''x'.
    QCOMPARE(TemplateRow::selectStatement(name),
             QStringLiteral("Select * from XY where Name_bank = ") + "'Bank''s ''x'");
    t.insertRow(name);
    auto row = TemplateRow::fetch(*t.xy, name);
    QVERIFY(row);
    QCOMPARE(row->text("Name_Bank"), name);
    ChequeCanvas canvas;
    canvas.setLeft(ItemId::Payee, 77);
    // The Payee left of 77 is written to Hamel_x. A row count of 1 shows that the update rewrote
    // the existing row rather than adding another.
    QVERIFY(updateFromDesigner(*t.xy, name, canvas, {"170.00", "80.00"}));
    QCOMPARE(t.value(name, "Hamel_x").toInt(), 77);
    QCOMPARE(t.rowCount(name), 1);
  }

  void nonIntegerPositionStopsTheLoad() {
    test::TemplateDb t;
    t.insertRow("bad", {"M_H_x", "12a"});
    ChequeCanvas canvas;
    LoadContext ctx;
    const QPoint dateBefore = canvas.item(ItemId::DateWords).box.topLeft();
    // QFAIL is reached only if loadTemplate returns instead of throwing Error on "12a".
    try {
      loadTemplate(*TemplateRow::fetch(*t.xy, "bad"), canvas, LoadKind::OnSwitch, ctx);
      QFAIL("the load went on past a non-integer position");
    } catch (const Error &e) {
      // The message quotes the offending value "12a".
      QCOMPARE(e.message(), QStringLiteral("مقدار «12a» عدد صحيح نيست."));
    }
    // Set before the failing column: the amount in words' size; after it: nothing.
    QCOMPARE(canvas.item(ItemId::AmountWords).pointSize, 11);
    QCOMPARE(canvas.item(ItemId::DateWords).box.topLeft(), dateBefore);
  }

  // Geometry is written from the canvas: the custom text's x of 111 goes to R_B_x and the
  // perforation's y of 344 goes to R_M_y. The page size strings are stored as given. Tarikh,
  // DarVajh_F and Image keep their stored values, even though the canvas date text changed.
  void designerUpdateWritesOnlyItsColumns() {
    test::TemplateDb t;
    t.insertRow("u", {"Tarikh", "old sample", "DarVajh_F", "kept", "Image", encoded("PNG")});
    ChequeCanvas canvas;
    canvas.setGeometry(ItemId::CustomText, QRect(111, 222, 90, 20));
    canvas.setGeometry(ItemId::Perforation, QRect(333, 344, 90, 20));
    canvas.setText(ItemId::DateWords, "new sample");
    QVERIFY(updateFromDesigner(*t.xy, "u", canvas, {"160.00", "80.00"}));
    QCOMPARE(t.value("u", "R_B_x").toInt(), 111);
    QCOMPARE(t.value("u", "Date_x").toInt(), 90);
    QCOMPARE(t.value("u", "R_M_y").toInt(), 344);
    QCOMPARE(t.value("u", "w_page").toString(), QStringLiteral("160.00"));
    QCOMPARE(t.value("u", "Tarikh").toString(), QStringLiteral("old sample"));
    QCOMPARE(t.value("u", "DarVajh_F").toString(), QStringLiteral("kept"));
    QCOMPARE(t.value("u", "Image").toByteArray(), encoded("PNG"));
    // A name with no row makes the update return false.
    QVERIFY(!updateFromDesigner(*t.xy, "none", canvas, {"1", "2"}));
  }

  // The inserted row takes the picture bytes unchanged, the canvas's amount-in-words text, a fixed
  // hamel_tah_txt and "LTR" for M_A_Align. R_B_x, R_M_x and DarVajh_F stay null.
  void designerInsertWritesPictureAndSamples() {
    test::TemplateDb t;
    ChequeCanvas canvas;
    canvas.setPicture(decodePicture(encoded("BMP")), encoded("BMP"));
    insertFromDesigner(*t.xy, "i", canvas, {"168.00", "85.00"});
    QCOMPARE(t.value("i", "Image").toByteArray(), encoded("BMP"));
    QCOMPARE(t.value("i", "Mablagh").toString(), canvas.item(ItemId::AmountWords).text);
    QCOMPARE(t.value("i", "hamel_tah_txt").toString(), QStringLiteral("نام حامل چک آقاي/خانم"));
    QCOMPARE(t.value("i", "M_A_Align").toString(), QStringLiteral("LTR"));
    QVERIFY(t.value("i", "R_B_x").isNull());
    QVERIFY(t.value("i", "R_M_x").isNull());
    QVERIFY(t.value("i", "DarVajh_F").isNull());
    // What was written loads again on every path without a conversion error.
    ChequeCanvas again;
    LoadContext ctx{true, {}, {}};
    for (LoadKind k : {LoadKind::OnShow, LoadKind::OnSwitch, LoadKind::OnDeclineNew})
      loadTemplate(*TemplateRow::fetch(*t.xy, "i"), again, k, ctx);
    // Even with R_B_x null, the custom text is expected at (498, 328) after the three loads.
    QCOMPARE(again.item(ItemId::CustomText).box.topLeft(), QPoint(498, 328));
  }

  // Every package column gets "5" if it ends in _x or _y and "v" otherwise, so the position
  // columns hold integers. M_A_Align and hamel_tah_txt are supplied but must stay null, so
  // insertFromPackage does not write them.
  void packageInsertWritesPackageColumns() {
    test::TemplateDb t;
    QHash<QString, QVariant> values;
    for (const QString &c : packageColumns())
      values.insert(c, c.endsWith("_x") || c.endsWith("_y") ? "5" : "v");
    values.insert("Name_Bank", "pkg");
    values.insert("M_A_Align", "RTL");
    values.insert("hamel_tah_txt", "no");
    insertFromPackage(*t.xy, values);
    QCOMPARE(t.value("pkg", "XXX_x").toInt(), 5);
    QCOMPARE(t.value("pkg", "Posht_F").toString(), QStringLiteral("v"));
    QVERIFY(t.value("pkg", "M_A_Align").isNull());
    QVERIFY(t.value("pkg", "hamel_tah_txt").isNull());
  }

  // A new fixture database already holds exactly one row under the sample name. Its picture
  // decodes to 635x321, and an OnShow load returns the width "168.00".
  void sampleTemplateInEveryNewDatabase() {
    test::TemplateDb t;
    QCOMPARE(t.rowCount(QStringLiteral("چک نمونه")), 1);
    const QImage leaf = decodePicture(t.value(QStringLiteral("چک نمونه"), "Image").toByteArray());
    QCOMPARE(leaf.size(), QSize(635, 321));
    ChequeCanvas canvas;
    LoadContext ctx{true, {}, {}};
    const LeafSize size =
        loadTemplate(*TemplateRow::fetch(*t.xy, QStringLiteral("چک نمونه")), canvas, LoadKind::OnShow, ctx);
    QCOMPARE(size.width, QStringLiteral("168.00"));
    QVERIFY(canvas.item(ItemId::AmountDigits).text.contains("1,000,000"));
    // Every visible item lies on the leaf.
    const QRect leafRect(ChequeCanvas::kPictureOrigin, leaf.size());
    for (ItemId id : kAllItems)
      if (canvas.item(id).visible)
        QVERIFY2(leafRect.contains(canvas.item(id).box), qPrintable(canvas.item(id).label));
    // Inserting the sample again still leaves one row, so a second call does not add a duplicate.
    templates::insertSampleTemplate(*t.db);
    QCOMPARE(t.rowCount(QStringLiteral("چک نمونه")), 1);
  }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestTemplateRecord)
#include "test_template_record.moc"
