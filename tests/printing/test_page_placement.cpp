/*
 * Checks how cheque pages are placed and printed, using Qt Test's data-driven style, where each
 * `_data` slot fills a table whose rows the matching slot then runs. `pageMargins` is checked for
 * all nine positions, upright and sideways, with offsets and edge cases. `placePage` is checked
 * for which objects a `ChapOptions` hides and how negative printing recolours them. A written PDF
 * is read back with `pdftotext` to confirm that text lands where it sits on the leaf.
 */
#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/page_renderer.h"
#include "templates/cheque_canvas.h"
#include "templates/layout_device.h"
#include "tests/test_support.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace tarvand;
using namespace tarvand::printing;
using templates::ItemId;

// Lets `PageMargins` be stored in a test table column and read back with `QFETCH`; without it,
// `addColumn<PageMargins>` would not compile.
Q_DECLARE_METATYPE(PageMargins)

namespace {

// A blank leaf of 168 x 85 mm at 96 DPI.
QImage leaf() {
  // Millimetres are converted to pixels and rounded, so the image's size is whole pixels close to,
  // but not exactly, 168 x 85 mm.
  QImage image(qRound(168 * layout96::kPixelsPerMm), qRound(85 * layout96::kPixelsPerMm),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Turns on all six show flags and leaves the negative flags at their defaults, so a test can
// switch off exactly one option.
ChapOptions allShown() {
  ChapOptions o;
  o.P_mablagh = o.P_Date = o.P_posht = o.behavale = o.mtn_Ch = o.Prph = true;
  return o;
}

} // namespace

class TestPagePlacement : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The margins are those of the leaf on an A4 sheet: 210 - 168 = 42 and 297 - 85 = 212 upright,
  // 297 - 168 = 129 and 210 - 85 = 125 sideways.
  void marginsOfEveryPosition_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("left");
    QTest::addColumn<PageMargins>("expected"); // left, right, top, bottom
    // A 168 x 85 mm leaf: upright w = 42, h = 212; sideways a = 129, b = 125.
    const PageMargins portrait[] = {{21, 21, 0, 0},   {0, 42, 0, 0},   {42, 0, 0, 0},
                                    {21, 21, 106, 0}, {0, 42, 106, 0}, {42, 0, 106, 0},
                                    {21, 21, 212, 0}, {0, 21, 212, 0}, {42, 0, 212, 0}};
    const PageMargins landscape[] = {{125, 0, 64.5, 64.5},  {125, 0, 0, 129},   {125, 0, 129, 0},
                                     {62.5, 0, 64.5, 64.5}, {62.5, 0, 0, 64.5}, {62.5, 0, 129, 0},
                                     {0, 125, 64.5, 64.5},  {0, 125, 0, 64.5},  {0, 125, 129, 0}};
    for (int p = 0; p < 9; ++p) {
      QTest::addRow("upright %d", p) << false << p << 0 << 0 << portrait[p];
      QTest::addRow("sideways %d", p) << true << p << 0 << 0 << landscape[p];
    }
    // Offsets are added after placement: up 7 adds to the top and left -3 to the left, so 21 - 3 =
    // 18 and 0 + 7 = 7 here, or 0 - 3 = -3 and 129 + 7 = 136 for sideways position 8.
    QTest::newRow("upright 0 with offsets") << false << 0 << 7 << -3 << PageMargins{18, 21, 7, 0};
    QTest::newRow("sideways 8 with offsets") << true << 8 << 7 << -3 << PageMargins{-3, 125, 136, 0};
    // With position -1 no placement happens, so only the offsets remain as the left and top
    // margins.
    QTest::newRow("no position chosen") << false << -1 << 4 << 2 << PageMargins{2, 0, 4, 0};
    // A 220 mm leaf placed at position 2 gets 210 - 220 = -10 as its left margin, which is
    // expected as is rather than clamped to zero.
    QTest::newRow("leaf wider than the sheet") << false << 2 << 0 << 0 << PageMargins{-10, 0, 0, 0};
  }
  void marginsOfEveryPosition() {
    QFETCH(bool, landscape);
    QFETCH(int, position);
    QFETCH(int, up);
    QFETCH(int, left);
    QFETCH(PageMargins, expected);
    // The table has no width column, so the row's tag selects the 220 mm leaf.
    const double width = QByteArray(QTest::currentDataTag()).startsWith("leaf wider") ? 220 : 168;
    const PageMargins m = pageMargins(landscape, position, width, 85, up, left);
    QCOMPARE(m.left, expected.left);
    QCOMPARE(m.right, expected.right);
    QCOMPARE(m.top, expected.top);
    QCOMPARE(m.bottom, expected.bottom);
  }

