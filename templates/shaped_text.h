#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

class QColor;
class QPainter;
class QRectF;

namespace tarvand::fonts {

// A cheque text shaped by HarfBuzz in the font's own face, so that it is
// measured and drawn with the very glyphs and positions HarfBuzz gives: Qt's
// own layout loses the dots of Nastaliq ("يک" reads "مک"). Characters the face
// lacks (the "*" and "#" of the fillers in an Arabic face) come from the first
// fallback face that has them. Lines break at CARRIAGE RETURN, LINE FEED and
// LINE SEPARATOR; within a line, runs of the other direction (digits in a
// Persian line) are laid out by the bidirectional algorithm for text without
// explicit embeddings. A Nastaliq face is given PERSIAN YEH and KEHEH for the
// ARABIC YEH and KAF the texts hold, so that it draws them as Persian is
// written; the text itself is left as it is.
//
// Geometry is in 96-DPI pixels at the font's point size; drawing scales it to
// the device. Shapes are kept per face and text, whatever the size, so the
// same text measured again, or drawn after being measured, costs a lookup.
// One thread only, like the fonts themselves.
class ShapedText final {
public:
  // `direction` is the paragraph's reading order; Qt::LayoutDirectionAuto takes
  // it from the first letter with a direction (left to right without one).
  ShapedText(const QFont &font, const QString &text, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

  int lineCount() const { return static_cast<int>(mLines.size()); }
  double lineWidth(int line) const;
  double width() const; // the widest line
  double ascent() const { return mAscent; }
  double lineHeight() const { return mLineHeight; }
  bool rightToLeft() const { return mRightToLeft; }

  // The glyphs of `line` ready to draw, in visual order, the left end of the
  // line's baseline at `origin` (device pixels), on a device with `scale`
  // device pixels to the 96-DPI pixel.
  QList<QGlyphRun> glyphRuns(int line, const QPointF &origin, double scale) const;

  // The lines from the top of `box` (device pixels) down, each at the box's
  // left or right edge or centred (`horizontal`), in `colour`. Marks that
  // reach outside the box are drawn whole: nothing is clipped.
  void draw(QPainter &painter, const QRectF &box, Qt::Alignment horizontal, double scale,
            const QColor &colour) const;

  // Forgets every shape and face, for fonts added while running.
  static void clearCache();

  struct Face;
  // One piece of a line in one face and one direction, as HarfBuzz shaped it;
  // positions and advances in ems of the face.
  struct Run {
    const Face *face = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions; // from the run's start, y down
    double advance = 0;
  };
  struct Line {
    QList<Run> runs;  // visual order, left to right
    double width = 0; // ems
  };

private:
  QList<Line> mLines;
  double mPixelSize = 0; // 96-DPI pixels to the em
  double mAscent = 0;
  double mLineHeight = 0;
  bool mRightToLeft = false;
};

} // namespace tarvand::fonts
