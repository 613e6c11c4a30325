#include "printing/page_print_dialog.h"

#include "core/error.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "printing/page_placement.h"
#include "printing/page_renderer.h"
#include "printing/printer_correction.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tarvand::printing {

QPrinter &sessionPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

void paintOnPrinter(QPrinter &printer, const QList<PlacedPage> &pages) {
  if (pages.isEmpty()) return;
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
  QPainter painter(&printer);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    if (i > 0) {
      printer.setPageLayout(sheetLayout(pages.at(i)));
      printer.newPage();
    }
    paintPage(painter, forPrinter(pages.at(i), ini, printerName), printer.resolution(), printer.resolution());
  }
}

bool printPages(QWidget *parent, const QList<PlacedPage> &pages) {
  QPrinter &printer = sessionPrinter();
  QPrintDialog dialog(&printer, parent);
  dialog.setLayoutDirection(Qt::RightToLeft);
  if (dialog.exec() != QDialog::Accepted) return false;
  paintOnPrinter(printer, pages);
  return true;
}

void previewPages(QWidget *parent, const QList<PlacedPage> &pages) {
  QPrintPreviewDialog preview(&sessionPrinter(), parent);
  preview.setLayoutDirection(Qt::RightToLeft);
  preview.resize(900, 700);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&pages](QPrinter *printer) { paintOnPrinter(*printer, pages); });
  preview.exec();
}

} // namespace tarvand::printing
