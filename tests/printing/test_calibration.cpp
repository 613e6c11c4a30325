/*
 * Drives the command-line tool to compose cheques and calibration sheets from a sample template in
 * a fresh database, then checks where things landed on the PDF page. Text positions come from the
 * words pdfWords extracts, while the grid and the crosses are found by rendering a region with
 * pdftoppm at 600 dpi without smoothing and sorting its pixels by colour. init gives every case a
 * new home and database and moves each template item to its spot in kPlaces; placeNationalId then
 * adds or removes the national-ID item. Printer corrections are stored by printer name and checked
 * on the placed page in memory, through the command's printer option, and across a settings
 * rewrite.
 */
#include "data/database.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/printer_correction.h"
#include "templates/cheque_canvas.h"
#include "templates/layout_device.h"
#include "templates/sample_template.h"
#include "templates/template_texts.h"
#include "tests/forms/pdf_text.h"
#include "tests/test_support.h"

#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <map>
#include <optional>

using namespace tarvand;
using printing::PrinterCorrection;

namespace {

// Every update of the XY table picks its row by this name, so all changes below touch only the
// sample template.
const QString kSample = templates::texts::kSampleTemplateName;
// The sample leaf's picture: 635 x 321 pixels at 96 per inch.
const QSizeF kLeafMm(635 / layout96::kPixelsPerMm, 321 / layout96::kPixelsPerMm);

// The outcome of one child process: its exit status and everything it wrote to each stream.
struct Run {
  // Stays -1 unless the process ran and exited normally, so a crash never passes as a zero status.
  int status = -1;
  QString out;
  QString err;
};

// Starts the program and waits up to two minutes, then collects both streams as UTF-8 after it
// ends.
Run run(const QString &program, const QStringList &args) {
  QProcess p;
  p.start(program, args);
  // A normal exit reports the program's own exit code; any other exit reports -1.
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The tool lives with the test binaries, and test::binary finds it there.
Run ctl(const QStringList &args) {
  return run(test::binary(QStringLiteral("tarvandctl")), args);
}

// A face may map figures to the Persian digits' glyphs; the digits read the same.
QString latinDigits(QString text) {
  // Shifts the ten code points U+06F0 to U+06F9 onto ASCII by their offset; for example U+06F5
  // becomes '5'. All other characters stay as they are.
  for (QChar &c : text)
    if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9) c = QChar(u'0' + (c.unicode() - 0x06F0));
  return text;
}

// Template pixels to millimetres from the leaf's corner.
QPointF leafMm(QPoint designer) {
  // Subtracts the canvas's picture origin first, so (0,0) is the leaf's corner, and then divides
  // by pixels per millimetre; at 96 per inch, 378 pixels make about 100 mm.
  return QPointF(designer - templates::ChequeCanvas::kPictureOrigin) / layout96::kPixelsPerMm;
}

// Where each item of the test template starts: apart from one another by
// far more than a cross's arms, and away from the rows and columns the grid
// is read along (65.5 mm down, 155.5 mm across).
struct Place {
  // Names of the XY columns that hold this item's x and y, used as they are in the update inside
  // init.
  const char *x;
  const char *y;
  QPoint at;
};
// Ten items in two rows, 110 and 200 pixels down, with columns 110 pixels apart, which is about 29
// mm and far wider than a cross's 5 mm window.
const Place kPlaces[] = {
    {"M_A_x", "M_A_y", {120, 110}},         {"M_H_x", "M_H_y", {230, 110}},
    {"On_Date_x", "On_Date_y", {340, 110}}, {"Date_Adad_x", "Date_Adad_y", {450, 110}},
    {"Hamel_x", "Hamel_y", {560, 110}},     {"Posht_x", "Posht_y", {120, 200}},
    {"XXX_x", "XXX_y", {230, 200}},         {"R_M_x", "R_M_y", {340, 200}},
    {"R_B_x", "R_B_y", {450, 200}},         {"CodeMelli_x", "CodeMelli_y", {560, 200}},
};
// The same point as the CodeMelli entry in kPlaces, so the national ID is checked at the spot init
// already gave it.
const QPoint kNationalIdAt(560, 200);

// A region of a PDF page rendered without smoothing, so that every pixel is
// one of the colours drawn.
struct Raster {
  // Stays null when pdftoppm fails, and the callers check for that before reading any pixel.
  QImage image;
  QPointF originMm; // the region's top-left corner on the sheet
  // The 600 here must match the -r 600 passed to pdftoppm; that gives about 23.62 pixels per
  // millimetre.
  double pxPerMm = 600 / 25.4;

