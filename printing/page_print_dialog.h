#pragma once

#include <QList>

class QPrinter;
class QWidget;

namespace tarvand::printing {

struct PlacedPage;

// Prints placed pages on the printer the user picks in one print dialog; the
// choice of printer is remembered for the rest of the session. Returns false
// when the user cancelled. Printer errors are the printer system's to show.
bool printPages(QWidget *parent, const QList<PlacedPage> &pages);

// The preview window of the pages; its print button prints them as shown.
void previewPages(QWidget *parent, const QList<PlacedPage> &pages);

// Paints `pages` on `printer`, one sheet each, turning the sheet for pages
// printed sideways. Used by both of the above.
void paintOnPrinter(QPrinter &printer, const QList<PlacedPage> &pages);

// The session's printer (its last choice).
QPrinter &sessionPrinter();

} // namespace tarvand::printing
