#include "templates/shaped_text.h"

#include "templates/font_substitution.h"
#include "templates/layout_device.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QRectF>

#include <hb.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace tarvand::fonts {

namespace {

// The system's texts spell Persian with ARABIC YEH and ARABIC KAF, and they are
// stored and compared so. Nastaliq faces draw those as Arabic writes them:
// two dots under a final yeh («دي», «سي») and the kaf's inner stroke («يك»).
// Shaped as PERSIAN YEH and KEHEH instead they read as Persian: dots under an
// initial or medial yeh only. Each is one UTF-16 unit for one, so the shaped
// string has the stored text's length and every cluster indexes the text as
// stored.
char32_t persianLetter(char32_t c) {
  switch (c) {
  case 0x064A:
    return 0x06CC;
  case 0x0643:
    return 0x06A9;
  default:
    return c;
  }
}

bool nastaliq(const QString &family) {
  return family.contains(QLatin1String("nastaliq"), Qt::CaseInsensitive) ||
         family.contains(QLatin1String("nastaleeq"), Qt::CaseInsensitive);
}

} // namespace

ShapedText::Face::~Face() {
  hb_font_destroy(hbFont);
  hb_face_destroy(hbFace);
}

bool ShapedText::Face::covers(char32_t c) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(hbFont, persianLetters ? persianLetter(c) : c, &glyph);
}

const QRawFont &ShapedText::Face::at(double pixelSize) const {
  const qint64 key = qRound64(pixelSize * 64);
  auto it = sized.find(key);
  if (it == sized.end()) {
    QRawFont f = raw;
    f.setPixelSize(key / 64.0);
    it = sized.emplace(key, f).first;
  }
  return it->second;
}

namespace {

// HarfBuzz reads the face table by table from the font Qt opened, so that both
// see the same file (a face inside a collection included).
hb_blob_t *referenceTable(hb_face_t *, hb_tag_t tag, void *user) {
  if (tag == 0) return nullptr;
  const auto *raw = static_cast<const QRawFont *>(user);
  const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
  auto *data = new QByteArray(raw->fontTable(name));
  if (data->isEmpty()) {
    delete data;
    return nullptr;
  }
  return hb_blob_create(data->constData(), static_cast<unsigned>(data->size()), HB_MEMORY_MODE_READONLY, data,
                        [](void *d) { delete static_cast<QByteArray *>(d); });
}

} // namespace

ShapedText::Face::Face(const QRawFont &font) : raw(font) {
  hbFace = hb_face_create_for_tables(referenceTable, &raw, nullptr);
  upem = std::max(1u, hb_face_get_upem(hbFace));
  hbFont = hb_font_create(hbFace);
  hb_font_set_scale(hbFont, static_cast<int>(upem), static_cast<int>(upem));
  // A face without the Persian letters keeps the letters as they are.
  hb_codepoint_t glyph = 0;
  persianLetters = nastaliq(raw.familyName()) && hb_font_get_nominal_glyph(hbFont, 0x06CC, &glyph) &&
                   hb_font_get_nominal_glyph(hbFont, 0x06A9, &glyph);
}