  void objectsShowByTheirOptions_data() {
    QTest::addColumn<QString>("off");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("date") << "P-Date" << QStringList{"Memo1", "Memo5"};
    QTest::newRow("amount") << "P-mablagh" << QStringList{"Memo2", "Memo3"};
    QTest::newRow("endorsement") << "P-posht" << QStringList{"Memo6"};
    QTest::newRow("strike") << "behavale" << QStringList{"XXX"};
    QTest::newRow("custom") << "mtn_Ch" << QStringList{"memo_mtn"};
    QTest::newRow("perforation") << "Prph" << QStringList{"Memo7"};
  }
  void objectsShowByTheirOptions() {
    QFETCH(QString, off);
    QFETCH(QStringList, hidden);
    templates::ChequeCanvas canvas;
    ChapOptions options = allShown();
    // `set` takes an option by its settings name and returns true only if it knows that name.
    QVERIFY(options.set(off, QStringLiteral("0")));
    const PlacedPage page = placePage(canvas, options);
    // A new canvas yields ten objects whatever options are chosen.
    QCOMPARE(page.objects.size(), 10);
    // A new canvas does not place the payee's national ID, so it never shows.
    hidden << QStringLiteral("memo_CodeMelli");
    for (const PageObject &o : page.objects)
      QCOMPARE(o.visible, !hidden.contains(o.name));
    QVERIFY(page.object(QStringLiteral("Memo4"))->visible); // the payee always prints
  }

  void negativePrintsAndPlaces() {
    templates::ChequeCanvas canvas;
    // Puts the payee at the picture's origin, which the canvas places at (80, 80).
    canvas.setGeometry(ItemId::Payee, QRect(80, 80, 200, 20));
    ChapOptions options = allShown();
    PlacedPage page = placePage(canvas, options);
    // With no negative flags, the amount prints black with no fill, and the perforation has a
    // white fill.
    QCOMPARE(page.object(QStringLiteral("Memo3"))->colour, QColor(Qt::black));
    QVERIFY(!page.object(QStringLiteral("Memo3"))->fill.isValid());
    QCOMPARE(page.object(QStringLiteral("Memo7"))->fill, QColor(Qt::white));
    // An item at the picture's corner prints at the page's corner.
    QCOMPARE(page.object(QStringLiteral("Memo4"))->rect, QRectF(0, 0, 200, 20));

    // Both negative flags are set, so the amount becomes white on black and the perforation white
    // on mid grey.
    options.Negativ = options.Negativ_per = true;
    page = placePage(canvas, options);
    QCOMPARE(page.object(QStringLiteral("Memo3"))->colour, QColor(Qt::white));
    QCOMPARE(page.object(QStringLiteral("Memo3"))->fill, QColor(Qt::black));
    QCOMPARE(page.object(QStringLiteral("Memo7"))->colour, QColor(Qt::white));
    QCOMPARE(page.object(QStringLiteral("Memo7"))->fill, QColor(128, 128, 128));
  }

  void pdfPutsTextsWhereTheLeafHasThem_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("leafLeftMm");
    QTest::newRow("top left") << 1 << 0.0;
    // Position 0 centres the leaf, 21 mm from the sheet's left edge, as in the upright margins
    // table.
    QTest::newRow("top centre") << 0 << 21.0;
  }
  void pdfPutsTextsWhereTheLeafHasThem() {
    QFETCH(int, position);
    QFETCH(double, leafLeftMm);
    // The test needs `pdftotext` to read back word positions, so it is skipped rather than failed
    // when the program is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    test::TempHome home;
    templates::ChequeCanvas canvas;
    canvas.setPicture(leaf(), {});
    canvas.setText(ItemId::AmountDigits, QStringLiteral("1,250,000"));
    // Canvas coordinates include the picture's offset of 80, so this is 38 pixels across and 100
    // pixels down the leaf.
    canvas.setLeft(ItemId::AmountDigits, 118);
    canvas.setTop(ItemId::AmountDigits, 180);
    ChapOptions options;
    options.P_mablagh = true;
    options.Position = position;
    const QString pdf = home.file(QStringLiteral("out/cheque.pdf"));
    writePdf({placePage(canvas, options)}, pdf);

    QProcess p;
    // `-bbox` makes `pdftotext` write HTML-like output with each word's box in points, and `-`
    // sends it to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>1,250,000</word>"));
    const QRegularExpressionMatch m = word.match(html);
    QVERIFY2(m.hasMatch(), qPrintable(html));
    // PDF points are 1/72 inch, so multiplying by 25.4 / 72 gives millimetres.
    const double xMm = m.captured(1).toDouble() * 25.4 / 72;
    // (118 - 80) pixels at 96 per inch is 10.05 mm from the leaf's left edge.
    QVERIFY2(qAbs(xMm - (leafLeftMm + 10.05)) < 0.2, qPrintable(QString::number(xMm)));
    const double yMm = m.captured(2).toDouble() * 25.4 / 72;
    // The word's box may start a little below the item's top edge, so a band 6 mm deep is
    // accepted.
    QVERIFY2(yMm >= 26.4 && yMm < 26.4 + 6, qPrintable(QString::number(yMm))); // top edge 100 px = 26.46 mm
  }
};

// Supplies `main()`, which creates the application object and runs each private slot with its data
// table.
QTEST_MAIN(TestPagePlacement)
#include "test_page_placement.moc"
