// ShapedText: a cheque text shaped by HarfBuzz, line by line and run by run
// in the order the bidirectional levels give (bidi_levels.cpp) and in the
// faces that have its characters (shaped_text_faces.cpp); the shapes and line
// metrics kept for the next text alike; and the runs placed and drawn.
#include "templates/shaped_text.h"

#include "templates/bidi_levels.h"
#include "templates/layout_device.h"
#include "templates/shaped_text_faces.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QRectF>

#include <hb.h>

#include <algorithm>
#include <memory>

namespace tarvand::fonts {

namespace {

using Face = ShapedText::Face;
using Line = ShapedText::Line;
using Run = ShapedText::Run;

// ---- Shaping ------------------------------------------------------------

hb_language_t persian() {
  static const hb_language_t fa = hb_language_from_string("fa", -1);
  return fa;
}

// Characters that keep the face of the one before them when it has them:
// blanks, punctuation, marks and invisible joiners, so that a run in a
// fallback face ("Rezaei, Ali" in an Arabic face) is not cut at its comma.
// Letters and digits always go to the first face that has them.
bool followsPrevious(char32_t c) {
  const QChar::Script script = QChar::script(c);
  if (script != QChar::Script_Common && script != QChar::Script_Inherited) return false;
  const QChar::Category cat = QChar::category(c);
  return cat != QChar::Number_DecimalDigit && cat != QChar::Number_Letter && cat != QChar::Number_Other;
}

bool commonScript(char32_t c) {
  const QChar::Script s = QChar::script(c);
  return s == QChar::Script_Common || s == QChar::Script_Inherited;
}

// `line` with persianLetter applied, when the face wants it.
QString spelledFor(const Face *face, const QString &line) {
  if (!face->persianLetters) return line;
  QString out = line;
  for (QChar &c : out)
    c = QChar(static_cast<char16_t>(persianLetter(c.unicode())));
  return out;
}

Run shapeItem(const QString &line, qsizetype start, qsizetype length, const std::shared_ptr<const Face> &face,
              bool rtl) {
  // The whole line goes in, for the joining of the letters around the item.
  const QString spelled = spelledFor(face.get(), line);
  hb_buffer_t *buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(spelled.utf16()),
                      static_cast<int>(spelled.size()), static_cast<unsigned>(start),
                      static_cast<int>(length));
  hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  if (hb_buffer_get_script(buffer) == HB_SCRIPT_ARABIC) hb_buffer_set_language(buffer, persian());
  int flags = HB_BUFFER_FLAG_DEFAULT;
  if (start == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (start + length == line.size()) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
  hb_shape(face->hbFont, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, &count);
  Run run;
  run.face = face;
  run.start = start;
  run.length = length;
  run.rightToLeft = rtl;
  run.glyphs.reserve(count);
  run.positions.reserve(count);
  run.clusters.reserve(count);
  const double em = face->upem;
  double pen = 0;
  for (unsigned g = 0; g < count; ++g) {
    run.glyphs << info[g].codepoint;
    run.clusters << info[g].cluster;
    run.positions << QPointF((pen + pos[g].x_offset) / em, -pos[g].y_offset / em);
    pen += pos[g].x_advance;
  }
  run.advance = pen / em;
  hb_buffer_destroy(buffer);
  return run;
}

// One logical stretch of one level, cut where the face (or the script) that
// draws it changes; the pieces come back in visual order.
QList<Run> shapeLevelRun(const QString &line, qsizetype start, qsizetype end, bool rtl,
                         const FaceChain &chain) {
  QList<Run> runs;
  qsizetype itemStart = start;
  std::shared_ptr<const Face> itemFace;
  QChar::Script itemScript = QChar::Script_Common;
  for (qsizetype i = start; i < end;) {
    const char32_t c = codePointAt(line, i);
    std::shared_ptr<const Face> face;
    if (itemFace && followsPrevious(c) && itemFace->covers(c)) face = itemFace;
    for (qsizetype k = 0; !face && k < chain.size(); ++k)
      if (chain.at(k)->covers(c)) face = chain.at(k);
    if (!face) face = itemFace ? itemFace : chain.first(); // nobody has it: the face's empty box
    const QChar::Script script = commonScript(c) ? itemScript : QChar::script(c);
    const bool scriptChanges =
        itemScript != QChar::Script_Common && script != QChar::Script_Common && script != itemScript;
    if (itemFace && (face != itemFace || scriptChanges)) {
      runs << shapeItem(line, itemStart, i - itemStart, itemFace, rtl);
      itemStart = i;
      itemScript = QChar::Script_Common;
    }
    itemFace = face;
    if (!commonScript(c)) itemScript = script;
    i += unitsAt(line, i);
  }
  if (itemFace) runs << shapeItem(line, itemStart, end - itemStart, itemFace, rtl);
  if (rtl) std::reverse(runs.begin(), runs.end());
  return runs;
}

Line shapeLine(const QString &line, int para, const FaceChain &chain) {
  Line shaped;
  shaped.text = line;
  if (line.isEmpty()) return shaped;
  const QList<quint8> levels = levelsOf(line, para);
  struct LevelRun {
    qsizetype start, end;
    int level;
  };
  QList<LevelRun> order;
  for (qsizetype i = 0; i < line.size();) {
    qsizetype end = i + 1;
    while (end < line.size() && levels[end] == levels[i])
      ++end;
    order.append({i, end, levels[i]});
    i = end;
  }
  // L2: from the highest level down to the lowest odd one, reverse every
  // stretch at that level or higher.
  int highest = 0, lowestOdd = 255;
  for (const LevelRun &r : order) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  for (int level = highest; level >= lowestOdd; --level)
    for (qsizetype i = 0; i < order.size();) {
      if (order[i].level < level) {
        ++i;
        continue;
      }
      qsizetype end = i;
      while (end < order.size() && order[end].level >= level)
        ++end;
      std::reverse(order.begin() + i, order.begin() + end);
      i = end;
    }
  for (const LevelRun &r : order)
    for (Run &run : shapeLevelRun(line, r.start, r.end, r.level % 2 == 1, chain)) {
      shaped.width += run.advance;
      shaped.runs << std::move(run);
    }
  return shaped;
}

// ---- Caches -------------------------------------------------------------

// Shapes by face, direction and text. A batch of cheques shapes new payees
// and amounts all the time; past this many (some thirty cheques' worth) the
// cache starts again, so that a batch's memory stays flat.
constexpr qsizetype kMaxShapes = 1024;

struct Shaped {
  QList<Line> lines;
  bool rightToLeft = false;
};

// A font as far as a shape depends on it: the face, not the size.
struct FaceId {
  QString family;
  int weight = 0;
  bool italic = false;
  explicit FaceId(const QFont &f) : family(f.family()), weight(f.weight()), italic(f.italic()) {}
  bool operator==(const FaceId &) const = default;
};

struct ShapeKey {
  FaceId face;
  int direction = 0;
  QString text;
  bool operator==(const ShapeKey &) const = default;
};

size_t qHash(const ShapeKey &k, size_t seed = 0) {
  return qHashMulti(seed, k.face.family, k.face.weight, k.face.italic, k.direction, k.text);
}

QHash<ShapeKey, Shaped> &shapes() {
  static QHash<ShapeKey, Shaped> s;
  return s;
}

struct MetricsKey {
  FaceId face;
  double points = 0;
  bool operator==(const MetricsKey &) const = default;
};

size_t qHash(const MetricsKey &k, size_t seed = 0) {
  return qHashMulti(seed, k.face.family, k.face.weight, k.face.italic, k.points);
}

struct Metrics {
  double ascent = 0;
  double height = 0;
};

// Line metrics at 96 DPI by face and size, as Qt's font engine gives them.
QHash<MetricsKey, Metrics> &metrics() {
  static QHash<MetricsKey, Metrics> m;
  return m;
}

bool lineBreak(QChar c) {
  return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
         c == QChar::ParagraphSeparator;
}

QList<QString> linesOf(const QString &text) {
  QList<QString> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!lineBreak(text.at(i))) continue;
    lines << text.mid(start, i - start);
    // CR LF is one break.
    if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    start = i + 1;
  }
  lines << text.mid(start);
  return lines;
}

} // namespace

