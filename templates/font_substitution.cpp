#include "templates/font_substitution.h"

#include "platform/app_paths.h"
#include "templates/shaped_text.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QHash>

namespace tarvand::fonts {
namespace {

// An installed face standing in for a named one, and the factor on the
// point size that makes its letters as large as the named face's.
struct Face {
  QString family;
  double scale = 1.0;
};

// Faces that Iranian cheque templates name, each with installed faces of the
// same kind, best first. Nastaliq stays Nastaliq, digit faces stay plain.
const QHash<QString, QList<Face>> &table() {
  static const QHash<QString, QList<Face>> t = {
      // IranNastaliq draws small for its point size: templates give it 16 or
      // 18 points where a Naskh face gets 12. The Nastaliq faces we have draw
      // their letters far taller at the same size (Awami's date in words at
      // 18 points stands 47 pixels high, Noto's 60) and would cover the lines
      // above and below, so they are drawn at the size that matches
      // IranNastaliq's letters, about 31 pixels for that date.
      {QStringLiteral("irannastaliq"),
       {{QStringLiteral("Awami Nastaliq"), 0.65}, {QStringLiteral("Noto Nastaliq Urdu"), 0.52}}},
      {QStringLiteral("iranian sans"), {{QStringLiteral("Noto Sans Arabic")}}},
      {QStringLiteral("zarvel_num"), {{QStringLiteral("Noto Sans Arabic")}, {QStringLiteral("DejaVu Sans")}}},
      {QStringLiteral("tahoma"), {{QStringLiteral("DejaVu Sans")}, {QStringLiteral("Noto Sans Arabic")}}},
      {QStringLiteral("arial"), {{QStringLiteral("DejaVu Sans")}}},
      {QStringLiteral("times new roman"), {{QStringLiteral("DejaVu Serif")}, {QStringLiteral("Noto Serif")}}},
      {QStringLiteral("roya"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("b roya"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("lotus"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("b lotus"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("mitra"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("b mitra"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("badr"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("b badr"), {{QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("nazanin"), {{QStringLiteral("Nazli")}, {QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("b nazanin"), {{QStringLiteral("Nazli")}, {QStringLiteral("Noto Naskh Arabic")}}},
      {QStringLiteral("yekan"), {{QStringLiteral("Noto Sans Arabic")}}},
      {QStringLiteral("b yekan"), {{QStringLiteral("Noto Sans Arabic")}}},
      {QStringLiteral("koodak"), {{QStringLiteral("Homa")}, {QStringLiteral("Noto Sans Arabic")}}},
      {QStringLiteral("b koodak"), {{QStringLiteral("Homa")}, {QStringLiteral("Noto Sans Arabic")}}},
      {QStringLiteral("titr"), {{QStringLiteral("Titr")}, {QStringLiteral("Noto Kufi Arabic")}}},
      {QStringLiteral("b titr"), {{QStringLiteral("Titr")}, {QStringLiteral("Noto Kufi Arabic")}}},
      {QStringLiteral("traffic"), {{QStringLiteral("Noto Kufi Arabic")}}},
      {QStringLiteral("b traffic"), {{QStringLiteral("Noto Kufi Arabic")}}},
  };
  return t;
}

const QStringList kLastResort = {QStringLiteral("Noto Naskh Arabic"), QStringLiteral("DejaVu Sans")};

// hasFamily asks fontconfig to resolve aliases every time, which cost more
// than the rest of a cheque's composition together; the answers only change
// when fonts are added, so they are kept until then.
QHash<QString, bool> &installedCache() {
  static QHash<QString, bool> cache;
  return cache;
}

bool installed(const QString &family) {
  auto &cache = installedCache();
  const auto it = cache.constFind(family);
  if (it != cache.constEnd()) return it.value();
  const bool has = QFontDatabase::hasFamily(family);
  cache.insert(family, has);
  return has;
}

} // namespace

namespace {
Face resolve(const QString &face) {
  if (!face.isEmpty() && installed(face)) return {face};
  for (const Face &f : table().value(face.trimmed().toLower()))
    if (installed(f.family)) return f;
  for (const QString &f : kLastResort)
    if (installed(f)) return {f};
  return {face};
}
} // namespace

QStringList fallbackFaces() {
  // Latin letters, digits and the fillers' signs first, then Arabic letters
  // for a face that has neither.
  static const QStringList chain = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Naskh Arabic")};
  QStringList out;
  for (const QString &f : chain)
    if (installed(f)) out << f;
  return out;
}

QString substitute(const QString &face) {
  return resolve(face).family;
}

double sizeScale(const QString &face) {
  return resolve(face).scale;
}

QFont font(const QString &face, int pointSize, bool bold) {
  const Face drawn = resolve(face);
  QFont f(drawn.family);
  // A point size of 0 or less would make Qt warn and use its default; the
  // cheque rules keep sizes in 1..20 before they get here, odd rows aside.
  const int points = pointSize > 0 ? pointSize : 1;
  if (drawn.scale == 1.0)
    f.setPointSize(points);
  else
    f.setPointSizeF(points * drawn.scale);
  f.setBold(bold);
  f.setKerning(true);
  // Widths are measured at 96 DPI and scaled to the printer; hinting would
  // snap glyphs to the screen's pixel grid and make those widths disagree.
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QStringList loadFolder(const QString &folder) {
  QStringList added;
  const QDir dir(folder);
  for (const QString &file :
       dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc"),
                      QStringLiteral("*.TTF"), QStringLiteral("*.OTF")},
                     QDir::Files)) {
    const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
    if (id >= 0) added << QFontDatabase::applicationFontFamilies(id);
  }
  installedCache().clear();
  ShapedText::clearCache();
  return added;
}

void loadWorkingFolderFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  loadFolder(paths::inWorkingFolder(QStringLiteral("fonts")));
}

QStringList installedFaces() {
  QStringList faces = QFontDatabase::families();
  faces.sort(Qt::CaseInsensitive);
  return faces;
}

} // namespace tarvand::fonts
