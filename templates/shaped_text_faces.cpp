// Opening the faces cheque texts are shaped in: each face as Qt resolved it,
// with HarfBuzz reading the same tables, Nastaliq faces given the Persian
// letters, and the chain of fallback faces for characters a face lacks.
#include "templates/shaped_text_faces.h"

#include "templates/font_substitution.h"

#include <QRawFont>

#include <hb.h>

#include <algorithm>
#include <unordered_map>

namespace tarvand::fonts {

namespace {

bool nastaliq(const QString &family) {
  return family.contains(QLatin1String("nastaliq"), Qt::CaseInsensitive) ||
         family.contains(QLatin1String("nastaleeq"), Qt::CaseInsensitive);
}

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

} // namespace

FaceChain chainOf(const QFont &font) {
  FaceChain chain{faceOf(font.family(), font)};
  for (const QString &family : fallbackFaces())
    if (family.compare(font.family(), Qt::CaseInsensitive) != 0) chain << faceOf(family, font);
  return chain;
}

void clearFaces() {
  faces().clear();
}

} // namespace tarvand::fonts
