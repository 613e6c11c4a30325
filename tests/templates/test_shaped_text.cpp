// Cheque texts are shaped by HarfBuzz and drawn as its glyph runs. These tests
// hold the drawn runs against HarfBuzz run directly on the font's file, and the
// ink the page renderer prints and the designer shows against the ink of those
// runs, so that a mark that vanishes, moves or is clipped (the dots of "يك",
// "پنج" and "هزار" in Nastaliq) is caught. Nastaliq texts are held against
// HarfBuzz given the Persian letters, which is how they must read.

#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/page_renderer.h"
#include "templates/cheque_canvas.h"
#include "templates/designer_canvas_widget.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/shaped_text.h"
#include "text/date_text.h"
#include "text/solar_calendar.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QTest>

#include <hb.h>

#include <cmath>

using namespace tarvand;

namespace {

// The file fontconfig gives for a family, as a user's `fc-match` shows it.
QString fileOf(const QString &family, bool bold) {
  QProcess p;
  p.start(QStringLiteral("fc-match"),
          {QStringLiteral("--format=%{file}"), family + (bold ? QStringLiteral(":bold") : QString())});
  p.waitForFinished();
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// `text` spelled with PERSIAN YEH and KEHEH where the system stores ARABIC
// YEH and KAF: what a Nastaliq face must draw.
QString persianSpelling(QString text) {
  text.replace(QChar(0x064A), QChar(0x06CC));
  text.replace(QChar(0x0643), QChar(0x06A9));
  return text;
}

struct Reference {
  QList<quint32> glyphs;
  QList<QPointF> positions; // pixels from the run's start, y down
  double advance = 0;
};

// hb_shape on the font's own file, as hb-view runs it under a Persian locale:
// one buffer, the direction given, the script guessed, the language Persian.
Reference shapeFile(const QString &file, const QString &text, bool rtl, double pixelSize) {
  hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(file).constData());
  hb_face_t *face = hb_face_create(blob, 0);
  hb_font_t *font = hb_font_create(face);
  const double scale = pixelSize / hb_face_get_upem(face);
  hb_buffer_t *buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0, -1);
  hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_language(buffer, hb_language_from_string("fa", -1));
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &n);
  Reference r;
  double pen = 0;
  for (unsigned i = 0; i < n; ++i) {
    r.glyphs << info[i].codepoint;
    r.positions << QPointF((pen + pos[i].x_offset) * scale, -pos[i].y_offset * scale);
    pen += pos[i].x_advance;
  }
  r.advance = pen * scale;
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return r;
}

struct Ink {
  double darkness = 0; // sum of coverage, in whole pixels
  QRect box;
  int blobs = 0; // separate marks: letters joined in a word count once, each dot apart
};

Ink inkOf(const QImage &image) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  Ink ink;
  QList<uchar> seen(gray.width() * gray.height(), 0);
  auto dark = [&](int x, int y) { return gray.constScanLine(y)[x] < 128; };
  for (int y = 0; y < gray.height(); ++y)
    for (int x = 0; x < gray.width(); ++x) {
      const int v = gray.constScanLine(y)[x];
      ink.darkness += (255 - v) / 255.0;
      if (v < 250) ink.box |= QRect(x, y, 1, 1);
      if (!dark(x, y) || seen[y * gray.width() + x]) continue;
      ++ink.blobs;
      QList<QPoint> stack{QPoint(x, y)};
      seen[y * gray.width() + x] = 1;
      while (!stack.isEmpty()) {
        const QPoint p = stack.takeLast();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = p.x() + dx, ny = p.y() + dy;
            if (nx < 0 || ny < 0 || nx >= gray.width() || ny >= gray.height()) continue;
            if (seen[ny * gray.width() + nx] || !dark(nx, ny)) continue;
            seen[ny * gray.width() + nx] = 1;
            stack << QPoint(nx, ny);
          }
      }
    }
  return ink;
}

