#include "printing/page_renderer.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "printing/page_drawing.h"
#include "printing/page_placement.h"
#include "templates/shaped_text.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>

#include <cmath>

namespace tarvand::printing {

PageDrawing drawingOf(const PlacedPage &page) {
  PageDrawing drawing;
  drawing.sheetMm = page.sheetMm();
  const QPointF leaf(page.margins.left, page.margins.top);
  for (const PageObject &o : page.objects) {
    if (!o.visible || o.text.isEmpty()) continue;
    const QRectF box(leaf + o.rect.topLeft() * kMmPerPixel96, o.rect.size() * kMmPerPixel96);
    if (o.fill.isValid() && o.fill.alpha() > 0) drawing.fill(box, o.fill);
    // Shaped by HarfBuzz and drawn as its glyph runs, at the advances the
    // composition measured; nothing is clipped to the box, so marks that reach
    // past it (Nastaliq's dots and tails) print whole. No object wraps: a box
    // that follows its text was measured to hold it, the others hold what the
    // composition fitted, and a text broken in two carries its line break.
    const fonts::ShapedText shaped(o.font, o.text, o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    drawing.text(shaped, box, o.alignRight ? Qt::AlignRight : Qt::AlignLeft, o.colour);
  }
  return drawing;
}

void paintPage(QPainter &painter, const PlacedPage &page, double dpiX, double dpiY) {
  paintDrawing(painter, drawingOf(page), dpiX, dpiY);
}

QPageLayout sheetLayout(const PlacedPage &page) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

PdfBook::PdfBook(const QString &path, const PdfInfo &info) : mDocument(path, info) {}

void PdfBook::add(const PlacedPage &page) {
  mDocument.add(drawingOf(page));
}

void PdfBook::commit() {
  mDocument.commit();
}

void writePdf(const QList<PlacedPage> &pages, const QString &path, const PdfInfo &info) {
  if (pages.isEmpty()) throw Error(QStringLiteral("nothing to print"));
  PdfBook book(path, info);
  for (const PlacedPage &page : pages)
    book.add(page);
  book.commit();
}

void writeSheetPng(const QSizeF &sheetMm, int dpi, const QString &path,
                   const std::function<void(QPainter &)> &paint) {
  QImage image(qRound(sheetMm.width() * dpi / 25.4), qRound(sheetMm.height() * dpi / 25.4),
               QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
  }
  platform::AtomicFile file(path);
  if (!image.save(&file.device(), "PNG")) throw file.failure(file.device().errorString());
  file.commit();
}

void writePng(const PlacedPage &page, const QString &path, int dpi) {
  writeSheetPng(page.sheetMm(), dpi, path, [&](QPainter &painter) { paintPage(painter, page, dpi, dpi); });
}

} // namespace tarvand::printing
