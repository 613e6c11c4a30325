#include "printing/page_renderer.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "printing/page_placement.h"
#include "templates/shaped_text.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace tarvand::printing {

void paintPage(QPainter &painter, const PlacedPage &page, double dpiX, double dpiY) {
  const double mmX = dpiX / 25.4;
  const double mmY = dpiY / 25.4;
  const double pxX = dpiX / 96.0;
  const double pxY = dpiY / 96.0;
  painter.save();
  for (const PageObject &o : page.objects) {
    if (!o.visible || o.text.isEmpty()) continue;
    const QRectF box(page.margins.left * mmX + o.rect.x() * pxX, page.margins.top * mmY + o.rect.y() * pxY,
                     o.rect.width() * pxX, o.rect.height() * pxY);
    if (o.fill.isValid() && o.fill.alpha() > 0) painter.fillRect(box, o.fill);
    // Shaped by HarfBuzz and drawn as its glyph runs, at the advances the
    // composition measured; nothing is clipped to the box, so marks that reach
    // past it (Nastaliq's dots and tails) print whole. No object wraps: a box
    // that follows its text was measured to hold it, the others hold what the
    // composition fitted, and a text broken in two carries its line break.
    const fonts::ShapedText shaped(o.font, o.text, o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    shaped.draw(painter, box, o.alignRight ? Qt::AlignRight : Qt::AlignLeft, pxY, o.colour);
  }
  painter.restore();
}

QPageLayout sheetLayout(const PlacedPage &page) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

PdfBook::PdfBook(const QString &path) {
  mFile = std::make_unique<platform::AtomicFile>(path);
  mWriter = std::make_unique<QPdfWriter>(&mFile->device());
  mWriter->setResolution(1200);
  mWriter->setCreator(QStringLiteral("Tarvand"));
}

PdfBook::~PdfBook() {
  // Painter before writer before file; an uncommitted file is thrown away.
  mPainter.reset();
  mWriter.reset();
}

void PdfBook::add(const PlacedPage &page) {
  mWriter->setPageLayout(sheetLayout(page));
  if (!mPainter)
    mPainter = std::make_unique<QPainter>(mWriter.get());
  else
    mWriter->newPage();
  paintPage(*mPainter, page, mWriter->resolution(), mWriter->resolution());
  ++mPages;
}

void PdfBook::commit() {
  if (mPages == 0) throw Error(QStringLiteral("nothing to print"));
  const bool ended = mPainter->end();
  mPainter.reset();
  mWriter.reset();
  if (!ended) throw mFile->failure(QStringLiteral("the PDF writer did not finish"));
  mFile->commit();
}

void writePdf(const QList<PlacedPage> &pages, const QString &path) {
  if (pages.isEmpty()) throw Error(QStringLiteral("nothing to print"));
  PdfBook book(path);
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
