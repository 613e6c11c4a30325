#pragma once

#include <QList>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace tarvand::printing {

struct PlacedPage;

// Prints placed pages on the printer the user picks in one print dialog; the
// choice of printer is remembered for the rest of the session. Returns false
// when the user cancelled or the printer refused the job; a refusal is shown
// to the user in the error box.
bool printPages(QWidget *parent, const QList<PlacedPage> &pages);

// The preview window of the pages; its print button prints them as shown.
void previewPages(QWidget *parent, const QList<PlacedPage> &pages);

// Paints `pages` on `printer`, one sheet each, turning the sheet for pages
// printed sideways. Used by both of the above. Throws the Persian message
// when the printer does not start or does not take the pages.
void paintOnPrinter(QPrinter &printer, const QList<PlacedPage> &pages);

// The PDF file `printer` writes when the user chose to print to a PDF file,
// and not the preview's pages: such a job is not painted on the printer but
// written by cairo (PdfDocument), with its texts as typed. Empty otherwise.
QString pdfFileOf(const QPrinter &printer);

// Starts `painter` on `printer` and throws «چاپگر آماده چاپ نشد» when the
// printer is not ready; the one check every print job makes.
void beginPrinting(QPainter &painter, QPrinter &printer);

// The session's printer (its last choice). Do not keep the reference past
// one job: a failed job replaces it.
QPrinter &sessionPrinter();

// Ends a job on the session printer, whatever became of it. Qt's print
// engine stays "active" after a job that failed to start (a printer that is
// not ready) and then refuses every later setting, the choice of another
// printer or of a PDF file among them, so the session printer is replaced
// by a fresh one with the same choices. Every job on the session printer
// runs inside one of these.
class SessionPrintJob final {
public:
  SessionPrintJob() = default;
  ~SessionPrintJob();
  SessionPrintJob(const SessionPrintJob &) = delete;
  SessionPrintJob &operator=(const SessionPrintJob &) = delete;
  QPrinter &printer() const { return sessionPrinter(); }
};

} // namespace tarvand::printing
