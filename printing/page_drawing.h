#pragma once

#include "templates/shaped_text.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

class QPainter;

namespace tarvand::printing {

// One sheet as it prints, laid out once and drawn by either painter: QPainter
// for the screen, the preview and printers (paintDrawing), cairo for PDF
// files (PdfDocument). Everything is in millimetres from the sheet's top-left
// corner, y down, and drawn in the order given.

// A rectangle filled with a colour.
struct DrawnFill {
  QRectF mm;
  QColor colour;
};

// A straight line, or the outline of a rectangle, with flat ends and mitred
// corners.
struct DrawnStroke {
  QLineF line; // when not a frame
  QRectF frame;
  bool isFrame = false;
  double widthMm = 0.1;
  QColor colour = Qt::black;
  // Never thinner than one dot of the device (1/1200 inch in a PDF), so that
  // a hairline of a form still prints.
  bool atLeastOneDot = false;
};

// A picture stretched over its rectangle.
struct DrawnPicture {
  QRectF mm;
  QImage image;
};

// Glyphs shaped by HarfBuzz with the characters they stand for; positions
// and the em in millimetres.
struct DrawnText {
  fonts::ShapedText::PlacedRun run;
  QColor colour = Qt::black;
};

using DrawnItem = std::variant<DrawnFill, DrawnStroke, DrawnPicture, DrawnText>;

struct PageDrawing {
  QSizeF sheetMm{210, 297};
  std::vector<DrawnItem> items;

  void fill(const QRectF &mm, const QColor &colour);
  void line(const QPointF &aMm, const QPointF &bMm, double widthMm, const QColor &colour);
  void frame(const QRectF &mm, double widthMm, const QColor &colour);
  void picture(const QRectF &mm, const QImage &image);
  // The lines of `shaped` from the top of `boxMm` down, each at the box's
  // left or right edge or centred (`horizontal`), as ShapedText::draw puts
  // them. Nothing is clipped.
  void text(const fonts::ShapedText &shaped, const QRectF &boxMm, Qt::Alignment horizontal,
            const QColor &colour);
};

// Millimetres per 96-DPI pixel: what a text measured at 96 DPI is scaled by.
inline constexpr double kMmPerPixel96 = 25.4 / 96.0;

// Paints `page` on a device that covers the whole sheet, origin at its
// top-left corner, at `dpiX` x `dpiY` dots per inch.
void paintDrawing(QPainter &painter, const PageDrawing &page, double dpiX, double dpiY);

} // namespace tarvand::printing
