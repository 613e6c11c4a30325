#include "forms/builtin_forms.h"
#include "forms/form_fill.h"
#include "forms/form_kind.h"
#include "forms/report.h"
#include "forms/report_renderer.h"
#include "tests/forms/pdf_text.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QImage>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTest>

using namespace tarvand;
using namespace tarvand::forms;

namespace {

ReportObject text(const QString &t, const QRectF &rect, bool rtl = true) {
  ReportObject o;
  o.text = t;
  o.rect = rect;
  o.rightToLeft = rtl;
  o.fontSize = 10;
  return o;
}

// A list printout: A4 upright, 10 mm margins (277 mm of rows), a title of
// 20 mm, a page header of 12 mm, rows of `rowHeight` mm and a footer of 15 mm.
Report listReport(double rowHeight = 8) {
  Report r;
  r.page.paper = QSizeF(210, 297);
  Band title{BandKind::Title, 20, {text(QStringLiteral("فهرست چک هاي پرداختي"), QRectF(0, 0, 190, 12))}};
  Band header{BandKind::PageHeader,
              12,
              {text(QStringLiteral("مبلغ"), QRectF(150, 2, 40, 8)),
               text(QStringLiteral("Page [Page] of [Pages]"), QRectF(0, 2, 60, 8), false)}};
  ReportObject line;
  line.kind = ObjectKind::Line;
  line.rect = QRectF(0, rowHeight, 190, 0);
  Band data{BandKind::Data,
            rowHeight,
            {text(QStringLiteral("[Row]:"), QRectF(170, 0, 20, rowHeight)),
             text(QStringLiteral("R[Row]-[Mablagh_S]"), QRectF(0, 0, 100, rowHeight), false), line}};
  Band footer{BandKind::Footer, 15, {text(QStringLiteral("جمع کل"), QRectF(100, 2, 90, 10))}};
  r.bands << title << header << data << footer;
  return r;
}

} // namespace

Q_DECLARE_METATYPE(tarvand::forms::PageSlice)