ShapedText::ShapedText(const QFont &font, const QString &text, Qt::LayoutDirection direction) {
  const FaceId face(font);
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / layout96::kDpi;
  mPixelSize = points * layout96::kDpi / 72.0;

  auto &m = metrics();
  const MetricsKey sizeKey{face, points};
  auto mit = m.constFind(sizeKey);
  if (mit == m.constEnd()) {
    const QFontMetricsF fm(font, layout96::device());
    mit = m.insert(sizeKey, Metrics{fm.ascent(), fm.height()});
  }
  mAscent = mit->ascent;
  mLineHeight = mit->height;

  ShapeKey key{face, int(direction), text};
  auto &cache = shapes();
  auto it = cache.constFind(key);
  if (it == cache.constEnd()) {
    if (cache.size() >= kMaxShapes) cache.clear();
    const FaceChain chain = chainOf(font);
    Shaped shaped;
    // One direction for the whole text: that of its first line with a letter.
    const int para = paragraphLevel(text, direction);
    shaped.rightToLeft = para == 1;
    for (const QString &line : linesOf(text))
      shaped.lines << shapeLine(line, para, chain);
    it = cache.insert(std::move(key), std::move(shaped));
  }
  mLines = it->lines;
  mRightToLeft = it->rightToLeft;
}

