#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <memory>
#include <unordered_map>

class QColor;
class QPainter;
class QRectF;

struct hb_face_t;
struct hb_font_t;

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

  struct Face;
  // One run of a line placed for drawing, for any painter: its glyphs in one
  // face at their device positions (baseline, y down), with the characters
  // of the stored text they draw. `clusters` gives, for each glyph, the index
  // in `text` of the first character of its cluster as HarfBuzz merged them:
  // ascending in a run read left to right, descending in one read right to
  // left (glyphs are always in visual order). A reader that copies the text
  // gets `text`, ARABIC YEH and KAF as stored even where a Nastaliq face drew
  // Persian letters for them.
  struct PlacedRun {
    std::shared_ptr<const Face> face;
    double pixelSize = 0; // device units to the em
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QString text;
    QList<qsizetype> clusters;
    bool rightToLeft = false;
  };
  // The runs of `line` as glyphRuns() places them.
  QList<PlacedRun> placedRuns(int line, const QPointF &origin, double scale) const;
  // Where draw() puts the lines: the left end of line `line`'s baseline in
  // `box` (device pixels).
  QPointF lineOrigin(int line, const QRectF &box, Qt::Alignment horizontal, double scale) const;

  // The lines from the top of `box` (device pixels) down, each at the box's
  // left or right edge or centred (`horizontal`), in `colour`. Marks that
  // reach outside the box are drawn whole: nothing is clipped.
  void draw(QPainter &painter, const QRectF &box, Qt::Alignment horizontal, double scale,
            const QColor &colour) const;

  // Forgets every shape and face, for fonts added while running.
  static void clearCache();

  // One piece of a line in one face and one direction, as HarfBuzz shaped it;
  // positions and advances in ems of the face.
  struct Run {
    std::shared_ptr<const Face> face;
    QList<quint32> glyphs;
    QList<QPointF> positions; // from the run's start, y down
    QList<quint32> clusters;  // per glyph, UTF-16 index in the line
    qsizetype start = 0;      // the characters of the line the run draws
    qsizetype length = 0;
    bool rightToLeft = false;
    double advance = 0;
  };
  struct Line {
    QString text;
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

// A face as Qt resolved it, with HarfBuzz's view of the same tables. HarfBuzz
// shapes at one em per unit so that a shape serves every size; Qt draws from
// a copy of the face at each pixel size met.
struct ShapedText::Face {
  QRawFont raw;
  hb_face_t *hbFace = nullptr;
  hb_font_t *hbFont = nullptr;
  double upem = 1000;
  // Shaped with the Persian letters in place of ARABIC YEH and KAF.
  bool persianLetters = false;
  mutable std::unordered_map<qint64, QRawFont> sized; // by 1/64 pixel
  // What the PDF writer makes of the same font file, made there when it first
  // writes a run in this face and dropped with it.
  mutable std::shared_ptr<void> pdfFace;

  explicit Face(const QRawFont &font);
  ~Face();
  Face(const Face &) = delete;
  Face &operator=(const Face &) = delete;

  bool covers(char32_t c) const;
  // The face at `pixelSize` device pixels to the em, for QPainter.
  const QRawFont &at(double pixelSize) const;
};

} // namespace tarvand::fonts
