/*
 * Tests that several placed cheque pages print as one job and that a refused job does not spoil
 * later printing. The first test paints three pages (upright, turned, upright) into a PDF through
 * a QPrinter, then reads the page count and each page's size back with pdfinfo. The second runs
 * only where no printer is installed. There, printing to the system printer must throw Error, and
 * a new SessionPrintJob aimed at a PDF file must then write a non-empty file.
 */
#include "core/error.h"
#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/page_print_dialog.h"
#include "templates/cheque_canvas.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace tarvand;
using namespace tarvand::printing;

class TestPagePrinter : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Several cheques go to the printer as one job, each sheet turned as its
  // page asks.
  void printsEveryPageOnItsOwnSheet() {
    // The page sizes are read from pdfinfo's output, so the test cannot run without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      QSKIP("pdfinfo (poppler-utils) is not installed");
    test::TempHome home;
    templates::ChequeCanvas canvas;
    ChapOptions upright;
    ChapOptions sideways;
    // With TLChap set, page two is expected with width and height swapped.
    sideways.TLChap = true;
    const QList<PlacedPage> pages = {placePage(canvas, upright), placePage(canvas, sideways),
                                     placePage(canvas, upright)};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(home.file(QStringLiteral("job.pdf")));
    paintOnPrinter(printer, pages);

    QProcess info;
    // With a range given by -f and -l, pdfinfo prints one "Page N size" line for each page from 1
    // to 3.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("3"), home.file(QStringLiteral("job.pdf"))});
    QVERIFY(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Pages:           3")), qPrintable(out));
    // Sizes in points, as exact as the writer puts them (A4 is 595.28 x 841.89).
    const auto size = [&](int page) {
      const QRegularExpression line(QStringLiteral("Page +%1 size: +([\\d.]+) x ([\\d.]+)").arg(page));
      const auto m = line.match(out);
      // Rounding turns 595.28 into 595 and 841.89 into 842; a missing line gives an empty QSize,
      // which fails the comparison.
      return m.hasMatch() ? QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()))
                          : QSize();
    };
    QCOMPARE(size(1), QSize(595, 842));
    QCOMPARE(size(2), QSize(842, 595));
    QCOMPARE(size(3), QSize(595, 842));
  }

  // A cheque job that the printer refused leaves the session printer free
  // for the next choice: a PDF file picked afterwards gets the cheque.
  void refusedJobLeavesNothingBehind() {
    // The refusal can only happen when the system has no printer ready.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has a printer ready");
    test::TempHome home;
    const QList<PlacedPage> pages = {placePage(templates::ChequeCanvas(), ChapOptions())};
    {
      SessionPrintJob job;
      job.printer().setOutputFileName(QString()); // the system's printer, none ready here
      try {
        paintOnPrinter(job.printer(), pages);
        QFAIL("printed without a printer");
      } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("چاپگر آماده چاپ نشد"));
      }
    }
    const QString pdf = home.file(QStringLiteral("cheque.pdf"));
    SessionPrintJob job;
    job.printer().setOutputFormat(QPrinter::PdfFormat);
    job.printer().setOutputFileName(pdf);
    // Checks that the new job kept the file it was given.
    QCOMPARE(job.printer().outputFileName(), pdf);
    paintOnPrinter(job.printer(), pages);
    QVERIFY(QFileInfo(pdf).size() > 0);
  }
};

QTEST_MAIN(TestPagePrinter)
#include "test_page_printer.moc"