class TestReportRenderer : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void pagination_data() {
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<PageSlice>>("pages");
    // First page: 277 - 20 - 12 = 245 mm of rows; later pages 265 mm.
    QTest::newRow("no rows") << 8.0 << 0 << QList<PageSlice>{{true, 0, 0, true}};
    QTest::newRow("one page with its footer") << 8.0 << 28 << QList<PageSlice>{{true, 0, 28, true}};
    // 30 rows fill 240 mm: the footer goes over.
    QTest::newRow("footer on a page of its own")
        << 8.0 << 30 << QList<PageSlice>{{true, 0, 30, false}, {false, 30, 0, true}};
    QTest::newRow("rows run over") << 8.0 << 31
                                   << QList<PageSlice>{{true, 0, 30, false}, {false, 30, 1, true}};
    QTest::newRow("three pages") << 8.0 << 90
                                 << QList<PageSlice>{
                                        {true, 0, 30, false}, {false, 30, 33, false}, {false, 63, 27, true}};
    // A row that fits a page only without the title starts on the next one;
    // one taller than any page stays where it is, so that the list moves on.
    QTest::newRow("a row as high as a page")
        << 250.0 << 2 << QList<PageSlice>{{true, 0, 0, false}, {false, 0, 1, false}, {false, 1, 1, true}};
    QTest::newRow("a row higher than a page")
        << 270.0 << 1 << QList<PageSlice>{{true, 0, 0, false}, {false, 0, 1, false}, {false, 1, 0, true}};
  }
  void pagination() {
    QFETCH(double, rowHeight);
    QFETCH(int, rows);
    QFETCH(QList<PageSlice>, pages);
    QCOMPARE(paginate(listReport(rowHeight), rows), pages);
  }

  // Every page starts with the page header; every row prints once, in order;
  // the footer follows the last row.
  void longListRepeatsItsHeader() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    test::TempHome home;
    QList<QStringList> rows;
    for (int i = 0; i < 300; ++i)
      rows << QStringList{QString::number(1000 + i * 7)};
    const TableRows source({QStringLiteral("Mablagh_S")}, rows);
    const Report report = listReport();
    const QString pdf = home.file(QStringLiteral("list.pdf"));
    writeReportPdf(report, &source, pdf);
    const QStringList pages = test::pdfPages(pdf);
    const QList<PageSlice> slices = paginate(report, 300);
    QCOMPARE(pages.size(), slices.size());
    QCOMPARE(pages.size(), 10); // 30 + 8 x 33 + 6
    for (int p = 0; p < pages.size(); ++p) {
      QCOMPARE(test::occurrences(pages.at(p), QStringLiteral("مبلغ")), 1);
      QCOMPARE(test::occurrences(pages.at(p), QStringLiteral("Page %1 of 10").arg(p + 1)), 1);
      QCOMPARE(test::occurrences(pages.at(p), QStringLiteral("فهرست چک هاي پرداختي")), p == 0 ? 1 : 0);
      QCOMPARE(test::occurrences(pages.at(p), QStringLiteral("جمع کل")), p == pages.size() - 1 ? 1 : 0);
      for (qsizetype r = slices.at(p).firstRow; r < slices.at(p).firstRow + slices.at(p).rowCount; ++r)
        QCOMPARE(test::occurrences(pages.at(p), QStringLiteral("R%1-%2").arg(r + 1).arg(1000 + r * 7)), 1);
    }
  }

  // The preview paints without printing; the job the user prints moves the
  // document number once, whatever the copies.
  void onlyARealPrintCountsTheDocument() {
    test::TempHome home;
    const Report report = builtinForm(FormKind::DSOne);
    qint64 counter = 41;
    DocumentNumber number(41, &counter);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setOutputFileName(home.file(QStringLiteral("printed.pdf")));
    QPrintPreviewWidget preview(&printer);
    int painted = 0;
    connect(&preview, &QPrintPreviewWidget::paintRequested, this, [&](QPrinter *p) {
      ++painted;
      printReport(*p, report, nullptr, 3, [&] { number.printed(); });
    });
    preview.show();
    preview.updatePreview();
    QVERIFY(painted >= 1);
    QCOMPARE(preview.pageCount(), 3);
    QCOMPARE(counter, 41);
    preview.print();
    QCOMPARE(number.shown(), 42);
    QCOMPARE(counter, 42);
    QVERIFY(QFileInfo(home.file(QStringLiteral("printed.pdf"))).size() > 0);
  }

  // The page has the form's own size and turns sideways when it says so.
  void pngHasThePageSize_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("RSP, A5 sideways") << int(FormKind::RSP) << QSize(1240, 874);
    QTest::newRow("RSN, A5 upright") << int(FormKind::RSN) << QSize(874, 1240);
    QTest::newRow("DSOne, 148 x 210") << int(FormKind::DSOne) << QSize(874, 1240);
  }
  void pngHasThePageSize() {
    QFETCH(int, kind);
    QFETCH(QSize, size);
    test::TempHome home;
    const QString png = home.file(QStringLiteral("form.png"));
    writeReportPng(builtinForm(static_cast<FormKind>(kind)), nullptr, png);
    const QImage image(png);
    QCOMPARE(image.size(), size);
    // The frame round the page lies on the margins: dark at the top-left
    // corner of the printable area, white outside it.
    const double dpmm = 150 / 25.4;
    const double margin = kind == int(FormKind::DSOne) ? 5 : 10;
    const QPoint corner(qRound(margin * dpmm), qRound(margin * dpmm));
    QVERIFY(qGray(image.pixel(corner)) < 100);
    QCOMPARE(qGray(image.pixel(corner - QPoint(8, 8))), 255);
  }
};

QTEST_MAIN(TestReportRenderer)
#include "test_report_renderer.moc"