QImage blank(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// HarfBuzz's glyph run of a Nastaliq `text` in its Persian spelling from the
// font's file, drawn alone with its baseline's start at `origin`.
QImage drawnDirectly(const QFont &font, const QString &text, double dpi, QSize size, QPointF origin) {
  const double pixelSize = font.pointSizeF() * dpi / 72;
  const QString file = fileOf(font.family(), font.bold());
  const Reference ref = shapeFile(file, persianSpelling(text), true, pixelSize);
  QGlyphRun run;
  run.setRawFont(QRawFont(file, pixelSize, QFont::PreferNoHinting));
  run.setGlyphIndexes(ref.glyphs);
  run.setPositions(ref.positions);
  QImage image = blank(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.drawGlyphRun(origin, run);
  return image;
}

void compareInk(const QImage &got, const QImage &want) {
  const Ink g = inkOf(got);
  const Ink w = inkOf(want);
  QVERIFY(w.blobs > 1);
  QCOMPARE(g.blobs, w.blobs);
  QVERIFY2(qAbs(g.darkness - w.darkness) < w.darkness * 0.005,
           qPrintable(QStringLiteral("%1 against %2").arg(g.darkness).arg(w.darkness)));
  QVERIFY(qAbs(g.box.width() - w.box.width()) <= 2);
  QVERIFY(qAbs(g.box.height() - w.box.height()) <= 2);
  // Nothing of either is cut away at the image's edges.
  const QRect inside(QPoint(1, 1), got.size() - QSize(2, 2));
  QVERIFY(inside.contains(g.box));
  QVERIFY(inside.contains(w.box));
}

// The face names of the date in words and of the amount, as templates give them.
const QString kNastaliq = QStringLiteral("IranNastaliq");
const QString kNaskhBold = QStringLiteral("Zarvel_Num");

} // namespace

class TestShapedText : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    if (fileOf(QStringLiteral("Awami Nastaliq"), false).isEmpty())
      QSKIP("fontconfig's fc-match or the Awami Nastaliq font is missing");
    QCOMPARE(fonts::substitute(kNastaliq), QStringLiteral("Awami Nastaliq"));
  }

  // The glyphs drawn are HarfBuzz's for the font's file, at its positions: of
  // the Persian spelling in a Nastaliq face, of the text as stored in others.
  void runsAreTheShapersOwn_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("persian");
    QTest::newRow("yek") << kNastaliq << false << QStringLiteral("يك") << true;
    QTest::newRow("panj") << kNastaliq << false << QStringLiteral("پنج") << true;
    QTest::newRow("hezar") << kNastaliq << false << QStringLiteral("هزار") << true;
    QTest::newRow("date in words") << kNastaliq << false
                                   << QStringLiteral("يك مرداد ماه يك هزار و چهارصد و پنج") << true;
    QTest::newRow("note, synthetic bold")
        << kNastaliq << true << QStringLiteral("اين چک فاقد پشت نويسي است") << true;
    QTest::newRow("Noto Nastaliq") << QStringLiteral("Noto Nastaliq Urdu") << false
                                   << QStringLiteral("يك دي ماه يك هزار و پنج") << true;
    QTest::newRow("amount in words") << kNaskhBold << true
                                     << QStringLiteral("يك ميليون و دويست و پنجاه هزار ريال") << false;
  }
  void runsAreTheShapersOwn() {
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(QString, text);
    QFETCH(bool, persian);
    const QFont font = fonts::font(face, 18, bold);
    const QString file = fileOf(font.family(), bold);
    const double scale = 300.0 / layout96::kDpi;
    const double pixelSize = font.pointSizeF() * 300.0 / 72;
    const fonts::ShapedText shaped(font, text, Qt::RightToLeft);
    const QList<QGlyphRun> runs = shaped.glyphRuns(0, QPointF(0, 0), scale);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().rawFont().familyName(), font.family());
    QCOMPARE(runs.first().rawFont().pixelSize(), pixelSize);
    const Reference ref = shapeFile(file, persian ? persianSpelling(text) : text, true, pixelSize);
    QCOMPARE(runs.first().glyphIndexes(), ref.glyphs);
    const QList<QPointF> positions = runs.first().positions();
    for (qsizetype i = 0; i < positions.size(); ++i) {
      QVERIFY2(qAbs(positions.at(i).x() - ref.positions.at(i).x()) < 0.01, qPrintable(QString::number(i)));
      QVERIFY2(qAbs(positions.at(i).y() - ref.positions.at(i).y()) < 0.01, qPrintable(QString::number(i)));
    }
    // Measured as printed: the width the composition fits is the run's advance.
    QVERIFY(qAbs(shaped.width() * scale - ref.advance) < 0.01);
    QCOMPARE(layout96::textWidth(font, text, Qt::RightToLeft), int(std::ceil(ref.advance / scale - 1e-6)));
  }

  // Every day of a year in words, in the face the date item draws it with,
  // reads as Persian: two dots under each initial and medial yeh, none under a
  // final one («دي», «سي»), a kaf without the Arabic kaf's stroke. Checked by
  // the face's own glyphs: its two dots below, which only yeh has among the
  // date's letters, its ARABIC YEH (dots drawn in) and its kaf's stroke.
  void dateWordsReadPersian_data() {
    QTest::addColumn<int>("month");
    for (int month = 1; month <= 12; ++month)
      QTest::addRow("1405/%02d", month) << month;
  }
  void dateWordsReadPersian() {
    QFETCH(int, month);
    const QFont font = templates::ChequeCanvas().item(templates::ItemId::DateWords).font();
    QCOMPARE(font.family(), QStringLiteral("Awami Nastaliq")); // the glyph names below are its
    hb_blob_t *blob =
        hb_blob_create_from_file(QFile::encodeName(fileOf(font.family(), font.bold())).constData());
    hb_face_t *face = hb_face_create(blob, 0);
    hb_font_t *hb = hb_font_create(face);
    hb_codepoint_t twoDotsBelow = 0, kafStroke = 0, arabicYeh = 0;
    const bool named = hb_font_get_glyph_from_name(hb, "_dot2l", -1, &twoDotsBelow) &&
                       hb_font_get_glyph_from_name(hb, "_kafSquiggle", -1, &kafStroke) &&
                       hb_font_get_nominal_glyph(hb, 0x064A, &arabicYeh);
    hb_font_destroy(hb);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    QVERIFY(named);

    for (int day = 1; day <= solar::daysInMonth(1405, month); ++day) {
      const QString words = dateHarf(
          QStringLiteral("1405/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0')));
      int joinedYeh = 0; // initial or medial: a letter of its word follows
      for (qsizetype i = 0; i + 1 < words.size(); ++i)
        joinedYeh += words.at(i) == QChar(0x064A) && words.at(i + 1).isLetter();
      QVERIFY(joinedYeh > 0); // «يك هزار» at least
      QList<quint32> glyphs;
      for (const QGlyphRun &run :
           fonts::ShapedText(font, words, Qt::RightToLeft).glyphRuns(0, QPointF(), 1.0))
        glyphs << run.glyphIndexes();
      QVERIFY2(glyphs.count(twoDotsBelow) == joinedYeh,
               qPrintable(QStringLiteral("%1: %2 pairs of dots for %3 yeh")
                              .arg(words)
                              .arg(glyphs.count(twoDotsBelow))
                              .arg(joinedYeh)));
      QVERIFY2(!glyphs.contains(arabicYeh), qPrintable(words));
      QVERIFY2(!glyphs.contains(kafStroke), qPrintable(words));
    }
  }

  // Mixed texts: digits read left to right inside a Persian line, and signs the
  // Arabic face lacks come from the fallback face; pieces from left to right.
  void piecesOfMixedLines_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QList<bool>>("pieceRtl");
    QTest::newRow("payee with a number")
        << kNaskhBold << QStringLiteral("علي رضايي 12") << true
        << QStringList{QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans Arabic")}
        << QStringList{QStringLiteral("12"), QStringLiteral("علي رضايي ")} << QList<bool>{false, true};
    QTest::newRow("words and their filler")
        << kNaskhBold << QStringLiteral(" پنج ريال***") << true
        << QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Arabic")}
        << QStringList{QStringLiteral("***"), QStringLiteral(" پنج ريال")} << QList<bool>{true, true};
    QTest::newRow("perforation") << QStringLiteral("Times New Roman") << QStringLiteral("#1,250,000 Rls")
                                 << false << QStringList{QStringLiteral("DejaVu Serif")}
                                 << QStringList{QStringLiteral("#1,250,000 Rls")} << QList<bool>{false};
    QTest::newRow("Latin payee in a right-to-left line")
        << kNaskhBold << QStringLiteral("Rezaei, Ali**") << true
        << QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")}
        << QStringList{QStringLiteral("**"), QStringLiteral("Rezaei, Ali")} << QList<bool>{true, false};
  }
  void piecesOfMixedLines() {
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(bool, rtl);
    QFETCH(QStringList, families);
    QFETCH(QStringList, pieces);
    QFETCH(QList<bool>, pieceRtl);
    const QFont font = fonts::font(face, 12, true);
    const fonts::ShapedText shaped(font, text, rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QList<QGlyphRun> runs = shaped.glyphRuns(0, QPointF(0, 0), 1.0);
    QCOMPARE(runs.size(), pieces.size());
    double width = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
      QCOMPARE(runs.at(i).rawFont().familyName(), families.at(i));
      const Reference ref =
          shapeFile(fileOf(families.at(i), true), pieces.at(i), pieceRtl.at(i), font.pointSizeF() * 96 / 72);
      QCOMPARE(runs.at(i).glyphIndexes(), ref.glyphs);
      width += ref.advance;
    }
    QVERIFY(qAbs(shaped.width() - width) < 0.01);
  }

  // An amount broken in two by the composition prints as two lines, each
  // shaped and measured as a line of its own.
  void brokenTextPrintsTwoLines() {
    const QFont font = fonts::font(kNaskhBold, 12, true);
    const QString first = QStringLiteral(" يك ميليون و دويست و پنجاه هزار");
    const QString second = QStringLiteral("ريال*****");
    const fonts::ShapedText both(font, first + QLatin1Char('\r') + second, Qt::RightToLeft);
    QCOMPARE(both.lineCount(), 2);
    QCOMPARE(both.lineWidth(0), fonts::ShapedText(font, first, Qt::RightToLeft).width());
    QCOMPARE(both.lineWidth(1), fonts::ShapedText(font, second, Qt::RightToLeft).width());
    // A box is as wide as its wider line, not as the two run together.
    QCOMPARE(layout96::textWidth(font, first + QLatin1Char('\r') + second, Qt::RightToLeft),
             layout96::textWidth(font, first, Qt::RightToLeft));
  }

  // The page renderer's ink of a Nastaliq text is the ink of HarfBuzz's own
  // glyph run from the font's file: every dot there, none moved, none cut by
  // the box, however small the box.
  void printedInkHoldsEveryMark_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("boxShare"); // of the text's own width and height
    for (const QString &text : {QStringLiteral("يك"), QStringLiteral("پنج"), QStringLiteral("هزار"),
                                QStringLiteral("يك دي ماه يك هزار و چهارصد و پنج")}) {
      QTest::addRow("%s, its own box", qPrintable(text)) << text << 1.0;
      QTest::addRow("%s, box cut to a third", qPrintable(text)) << text << 1.0 / 3;
    }
  }
  void printedInkHoldsEveryMark() {
    QFETCH(QString, text);
    QFETCH(double, boxShare);
    const int dpi = 300;
    const double scale = dpi / 96.0;
    const QFont font = fonts::font(kNastaliq, 18, false);

    printing::PlacedPage page;
    printing::PageObject o;
    o.name = QStringLiteral("Memo1");
    o.text = text;
    o.font = font;
    const QSizeF own(layout96::textWidth(font, text, Qt::RightToLeft), layout96::lineHeight(font));
    // The box keeps its right edge, where the line starts.
    o.rect = QRectF(60 + own.width() * (1 - boxShare), 40, own.width() * boxShare, own.height() * boxShare);
    page.objects << o;
    const QSize canvas(qRound((own.width() + 120) * scale), qRound((own.height() + 80) * scale));
    QImage printed = blank(canvas);
    {
      QPainter p(&printed);
      p.setRenderHint(QPainter::Antialiasing);
      printing::paintPage(p, page, dpi, dpi);
    }

    compareInk(printed, drawnDirectly(font, text, dpi, canvas, QPointF(60, 40 + own.height() * 0.7) * scale));
  }

  // The designer shows the same ink on its canvas, whole where it reaches
  // past the item's label.
  void designerShowsEveryMark_data() { printedInkHoldsEveryMark_data(); }
  void designerShowsEveryMark() {
    QFETCH(QString, text);
    QFETCH(double, boxShare);
    using templates::ItemId;
    templates::ChequeCanvas canvas;
    // Large, so that each dot stands apart at the screen's 96 DPI.
    canvas.setPointSize(ItemId::DateWords, 40);
    canvas.setText(ItemId::DateWords, text);
    const QRect own = canvas.item(ItemId::DateWords).box;
    canvas.setGeometry(ItemId::DateWords, QRect(own.right() - int(own.width() * boxShare), own.top(),
                                                int(own.width() * boxShare), int(own.height() * boxShare)));
    templates::DesignerCanvasWidget area(canvas, nullptr);
    QPalette white;
    white.setColor(QPalette::Window, Qt::white);
    area.setPalette(white);
    area.resize(own.right() + 100, own.bottom() + 100);
    new templates::ItemLabelWidget(canvas, ItemId::DateWords, &area);
    // Looked at closely: four device pixels to the designer's pixel.
    const int zoom = 4;
    QImage shown(area.size() * zoom, QImage::Format_RGB32);
    shown.setDevicePixelRatio(zoom);
    area.render(&shown);
    shown.setDevicePixelRatio(1);
    compareInk(shown, drawnDirectly(canvas.item(ItemId::DateWords).font(), text, 96 * zoom, shown.size(),
                                    QPointF(own.left(), own.top() + own.height() * 0.7) * zoom));
  }
};

QTEST_MAIN(TestShapedText)
#include "test_shaped_text.moc"
