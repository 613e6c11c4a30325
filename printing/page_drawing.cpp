/*
 * Records a sheet's drawing as a list of items measured in millimetres, then replays that list
 * through QPainter. Each recording call appends one variant, in call order. paintDrawing then
 * visits every item with a small functor that converts millimetres to device dots at the given
 * resolution. Because of this, the same list can be drawn on any QPainter device at any DPI.
 */
#include "printing/page_drawing.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace tarvand::printing {

void PageDrawing::fill(const QRectF &mm, const QColor &colour) {
  items.emplace_back(DrawnFill{mm, colour});
}

void PageDrawing::line(const QPointF &aMm, const QPointF &bMm, double widthMm, const QColor &colour) {
  DrawnStroke s;
  s.line = QLineF(aMm, bMm);
  s.widthMm = widthMm;
  s.colour = colour;
  items.emplace_back(std::move(s));
}

void PageDrawing::frame(const QRectF &mm, double widthMm, const QColor &colour) {
  DrawnStroke s;
  s.frame = mm;
  s.isFrame = true;
  s.widthMm = widthMm;
  s.colour = colour;
  items.emplace_back(std::move(s));
}

void PageDrawing::picture(const QRectF &mm, const QImage &image) {
  // A null image adds nothing, so the list never holds an empty picture.
  if (!image.isNull()) items.emplace_back(DrawnPicture{mm, image});
}

void PageDrawing::text(const fonts::ShapedText &shaped, const QRectF &boxMm, Qt::Alignment horizontal,
                       const QColor &colour) {
  // The runs of each line are placed from that line's own origin in the box. Runs with no glyphs
  // are dropped, and the others are moved out of the list that placedRuns returns.
  for (int i = 0; i < shaped.lineCount(); ++i)
    for (fonts::ShapedText::PlacedRun &run :
         shaped.placedRuns(i, shaped.lineOrigin(i, boxMm, horizontal, kMmPerPixel96), kMmPerPixel96))
      if (!run.glyphs.isEmpty()) items.emplace_back(DrawnText{std::move(run), colour});
}

namespace {

struct Painter {
  QPainter &p;
  // x and y are dots per millimetre, computed as dpi / 25.4. At 600 DPI that is about 23.6, so a
  // point 10 mm from the edge lands at about 236 dots.
  double x; // device dots per millimetre
  double y;

  QPointF at(const QPointF &mm) const { return {mm.x() * x, mm.y() * y}; }
  QRectF at(const QRectF &mm) const { return {at(mm.topLeft()), at(mm.bottomRight())}; }

  void operator()(const DrawnFill &f) const { p.fillRect(at(f.mm), f.colour); }

  void operator()(const DrawnStroke &s) const {
    QPen pen(s.colour);
    // The width in millimetres is scaled by the mean of the two resolutions. At 600 x 300 DPI a
    // 0.1 mm line becomes 0.1 × (23.62 + 11.81) / 2 ≈ 1.77 dots. With atLeastOneDot set, any
    // thinner result is raised to one dot.
    const double width = s.widthMm * (x + y) / 2;
    pen.setWidthF(s.atLeastOneDot ? std::max(width, 1.0) : width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (s.isFrame)
      p.drawRect(at(s.frame));
    else
      p.drawLine(at(s.line.p1()), at(s.line.p2()));
  }

  void operator()(const DrawnPicture &d) const {
    // The save/restore pair stops the smooth-scaling hint from carrying over to the items drawn
    // after this one.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(at(d.mm), d.image);
    p.restore();
  }

  void operator()(const DrawnText &t) const {
    QList<QPointF> positions;
    positions.reserve(t.run.positions.size());
    for (const QPointF &mm : t.run.positions)
      positions << at(mm);
    QGlyphRun g;
    // The em scales with the vertical resolution, as the texts were measured.
    g.setRawFont(t.run.face->at(t.run.pixelSize * y));
    g.setGlyphIndexes(t.run.glyphs);
    g.setPositions(positions);
    p.setPen(t.colour);
    // The glyph positions are already in device dots, so the run is drawn at offset zero.
    p.drawGlyphRun(QPointF(0, 0), g);
  }
};

} // namespace

void paintDrawing(QPainter &painter, const PageDrawing &page, double dpiX, double dpiY) {
  // Antialiasing is switched on inside a save/restore pair, so the caller gets its painter state
  // back unchanged.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  const Painter draw{painter, dpiX / 25.4, dpiY / 25.4};
  for (const DrawnItem &item : page.items)
    std::visit(draw, item);
  painter.restore();
}

} // namespace tarvand::printing
