#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPageLayout;
class QPdfWriter;
class QPainter;
class QSizeF;

namespace tarvand::platform {
class AtomicFile;
}

namespace tarvand::printing {

struct PlacedPage;

// The one paint routine of a placed page, for the printer, the preview, PDF
// and PNG alike. `painter` paints on a device that covers the whole sheet,
// with its origin at the sheet's top-left corner, at `dpiX` x `dpiY` dots per
// inch. Objects are placed in millimetres from the margins; fonts keep their
// point sizes, so a text is as wide on paper as it was measured at 96 DPI.
void paintPage(QPainter &painter, const PlacedPage &page, double dpiX, double dpiY);

// A4 without margins, turned sideways for a page printed sideways.
QPageLayout sheetLayout(const PlacedPage &page);

// A PDF written page by page, so that a long batch holds one page at a time.
// Nothing appears at `path` until commit(); a book dropped without it leaves
// whatever was there before. Throws Error.
class PdfBook final {
public:
  explicit PdfBook(const QString &path);
  ~PdfBook();
  PdfBook(const PdfBook &) = delete;
  PdfBook &operator=(const PdfBook &) = delete;

  void add(const PlacedPage &page);
  int pageCount() const { return mPages; }
  void commit();

private:
  std::unique_ptr<platform::AtomicFile> mFile;
  std::unique_ptr<QPdfWriter> mWriter;
  std::unique_ptr<QPainter> mPainter;
  int mPages = 0;
};

// One PDF of A4 sheets, one page each, written in one go. Throws Error.
void writePdf(const QList<PlacedPage> &pages, const QString &path);

// The sheet as a picture at `dpi`, white underneath. Throws Error.
void writePng(const PlacedPage &page, const QString &path, int dpi = 150);

// A sheet of `sheetMm` painted by `paint` (at `dpi` on both axes) on white and
// saved as PNG in one go: what cheques and forms share. Throws Error.
void writeSheetPng(const QSizeF &sheetMm, int dpi, const QString &path,
                   const std::function<void(QPainter &)> &paint);

} // namespace tarvand::printing
