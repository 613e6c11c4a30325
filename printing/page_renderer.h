#pragma once

#include "printing/pdf_document.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPainter;
class QSizeF;

namespace tarvand::printing {

struct PageDrawing;
struct PlacedPage;

// The sheet of a placed page as either painter draws it: each visible text
// box's fill and its text, shaped by HarfBuzz, in millimetres on the sheet.
// Objects are placed in millimetres from the margins; fonts keep their point
// sizes, so a text is as wide on paper as it was measured at 96 DPI.
PageDrawing drawingOf(const PlacedPage &page);

// drawingOf(page) painted for the printer, the preview and PNG. `painter`
// paints on a device that covers the whole sheet, with its origin at the
// sheet's top-left corner, at `dpiX` x `dpiY` dots per inch.
void paintPage(QPainter &painter, const PlacedPage &page, double dpiX, double dpiY);

// A4 without margins, turned sideways for a page printed sideways.
QPageLayout sheetLayout(const PlacedPage &page);

// A PDF of placed pages written page by page (PdfDocument), so that a long
// batch holds one page at a time. Nothing appears at `path` until commit();
// a book dropped without it leaves whatever was there before. Throws Error.
class PdfBook final {
public:
  explicit PdfBook(const QString &path, const PdfInfo &info = {});
  void add(const PlacedPage &page);
  int pageCount() const { return mDocument.pageCount(); }
  void commit();

private:
  PdfDocument mDocument;
};

// One PDF of A4 sheets, one page each, written in one go. Throws Error.
void writePdf(const QList<PlacedPage> &pages, const QString &path, const PdfInfo &info = {});

// The sheet as a picture at `dpi`, white underneath. Throws Error.
void writePng(const PlacedPage &page, const QString &path, int dpi = 150);

// A sheet of `sheetMm` painted by `paint` (at `dpi` on both axes) on white and
// saved as PNG in one go: what cheques and forms share. Throws Error.
void writeSheetPng(const QSizeF &sheetMm, int dpi, const QString &path,
                   const std::function<void(QPainter &)> &paint);

} // namespace tarvand::printing
