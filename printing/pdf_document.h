#pragma once

#include <QString>

#include <memory>

namespace tarvand::platform {
class AtomicFile;
}

namespace tarvand::printing {

struct PageDrawing;

// What a PDF says about itself: its title (the file's name without one); the
// program is its creator and Persian its language.
struct PdfInfo {
  QString title;
};

// A PDF file written by cairo, page by page, so that a long batch holds one
// page at a time. Texts go in as HarfBuzz shaped them, each run with the
// characters of its clusters, so that copying or searching the PDF gives the
// text as stored; fonts are embedded as subsets. Nothing appears at `path`
// until commit(); a document dropped without it leaves whatever was there.
// Throws Error.
class PdfDocument final {
public:
  PdfDocument(const QString &path, const PdfInfo &info);
  ~PdfDocument();
  PdfDocument(const PdfDocument &) = delete;
  PdfDocument &operator=(const PdfDocument &) = delete;

  void add(const PageDrawing &page);
  int pageCount() const { return mPages; }
  void commit();

  struct Output;

private:
  std::unique_ptr<Output> mOut;
  void *mSurface = nullptr; // cairo_surface_t
  int mPages = 0;
};

// The creator every PDF of the program names: "Tarvand" and its version.
QString pdfCreator();

} // namespace tarvand::printing