  // Pixel coordinates are edges, so xMm(0) is the region's left edge and xMm(0.5) the centre of
  // its first pixel.
  double xMm(double px) const { return originMm.x() + px / pxPerMm; }
  double yMm(double px) const { return originMm.y() + px / pxPerMm; }
  // Rounds to the nearest pixel; with the origin shown on whole pixels, xPx(xMm(k)) gives back k.
  int xPx(double mm) const { return qRound((mm - originMm.x()) * pxPerMm); }
  int yPx(double mm) const { return qRound((mm - originMm.y()) * pxPerMm); }
};

// Crops the page at 600 dpi to the region converted to whole pixels. With -singlefile the result
// is named outStem.ppm, which is read back and converted to RGB32.
Raster render(const QString &pdf, QRectF regionMm, const QString &outStem) {
  Raster r;
  r.originMm = regionMm.topLeft();
  const QStringList args = {QStringLiteral("-r"),
                            QStringLiteral("600"),
                            QStringLiteral("-aa"),
                            QStringLiteral("no"),
                            QStringLiteral("-aaVector"),
                            QStringLiteral("no"),
                            QStringLiteral("-x"),
                            QString::number(qRound(regionMm.left() * r.pxPerMm)),
                            QStringLiteral("-y"),
                            QString::number(qRound(regionMm.top() * r.pxPerMm)),
                            QStringLiteral("-W"),
                            QString::number(qRound(regionMm.width() * r.pxPerMm)),
                            QStringLiteral("-H"),
                            QString::number(qRound(regionMm.height() * r.pxPerMm)),
                            QStringLiteral("-singlefile"),
                            pdf,
                            outStem};
  // Turning off both kinds of antialiasing keeps every pixel a pure drawn colour, which isGrid and
  // isCross rely on.
  const Run done = run(QStringLiteral("pdftoppm"), args);
  if (done.status == 0)
    r.image = QImage(outStem + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
  // pdftoppm starts its region at whole pixels.
  r.originMm = QPointF(qRound(regionMm.left() * r.pxPerMm), qRound(regionMm.top() * r.pxPerMm)) / r.pxPerMm;
  return r;
}

// A neutral grey strictly between 60 and 240, so neither white paper nor near-black text counts as
// grid.
bool isGrid(QRgb p) {
  return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 60 && qRed(p) < 240;
}
// Strong red only; grey grid lines and black text both fail the green and blue limits.
bool isCross(QRgb p) {
  return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Runs of grid pixels along a row (or a column): centre in millimetres from
// `cornerMm` on that axis, width in pixels.
struct LineRun {
  double centreMm;
  int widthPx;
};
// Walks one row (or column) and closes each run of grid pixels at the first pixel that is not
// grid. The extra step at i == n closes a run that touches the far edge. A run over pixels 10 to
// 13 has its centre at (10+14)/2 = 12.0, the middle of those four pixels.
QList<LineRun> gridRuns(const Raster &r, bool alongRow, int at, double cornerMm) {
  QList<LineRun> runs;
  const int n = alongRow ? r.image.width() : r.image.height();
  int start = -1;
  for (int i = 0; i <= n; ++i) {
    const bool grid = i < n && isGrid(alongRow ? r.image.pixel(i, at) : r.image.pixel(at, i));
    if (grid && start < 0) start = i;
    if (!grid && start >= 0) {
      const double centrePx = (start + i) / 2.0;
      const double mm = (alongRow ? r.xMm(centrePx) : r.yMm(centrePx)) - cornerMm;
      runs.append({mm, i - start});
      start = -1;
    }
  }
  return runs;
}

// The centre of the cross drawn near `expectedMm` (sheet millimetres): the
// rows of its horizontal arm and the columns of its vertical arm, each the
// lines that hold more cross pixels than half the window. Null when none.
std::optional<QPointF> crossNear(const Raster &r, QPointF expectedMm) {
  // 2.5 mm is about 59 pixels, so the window is 119 pixels square, centred on the expected point.
  const int half = qRound(2.5 * r.pxPerMm);
  const int cx = r.xPx(expectedMm.x());
  const int cy = r.yPx(expectedMm.y());
  double rowSum = 0, colSum = 0;
  int rows = 0, cols = 0;
  for (int y = cy - half; y <= cy + half; ++y) {
    int count = 0;
    for (int x = cx - half; x <= cx + half; ++x)
      count += r.image.valid(x, y) && isCross(r.image.pixel(x, y));
    // A row counts as the horizontal arm only when more than 59 of its 119 pixels are red; rows
    // with a few stray red pixels from a label are left out.
    if (count > half) rowSum += y, ++rows;
  }
  for (int x = cx - half; x <= cx + half; ++x) {
    int count = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      count += r.image.valid(x, y) && isCross(r.image.pixel(x, y));
    if (count > half) colSum += x, ++cols;
  }
  // With no arm rows or no arm columns there is no centre to give, so the point is null.
  if (rows == 0 || cols == 0) return std::nullopt;
  // Adding 0.5 turns the mean pixel index into the centre of that pixel; arm rows 100 and 101
  // average 100.5 and give 101.0, the edge between them.
  return QPointF(r.xMm(colSum / cols + 0.5), r.yMm(rowSum / rows + 0.5));
}

// Stricter than crossNear: a single red pixel anywhere in the 5 mm square is enough. This is what
// proves a cross is absent.
bool anyCrossPixelNear(const Raster &r, QPointF mm) {
  const int half = qRound(2.5 * r.pxPerMm);
  for (int y = r.yPx(mm.y()) - half; y <= r.yPx(mm.y()) + half; ++y)
    for (int x = r.xPx(mm.x()) - half; x <= r.xPx(mm.x()) + half; ++x)
      if (r.image.valid(x, y) && isCross(r.image.pixel(x, y))) return true;
  return false;
}

} // namespace

class TestCalibration : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  // Reset before mHome in init, then built from the new home by runDatabase.
  std::unique_ptr<test::EngineDatabase> mEngineDb;
  // The database file each case composes from, kept so every tool call and direct update opens the
  // same file.
  QString mDb;

  // Placing sets the coordinates, a Tahoma 11 font and a null width. Unplacing nulls only the
  // coordinates, so the item's font and size stay stored either way.
  void placeNationalId(bool placed) {
    Database db;
    db.open(mDb);
    if (placed)
      db.exec(QStringLiteral("update XY set CodeMelli_x = ?, CodeMelli_y = ?, CodeMelli_F = 'Tahoma', "
                             "CodeMelli_Size = '11', CodeMelli_W = NULL where Name_Bank = ?"),
              {kNationalIdAt.x(), kNationalIdAt.y(), kSample});
    else
      db.exec(QStringLiteral("update XY set CodeMelli_x = NULL, CodeMelli_y = NULL where Name_Bank = ?"),
              {kSample});
  }

  // Fixed date, payee and amount. An empty nationalId is passed as an empty argument, which is the
  // case of nothing typed.
  QStringList chequeArgs(const QString &out, const QString &nationalId) const {
    return {QStringLiteral("compose"),
            QStringLiteral("--db"),
            mDb,
            QStringLiteral("--template"),
            kSample,
            QStringLiteral("--date"),
            QStringLiteral("1394/02/05"),
            QStringLiteral("--payee"),
            QStringLiteral("علي رضايي"),
            QStringLiteral("--amount"),
            QStringLiteral("1250000"),
            QStringLiteral("--national-id"),
            nationalId,
            QStringLiteral("--out"),
            out};
  }

  // The word of the national ID on the only page, or null.
  static std::optional<test::PdfWord> nationalIdWord(const QString &pdf) {
    // Null when the PDF has other than one page or when no word reads as the expected ID once its
    // digits are mapped to ASCII.
    const QList<QList<test::PdfWord>> pages = test::pdfWords(pdf);
    if (pages.size() != 1) return std::nullopt;
    for (const test::PdfWord &w : pages.first())
      if (latinDigits(w.text) == QLatin1String("0012345678")) return w;
    return std::nullopt;
  }

private Q_SLOTS:
  // Both poppler tools are needed, one for words and one for pixels, so every case is skipped when
  // either is absent.
  void init() {
    for (const char *tool : {"pdftotext", "pdftoppm"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        QSKIP("poppler-utils is not installed");
    // The last case's home goes first: it puts back the environment it found.
    mEngineDb.reset();
    // Clearing the old home before building the new one lets its destructor put back the
    // environment first; assigning straight away would build the new home while the old one was
    // still live.
    mHome.reset();
    mHome = std::make_unique<test::TempHome>();
    mEngineDb = test::runDatabase(*mHome);
    mDb = mEngineDb->location();
    // Creates the sample template in the new database, and the loop below then moves its items to
    // kPlaces.
    templates::createDatabaseWithSample(mDb);
    Database db;
    db.open(mDb);
    for (const Place &p : kPlaces)
      db.exec(QStringLiteral("update XY set %1 = ?, %2 = ? where Name_Bank = ?")
                  .arg(QString::fromLatin1(p.x), QString::fromLatin1(p.y)),
              {p.at.x(), p.at.y(), kSample});
    // The custom text and the perforation amount keep their stored places
    // only when their columns carry a layout of their own.
    db.exec(QStringLiteral("update XY set Hamel_F_tah = 'Tahoma', Date_x = 100, Date_y = 12, "
                           "M_A_F_tah = '#1 Rls' where Name_Bank = ?"),
            {kSample});
  }

  // Persian and Arabic-Indic digits typed in must still print the same ID. An empty entry prints
  // nothing even when the item is placed.
  void nationalIdPrintsAtItsPlace_data() {
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("printed");
    QTest::newRow("placed") << true << QStringLiteral("0012345678") << true;
    QTest::newRow("placed, Persian digits") << true << QStringLiteral("۰۰۱۲۳۴۵۶۷۸") << true;
    QTest::newRow("placed, Arabic-Indic digits") << true << QStringLiteral("٠٠١٢٣٤٥٦٧٨") << true;
    QTest::newRow("placed, nothing typed") << true << QString() << false;
    QTest::newRow("not placed") << false << QStringLiteral("0012345678") << false;
  }
  void nationalIdPrintsAtItsPlace() {
    QFETCH(bool, placed);
    QFETCH(QString, typed);
    QFETCH(bool, printed);
    placeNationalId(placed);
    const QString pdf = mHome->file(QStringLiteral("cheque.pdf"));
    const Run r = ctl(chequeArgs(pdf, typed) << QStringLiteral("--set") << QStringLiteral("Position=3"));
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The same margin computation the program uses for position 3 with no offsets; adding the
    // item's offset from the leaf gives the top-left of its box on the sheet.
    const printing::PageMargins m = printing::pageMargins(false, 3, kLeafMm.width(), kLeafMm.height(), 0, 0);
    const QPointF box = QPointF(m.left, m.top) + leafMm(kNationalIdAt);
    if (!printed) {
      // When nothing is printed, no word at all may cross a 30 by 6 mm box at the item's place, so
      // sample text shown by the designer must not appear there either.
      QVERIFY(!nationalIdWord(pdf));
      // Nothing at all in the item's box: not the designer's sample either.
      for (const test::PdfWord &w : test::pdfWords(pdf).value(0))
        QVERIFY2(!w.mm.intersects(QRectF(box, QSizeF(30, 6))), qPrintable(w.text));
      return;
    }
    const std::optional<test::PdfWord> word = nationalIdWord(pdf);
    QVERIFY(word);
    QVERIFY2(qAbs(word->mm.left() - box.x()) < 0.5,
             qPrintable(QStringLiteral("%1 mm, expected %2").arg(word->mm.left()).arg(box.x())));
    // The figures sit in the line below the box's top edge.
    QVERIFY2(
        word->mm.top() >= box.y() - 0.5 && word->mm.bottom() <= box.y() + 6,
        qPrintable(
            QStringLiteral("%1..%2 mm, box top %3").arg(word->mm.top()).arg(word->mm.bottom()).arg(box.y())));
  }

  // Each row moves the leaf differently: by the Position setting, by the up and left offsets, and
  // by the sideways flag that turns the sheet.
  void gridAndCrossesAtTheirPlaces_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("sideways");
    QTest::newRow("top centre") << 0 << 0 << 0 << false;
    QTest::newRow("middle right, offsets") << 5 << 7 << -3 << false;
    QTest::newRow("sideways, bottom left, offsets") << 7 << 3 << 2 << true;
  }
  void gridAndCrossesAtTheirPlaces() {
    QFETCH(int, position);
    QFETCH(int, up);
    QFETCH(int, left);
    QFETCH(bool, sideways);
    placeNationalId(true);
    const QString pdf = mHome->file(QStringLiteral("calibration.pdf"));
    const Run r = ctl({QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--calibration"), QStringLiteral("--set"),
                       QStringLiteral("Position=%1").arg(position), QStringLiteral("--set"),
                       QStringLiteral("Position-UD=%1").arg(up), QStringLiteral("--set"),
                       QStringLiteral("Position-LF=%1").arg(left), QStringLiteral("--set"),
                       QStringLiteral("TLChap=%1").arg(sideways ? 1 : 0), QStringLiteral("--out"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Computed the same way as the program's page, so corner is where the leaf's top-left should
    // land on the sheet.
    const printing::PageMargins m =
        printing::pageMargins(sideways, position, kLeafMm.width(), kLeafMm.height(), up, left);
    const QPointF corner(m.left, m.top);
    // A4 in millimetres, with its sides swapped when the sheet is sideways.
    const QSizeF sheet = sideways ? QSizeF(297, 210) : QSizeF(210, 297);
    // A 12 mm margin around the leaf, cut to the sheet so the crop asked of pdftoppm never leaves
    // the page.
    const QRectF region =
        QRectF(corner - QPointF(12, 12), kLeafMm + QSizeF(24, 24)).intersected(QRectF(QPointF(0, 0), sheet));
    const Raster raster = render(pdf, region, mHome->file(QStringLiteral("calibration")));
    QVERIFY(!raster.image.isNull());

    // Lines across the leaf, at whole millimetres from its corner; the fifth
    // and tenth thicker than the rest.
    for (const bool alongRow : {true, false}) {
      // The scan lines sit at half millimetres (65.5 mm down, 155.5 mm across), between two grid
      // lines, so a scan never runs along a line.
      const int at = alongRow ? raster.yPx(corner.y() + 65.5) : raster.xPx(corner.x() + 155.5);
      const QList<LineRun> runs = gridRuns(raster, alongRow, at, alongRow ? corner.x() : corner.y());
      std::map<int, int> widthAt;
      for (const LineRun &run : runs) {
        // Every run must centre within 0.1 mm of a whole millimetre; a line drawn at any other
        // place fails here.
        const int mm = qRound(run.centreMm);
        QVERIFY2(qAbs(run.centreMm - mm) < 0.1,
                 qPrintable(QStringLiteral("a line at %1 mm").arg(run.centreMm)));
        widthAt[mm] = run.widthPx;
      }
      // The leaf is about 168 by 85 mm, so lines are expected up to 160 mm across and 80 mm down.
      const int last = alongRow ? 160 : 80;
      double thin = 0, fifth = 0, tenth = 0;
      for (int mm = 1; mm <= last; ++mm) {
        QVERIFY2(widthAt.count(mm), qPrintable(QStringLiteral("no line at %1 mm").arg(mm)));
        (mm % 10 == 0 ? tenth : mm % 5 == 0 ? fifth : thin) += widthAt[mm];
      }
      // Of 160 lines, 16 are tenths, 16 are fifths that are not tenths, and 160 - 32 = 128 are
      // thin. Of 80 lines the split is 8, 8 and 64.
      thin /= last - last / 5;
      fifth /= last / 10;
      tenth /= last / 10;
      QVERIFY2(thin < fifth && fifth < tenth,
               qPrintable(QStringLiteral("%1 %2 %3").arg(thin).arg(fifth).arg(tenth)));
    }

    // A cross at the start of every item's box, within 0.2 mm.
    for (const Place &p : kPlaces) {
      // Each cross is expected at the leaf's corner plus the item's offset, with offsets and
      // turning already included in the margins.
      const QPointF expected = corner + leafMm(p.at);
      const std::optional<QPointF> found = crossNear(raster, expected);
      QVERIFY2(found, p.x);
      QVERIFY2(QLineF(*found, expected).length() < 0.2,
               qPrintable(QStringLiteral("%1: %2,%3 mm, expected %4,%5")
                              .arg(QString::fromLatin1(p.x))
                              .arg(found->x())
                              .arg(found->y())
                              .arg(expected.x())
                              .arg(expected.y())));
    }

    // Each cross carries its item's name.
    const QString text = test::pdfPages(pdf).value(0);
    // Each item's label must appear exactly once, so a label that is missing or drawn twice fails
    // the check.
    for (const QString &name :
         {QStringLiteral("مبلغ عددي"), QStringLiteral("مبلغ حروفي"), QStringLiteral("تاريخ حروفي"),
          QStringLiteral("تاريخ عددي"), QStringLiteral("در وجه"), QStringLiteral("فاقد پشت نويسي"),
          QStringLiteral("خط بحواله کرد"), QStringLiteral("پرفراژ"), QStringLiteral("متن دلخواه"),
          QStringLiteral("کد ملي گيرنده")})
      QVERIFY2(test::occurrences(text, name) == 1, qPrintable(name));
  }

  void unplacedNationalIdHasNoCross() {
    placeNationalId(false);
    const QString pdf = mHome->file(QStringLiteral("calibration.pdf"));
    const Run r = ctl({QStringLiteral("compose"), QStringLiteral("--db"), mDb, QStringLiteral("--template"),
                       kSample, QStringLiteral("--calibration"), QStringLiteral("--set"),
                       QStringLiteral("Position=1"), QStringLiteral("--out"), pdf});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // Position 1 with no offsets and no turning puts the leaf at the sheet's top-left corner.
    const QPointF corner(0, 0); // top left, no offsets
    const Raster raster =
        render(pdf, QRectF(corner, kLeafMm + QSizeF(10, 10)), mHome->file(QStringLiteral("cal")));
    QVERIFY(!anyCrossPixelNear(raster, corner + leafMm(kNationalIdAt)));
    QVERIFY(crossNear(raster, corner + leafMm(kPlaces[0].at))); // the others are still there
    QCOMPARE(test::occurrences(test::pdfPages(pdf).value(0), QStringLiteral("کد ملي گيرنده")), 0);
  }

  // The page a printer is given: its own correction moves every object, and
  // nothing else; any other printer, the same name in other letters among
  // them, gets the page as placed.
  void correctionMovesEveryItemOnItsPrinterOnly_data() {
    QTest::addColumn<QString>("printer");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("printer A") << QStringLiteral("HP LaserJet 1020 [office]") << 1.5 << -0.5;
    QTest::newRow("printer B") << QStringLiteral("چاپگر اتاق ۲") << -2.25 << 3.0;
    QTest::newRow("A in other letters") << QStringLiteral("hp laserjet 1020 [office]") << 0.0 << 0.0;
    QTest::newRow("A's name and more") << QStringLiteral("HP LaserJet 1020 [office] (copy 1)") << 0.0 << 0.0;
    QTest::newRow("uncorrected printer") << QStringLiteral("Canon LBP2900") << 0.0 << 0.0;
    QTest::newRow("no printer: a file") << QString() << 0.0 << 0.0;
  }
  void correctionMovesEveryItemOnItsPrinterOnly() {
    QFETCH(QString, printer);
    QFETCH(double, dx);
    QFETCH(double, dy);
    // Both corrections go into the settings file that configPath names, which forPrinter reads
    // back through IniFile.
    printing::storeCorrection(QStringLiteral("HP LaserJet 1020 [office]"), {1.5, -0.5});
    printing::storeCorrection(QStringLiteral("چاپگر اتاق ۲"), {-2.25, 3.0});

    templates::ChequeCanvas canvas;
    // A blank picture of the leaf's own pixel size, so the page has the same dimensions as the
    // sample.
    canvas.setPicture(QImage(635, 321, QImage::Format_RGB32), {});
    canvas.setText(templates::ItemId::NationalId, QStringLiteral("0012345678"));
    canvas.setVisible(templates::ItemId::NationalId, true);
    ChapOptions options;
    // Switches the optional items on, so all ten objects are part of the placed page.
    options.P_mablagh = options.P_Date = options.P_posht = options.behavale = options.mtn_Ch = options.Prph =
        true;
    options.Position = 4;
    options.Position_UD = 3;
    options.Position_LF = 2;
    const printing::PlacedPage placed = printing::placePage(canvas, options);
    // Only an exact match of the name picks up a correction. The rows with other letter case, a
    // longer name or no name all expect a zero shift.
    const printing::PlacedPage given = printing::forPrinter(placed, IniFile::load(configPath()), printer);

    QCOMPARE(given.objects.size(), placed.objects.size());
    QCOMPARE(given.objects.size(), 10);
    const double mm = 1 / layout96::kPixelsPerMm;
    for (qsizetype i = 0; i < placed.objects.size(); ++i) {
      const printing::PageObject &a = placed.objects.at(i);
      const printing::PageObject &b = given.objects.at(i);
      QCOMPARE(b.text, a.text);
      QCOMPARE(b.visible, a.visible);
      QCOMPARE(b.rect.size(), a.rect.size());
      // An object's place on the sheet is the page margin plus its own rectangle, so a correction
      // may land in either one; only their sum is compared.
      const QPointF before = QPointF(placed.margins.left, placed.margins.top) + a.rect.topLeft() * mm;
      const QPointF after = QPointF(given.margins.left, given.margins.top) + b.rect.topLeft() * mm;
      QVERIFY2(qAbs(after.x() - before.x() - dx) < 1e-9 && qAbs(after.y() - before.y() - dy) < 1e-9,
               qPrintable(a.name));
    }
    // The page keeps its size on the sheet.
    QCOMPARE(given.margins.left + given.margins.right, placed.margins.left + placed.margins.right);
    // Equal sums of opposite margins show the correction moved the page without changing its size.
    QCOMPARE(given.margins.top + given.margins.bottom, placed.margins.top + placed.margins.bottom);
  }

  // The same through the command: a file for a named printer is placed as
  // that printer would print it, a file for none as the options say.
  void printerOptionMovesTheFile() {
    // Only the first printer gets a correction here, so the Canon file must match the plain one.
    placeNationalId(true);
    printing::storeCorrection(QStringLiteral("HP LaserJet 1020 [office]"), {1.5, -0.5});
    const QString plain = mHome->file(QStringLiteral("plain.pdf"));
    const QString onA = mHome->file(QStringLiteral("a.pdf"));
    const QString onB = mHome->file(QStringLiteral("b.pdf"));
    QVERIFY(ctl(chequeArgs(plain, QStringLiteral("0012345678"))).status == 0);
    QVERIFY(ctl(chequeArgs(onA, QStringLiteral("0012345678"))
                << QStringLiteral("--printer") << QStringLiteral("HP LaserJet 1020 [office]"))
                .status == 0);
    QVERIFY(ctl(chequeArgs(onB, QStringLiteral("0012345678"))
                << QStringLiteral("--printer") << QStringLiteral("Canon LBP2900"))
                .status == 0);
    const auto p = nationalIdWord(plain), a = nationalIdWord(onA), b = nationalIdWord(onB);
    QVERIFY(p && a && b);
    // The 0.05 mm tolerance allows for rounding in the text positions the PDF reports.
    QVERIFY2(qAbs(a->mm.left() - p->mm.left() - 1.5) < 0.05,
             qPrintable(QString::number(a->mm.left() - p->mm.left())));
    QVERIFY2(qAbs(a->mm.top() - p->mm.top() + 0.5) < 0.05,
             qPrintable(QString::number(a->mm.top() - p->mm.top())));
    QVERIFY(qAbs(b->mm.left() - p->mm.left()) < 0.01 && qAbs(b->mm.top() - p->mm.top()) < 0.01);
  }

  // Printer names hold anything; each keeps its own correction through the
  // settings file and through the program's own rewrite of it at exit.
  void oddPrinterNamesRoundTrip() {
    // These names contain characters that are special in INI files, a name that differs from
    // another only in letter case, line breaks, blanks at the ends and a 300-character name.
    const QStringList names = {QStringLiteral("HP LaserJet 1020"),
                               QStringLiteral("hp laserjet 1020"),
                               QStringLiteral("Canon = main"),
                               QStringLiteral("[Chap]"),
                               QStringLiteral("P-mablagh=1"),
                               QStringLiteral("; not a comment # either"),
                               QStringLiteral("two\nlines\r"),
                               QStringLiteral(" blanks around "),
                               QStringLiteral("\\\\server\\چاپگر اتاق ۲"),
                               QStringLiteral("x").repeated(300)};
    Settings defaults;
    defaults.chap.Position = 5;
    defaults.save(configPath());
    // Name i gets (0.25(i+1), -0.5(i+1)); the third name, for example, gets 0.75 and -1.5, so no
    // two names share a value.
    for (qsizetype i = 0; i < names.size(); ++i)
      printing::storeCorrection(names.at(i), {0.25 * double(i + 1), -0.5 * double(i + 1)});
    // The exit write loads the file as it is and writes its own keys.
    Settings::load(configPath()).save(configPath());

    const IniFile ini = IniFile::load(configPath());
    for (qsizetype i = 0; i < names.size(); ++i)
      QCOMPARE(printing::readCorrection(ini, names.at(i)),
               (PrinterCorrection{0.25 * double(i + 1), -0.5 * double(i + 1)}));
    // A prefix of a stored name has no entry of its own and reads as the default correction.
    QCOMPARE(printing::readCorrection(ini, QStringLiteral("HP LaserJet")), PrinterCorrection{});
    QCOMPARE(Settings::load(configPath()).chap.Position, 5);
    // One line a key: no name broke a line of the file.
    const QStringList lines =
        QString::fromUtf8(mHome->read(QStringLiteral("Config.ini"))).split(QLatin1Char('\n'));
    // The file is written with CR LF line endings, so splitting on LF leaves each line ending in
    // CR.
    const qsizetype at = lines.indexOf(QStringLiteral("[Calibration]\r"));
    QVERIFY(at >= 0);
    qsizetype keys = 0;
    for (qsizetype i = at + 1; i < lines.size() && !lines.at(i).startsWith(QLatin1Char('[')); ++i) {
      QVERIFY2(lines.at(i).isEmpty() || lines.at(i).endsWith(QLatin1Char('\r')), "a line broken inside");
      keys += lines.at(i).contains(QLatin1Char('='));
    }
    // Each name writes two key lines, so ten names give 20; any more would mean a name split
    // across lines.
    QCOMPARE(keys, 2 * names.size());
  }
};

QTEST_MAIN(TestCalibration)
#include "test_calibration.moc"
