#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/page_print_dialog.h"
#include "templates/cheque_canvas.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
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
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      QSKIP("pdfinfo (poppler-utils) is not installed");
    test::TempHome home;
    templates::ChequeCanvas canvas;
    ChapOptions upright;
    ChapOptions sideways;
    sideways.TLChap = true;
    const QList<PlacedPage> pages = {placePage(canvas, upright), placePage(canvas, sideways),
                                     placePage(canvas, upright)};
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(home.file(QStringLiteral("job.pdf")));
    paintOnPrinter(printer, pages);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("3"), home.file(QStringLiteral("job.pdf"))});
    QVERIFY(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Pages:           3")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Page    1 size:  595 x 842")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Page    2 size:  842 x 595")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("Page    3 size:  595 x 842")), qPrintable(out));
  }
};

QTEST_MAIN(TestPagePrinter)
#include "test_page_printer.moc"
