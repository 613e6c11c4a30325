/*
 * Prints placed pages on one session-wide QPrinter, either through the print dialog or through the
 * preview window. Both routes run inside a SessionPrintJob, which swaps the shared printer for a
 * fresh copy with the same choices when a job leaves it non-idle; a reference from sessionPrinter
 * therefore lasts only one job. paintOnPrinter sends PDF-file output to writePdf. For other output
 * it paints each page on the printer, applying the printer's correction from the settings file and
 * setting each sheet's layout before that page starts.
 */
#include "printing/page_print_dialog.h"

#include "core/error.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/page_renderer.h"
#include "printing/printer_correction.h"
#include "widgets/message_dialog.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <memory>

namespace tarvand::printing {

namespace {

std::unique_ptr<QPrinter> &sessionSlot() {
  // Created on first use and handed out by reference, so that the destructor of SessionPrintJob
  // can replace the object it holds.
  static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return printer;
}

// A fresh printer bearing the user's choices of `old`.
std::unique_ptr<QPrinter> freshCopy(const QPrinter &old) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(old.outputFormat());
  // A native printer keeps its printer name and any other output keeps its file name, because each
  // format carries only one of the two.
  if (old.outputFormat() == QPrinter::NativeFormat)
    printer->setPrinterName(old.printerName());
  else
    printer->setOutputFileName(old.outputFileName());
  printer->setFullPage(old.fullPage());
  printer->setPageLayout(old.pageLayout());
  printer->setCopyCount(old.copyCount());
  printer->setCollateCopies(old.collateCopies());
  printer->setDuplex(old.duplex());
  printer->setColorMode(old.colorMode());
  printer->setPageOrder(old.pageOrder());
  printer->setPaperSource(old.paperSource());
  printer->setDocName(old.docName());
  printer->setCreator(old.creator());
  return printer;
}

} // namespace

QPrinter &sessionPrinter() {
  return *sessionSlot();
}

SessionPrintJob::~SessionPrintJob() {
  std::unique_ptr<QPrinter> &slot = sessionSlot();
  // Only a non-idle printer is replaced; an idle one keeps its state, including anything Qt does
  // not let freshCopy carry over.
  if (slot->printerState() != QPrinter::Idle) slot = freshCopy(*slot);
}

QString pdfFileOf(const QPrinter &printer) {
  // The preview paints through a page recorder (a picture engine) on the
  // same printer, whatever its output.
  const QPaintEngine *engine = printer.paintEngine();
  // The preview's page recorder reports a Picture engine even when the output format is PDF;
  // returning empty here keeps the preview painting its own pages.
  if (printer.outputFormat() != QPrinter::PdfFormat || !engine || engine->type() == QPaintEngine::Picture)
    return QString();
  return printer.outputFileName();
}

void beginPrinting(QPainter &painter, QPrinter &printer) {
  if (!painter.begin(&printer)) throw Error(QStringLiteral("چاپگر آماده چاپ نشد"));
}

void paintOnPrinter(QPrinter &printer, const QList<PlacedPage> &pages) {
  // With no pages there is no first page to take the layout from, so nothing is started.
  if (pages.isEmpty()) return;
  if (const QString file = pdfFileOf(printer); !file.isEmpty()) {
    writePdf(pages, file);
    return;
  }
  // A real printer's own correction moves every page it prints; a PDF made
  // through the print dialog has no printer and gets none. A settings file
  // that cannot be read leaves the pages as placed.
  IniFile ini;
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    try {
      ini = IniFile::load(configPath());
    } catch (const Error &) {
    }
  }
  const QString printerName =
      printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
  // The whole sheet is ours: the page's own margins place the leaf.
  printer.setFullPage(true);
  printer.setPageLayout(sheetLayout(pages.first()));
  QPainter painter;
  beginPrinting(painter, printer);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      printer.setPageLayout(sheetLayout(pages.at(i)));
      if (!printer.newPage()) throw Error(QStringLiteral("چاپگر صفحه ها را نپذيرفت"));
    }
    paintPage(painter, forPrinter(pages.at(i), ini, printerName), printer.resolution(), printer.resolution());
  }
  if (!painter.end()) throw Error(QStringLiteral("چاپگر صفحه ها را نپذيرفت"));
}

bool printPages(QWidget *parent, const QList<PlacedPage> &pages) {
  SessionPrintJob job;
  QPrintDialog dialog(&job.printer(), parent);
  dialog.setLayoutDirection(Qt::RightToLeft);
  // Cancelling returns false before any painting; after that, guarded reports a thrown Error to
  // the user and its result decides the return value.
  if (dialog.exec() != QDialog::Accepted) return false;
  return ui::guarded(parent, [&] { paintOnPrinter(job.printer(), pages); });
}

void previewPages(QWidget *parent, const QList<PlacedPage> &pages) {
  SessionPrintJob job;
  QPrintPreviewDialog preview(&job.printer(), parent);
  preview.setLayoutDirection(Qt::RightToLeft);
  preview.resize(900, 700);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&](QPrinter *printer) { ui::guarded(parent, [&] { paintOnPrinter(*printer, pages); }); });
  preview.exec();
}

} // namespace tarvand::printing