double ShapedText::lineWidth(int line) const {
  return line >= 0 && line < mLines.size() ? mLines.at(line).width * mPixelSize : 0;
}

double ShapedText::width() const {
  double w = 0;
  for (const Line &l : mLines)
    w = std::max(w, l.width);
  return w * mPixelSize;
}

QList<ShapedText::PlacedRun> ShapedText::placedRuns(int line, const QPointF &origin, double scale) const {
  QList<PlacedRun> out;
  if (line < 0 || line >= mLines.size()) return out;
  const Line &l = mLines.at(line);
  const double px = mPixelSize * scale;
  double pen = origin.x();
  out.reserve(l.runs.size());
  for (const Run &run : l.runs) {
    PlacedRun placed;
    placed.face = run.face;
    placed.pixelSize = px;
    placed.glyphs = run.glyphs;
    placed.positions.reserve(run.positions.size());
    for (const QPointF &p : run.positions)
      placed.positions << QPointF(pen + p.x() * px, origin.y() + p.y() * px);
    placed.text = l.text.mid(run.start, run.length);
    placed.clusters.reserve(run.clusters.size());
    for (quint32 c : run.clusters)
      placed.clusters << qsizetype(c) - run.start;
    placed.rightToLeft = run.rightToLeft;
    out << std::move(placed);
    pen += run.advance * px;
  }
  return out;
}

QList<QGlyphRun> ShapedText::glyphRuns(int line, const QPointF &origin, double scale) const {
  QList<QGlyphRun> out;
  for (const PlacedRun &run : placedRuns(line, origin, scale)) {
    QGlyphRun g;
    g.setRawFont(run.face->at(run.pixelSize));
    g.setGlyphIndexes(run.glyphs);
    g.setPositions(run.positions);
    out << g;
  }
  return out;
}

QPointF ShapedText::lineOrigin(int line, const QRectF &box, Qt::Alignment horizontal, double scale) const {
  const double w = lineWidth(line) * scale;
  double x = box.left();
  if (horizontal & Qt::AlignRight)
    x = box.right() - w;
  else if (horizontal & Qt::AlignHCenter)
    x = box.left() + (box.width() - w) / 2;
  return QPointF(x, box.top() + (mAscent + line * mLineHeight) * scale);
}

void ShapedText::draw(QPainter &painter, const QRectF &box, Qt::Alignment horizontal, double scale,
                      const QColor &colour) const {
  painter.save();
  painter.setPen(colour);
  for (int i = 0; i < lineCount(); ++i)
    for (const QGlyphRun &run : glyphRuns(i, lineOrigin(i, box, horizontal, scale), scale))
      painter.drawGlyphRun(QPointF(0, 0), run);
  painter.restore();
}

void ShapedText::clearCache() {
  shapes().clear();
  metrics().clear();
  clearFaces();
}

} // namespace tarvand::fonts