namespace {

using Face = ShapedText::Face;
using Line = ShapedText::Line;
using Run = ShapedText::Run;

// ---- Faces --------------------------------------------------------------

QString faceKey(const QFont &font) {
  return font.family() + QLatin1Char('|') + QString::number(font.weight()) + QLatin1Char('|') +
         QLatin1Char(font.italic() ? 'i' : 'n');
}

std::unordered_map<QString, std::shared_ptr<const Face>> &faces() {
  static std::unordered_map<QString, std::shared_ptr<const Face>> f;
  return f;
}

std::shared_ptr<const Face> faceOf(const QString &family, const QFont &like) {
  QFont request(family);
  request.setWeight(like.weight());
  request.setItalic(like.italic());
  request.setHintingPreference(QFont::PreferNoHinting);
  const QString key = faceKey(request);
  auto &all = faces();
  auto it = all.find(key);
  if (it == all.end()) it = all.emplace(key, std::make_shared<const Face>(QRawFont::fromFont(request))).first;
  return it->second;
}

// The face of the font, then the faces that stand in for characters it lacks.
using FaceChain = QList<std::shared_ptr<const Face>>;

FaceChain chainOf(const QFont &font) {
  FaceChain chain{faceOf(font.family(), font)};
  for (const QString &family : fallbackFaces())
    if (family.compare(font.family(), Qt::CaseInsensitive) != 0) chain << faceOf(family, font);
  return chain;
}

// ---- Directions ---------------------------------------------------------

// Bidirectional classes that matter to text without explicit embeddings.
enum class Cls : quint8 { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON };

Cls classOf(char32_t c) {
  switch (QChar::direction(c)) {
  case QChar::DirL:
    return Cls::L;
  case QChar::DirR:
    return Cls::R;
  case QChar::DirAL:
    return Cls::AL;
  case QChar::DirEN:
    return Cls::EN;
  case QChar::DirES:
    return Cls::ES;
  case QChar::DirET:
    return Cls::ET;
  case QChar::DirAN:
    return Cls::AN;
  case QChar::DirCS:
    return Cls::CS;
  case QChar::DirNSM:
    return Cls::NSM;
  case QChar::DirB:
    return Cls::B;
  case QChar::DirS:
    return Cls::S;
  case QChar::DirWS:
    return Cls::WS;
  case QChar::DirON:
    return Cls::ON;
  default:
    // BN, and the embedding, override and isolate controls, which cheque
    // texts never carry: they take the class of what precedes them.
    return Cls::BN;
  }
}

char32_t codePointAt(const QString &s, qsizetype i) {
  const QChar c = s.at(i);
  if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
    return QChar::surrogateToUcs4(c, s.at(i + 1));
  return c.unicode();
}

int unitsAt(const QString &s, qsizetype i) {
  return s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate() ? 2 : 1;
}

// The paragraph level of `line`: 1 for right to left.
int paragraphLevel(const QString &line, Qt::LayoutDirection direction) {
  if (direction == Qt::RightToLeft) return 1;
  if (direction == Qt::LeftToRight) return 0;
  for (qsizetype i = 0; i < line.size(); i += unitsAt(line, i)) {
    const Cls c = classOf(codePointAt(line, i));
    if (c == Cls::L) return 0;
    if (c == Cls::R || c == Cls::AL) return 1;
  }
  return 0;
}

bool neutral(Cls c) {
  return c == Cls::B || c == Cls::S || c == Cls::WS || c == Cls::ON;
}

// The embedding level of every UTF-16 unit of `line`: the weak and neutral
// rules of the bidirectional algorithm, then the implicit levels.
QList<quint8> levelsOf(const QString &line, int para) {
  const qsizetype n = line.size();
  QList<Cls> t(n);
  QList<Cls> original(n);
  bool left = false, right = false, numbers = false, arabicNumbers = false;
  for (qsizetype i = 0; i < n;) {
    const int units = unitsAt(line, i);
    const Cls c = classOf(codePointAt(line, i));
    left |= c == Cls::L;
    right |= c == Cls::R || c == Cls::AL;
    numbers |= c == Cls::EN || c == Cls::AN;
    arabicNumbers |= c == Cls::AN;
    for (int u = 0; u < units; ++u)
      t[i + u] = original[i + u] = c;
    i += units;
  }
  // Most lines hold one direction only (a Persian line without digits, the
  // digits of an amount, a row of fillers): every unit is at the paragraph's
  // level.
  if ((para == 1 && !left && !numbers) || (para == 0 && !right && !arabicNumbers))
    return QList<quint8>(n, quint8(para));
  const Cls sos = para ? Cls::R : Cls::L;
  // W1 (and X9): marks and ignorables take the class before them.
  for (qsizetype i = 0; i < n; ++i)
    if (t[i] == Cls::NSM || t[i] == Cls::BN) t[i] = i > 0 ? t[i - 1] : sos;
  // W2, W3: numbers after Arabic letters are Arabic numbers; AL is R.
  Cls strong = sos;
  for (qsizetype i = 0; i < n; ++i) {
    if (t[i] == Cls::L || t[i] == Cls::R || t[i] == Cls::AL)
      strong = t[i];
    else if (t[i] == Cls::EN && strong == Cls::AL)
      t[i] = Cls::AN;
  }
  for (Cls &c : t)
    if (c == Cls::AL) c = Cls::R;
  // W4: one separator between two numbers of a kind joins them.
  for (qsizetype i = 1; i + 1 < n; ++i) {
    if (t[i] == Cls::ES && t[i - 1] == Cls::EN && t[i + 1] == Cls::EN)
      t[i] = Cls::EN;
    else if (t[i] == Cls::CS && t[i - 1] == t[i + 1] && (t[i - 1] == Cls::EN || t[i - 1] == Cls::AN))
      t[i] = t[i - 1];
  }
  // W5: terminators next to European numbers join them.
  for (qsizetype i = 0; i < n;) {
    if (t[i] != Cls::ET) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && t[end] == Cls::ET)
      ++end;
    if ((i > 0 && t[i - 1] == Cls::EN) || (end < n && t[end] == Cls::EN))
      std::fill(t.begin() + i, t.begin() + end, Cls::EN);
    i = end;
  }
  // W6, W7.
  strong = sos;
  for (Cls &c : t) {
    if (c == Cls::ES || c == Cls::ET || c == Cls::CS) c = Cls::ON;
    if (c == Cls::L || c == Cls::R)
      strong = c;
    else if (c == Cls::EN && strong == Cls::L)
      c = Cls::L;
  }
  // N1, N2: neutrals between two of one direction take it (numbers count as
  // right to left), others the paragraph's.
  auto side = [](Cls c) { return c == Cls::L ? Cls::L : Cls::R; };
  for (qsizetype i = 0; i < n;) {
    if (!neutral(t[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && neutral(t[end]))
      ++end;
    const Cls before = i > 0 ? side(t[i - 1]) : sos;
    const Cls after = end < n ? side(t[end]) : sos;
    std::fill(t.begin() + i, t.begin() + end, before == after ? before : sos);
    i = end;
  }
  // I1, I2.
  QList<quint8> levels(n);
  for (qsizetype i = 0; i < n; ++i) {
    int level = para;
    if (para == 0)
      level += t[i] == Cls::R ? 1 : (t[i] == Cls::EN || t[i] == Cls::AN) ? 2 : 0;
    else if (t[i] == Cls::L || t[i] == Cls::EN || t[i] == Cls::AN)
      level += 1;
    levels[i] = static_cast<quint8>(level);
  }
  // L1: blanks at the end of the line take the paragraph's level.
  for (qsizetype i = n - 1; i >= 0; --i) {
    const Cls c = original[i];
    if (c != Cls::WS && c != Cls::S && c != Cls::BN) break;
    levels[i] = static_cast<quint8>(para);
  }
  return levels;
}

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
  faces().clear();
}

} // namespace tarvand::fonts
