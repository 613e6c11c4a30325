/*
 * Reads cheque template rows of table XY and interprets their columns. TemplateRow::fetch points
 * the shared dataset at one name through selectStatement. When the name is stored with other yeh
 * or kaf letters, it retries with storedTemplateName's result. It then copies each column into a
 * row keyed by lower-case name, with Image kept as bytes. The free functions read such a row:
 * strictInt converts column text or throws Error, the guard checks reject columns still holding
 * old items' values, and decodePicture keeps its last decoded image in static state shared by all
 * callers.
 */
#include "templates/template_row.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "templates/template_texts.h"
#include "text/letter_fold.h"

#include <QSqlQuery>

namespace tarvand::templates {

// Doubling each quote keeps the name one SQL literal: O'Hara gives Name_bank = 'O''Hara'. The name
// travels inside the text, so the dataset's parameters are cleared wherever this statement is set.
QString TemplateRow::selectStatement(const QString &name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return texts::kSelectByName + QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The column and the bound parameter are folded alike. Rows arrive sorted by name, so an exact
// match anywhere wins; otherwise the first sorted match is returned. With no row, first stays
// empty.
QString storedTemplateName(Database &db, const QString &typed) {
  QSqlQuery q = db.query(QStringLiteral("SELECT Name_Bank FROM XY WHERE %1 = ? ORDER BY Name_Bank")
                             .arg(text::foldedSql(QStringLiteral("Name_Bank"))),
                         {text::foldLetters(typed)});
  QString first;
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (name == typed) return name;
    if (first.isEmpty()) first = name;
  }
  return first;
}

QString templateSearchStatement(Database::Engine engine, const QString &typed) {
  // The typed text is a quoted literal with its quotes doubled. Both sides
  // are folded, so «آزمایشی» typed on a Persian keyboard finds «آزمايشي».
  QString pattern = QLatin1Char('%') + text::foldLetters(typed) + QLatin1Char('%');
  pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
  // The server reads a backslash in a LIKE pattern as an escape, SQLite as
  // a letter: doubled there, a typed backslash stays a backslash.
  if (engine == Database::Engine::PostgreSQL) pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  return texts::kSelectLike.arg(text::foldedSql(QStringLiteral("Name_Bank"))) + QStringLiteral(" '") +
         pattern + QLatin1Char('\'');
}

std::optional<TemplateRow> TemplateRow::fetch(Dataset &xy, const QString &name) {
  // The dataset is closed before the new SQL goes in, and it gets no parameters, since
  // selectStatement carries the name as a literal.
  const auto select = [&xy](const QString &stored) {
    xy.close();
    xy.setSql(selectStatement(stored));
    xy.setParams({});
    xy.open();
  };
  select(name);
  if (xy.isEmpty()) {
    // The name as typed on the other keyboard: the template stored with the
    // other yeh or kaf is the one meant.
    const QString stored = storedTemplateName(xy.database(), name);
    // Also stop when the fold finds the same name: its row has just come back empty, so a second
    // query could not find it.
    if (stored.isEmpty() || stored == name) return std::nullopt;
    select(stored);
    if (xy.isEmpty()) return std::nullopt;
  }
  TemplateRow row;
  // Image is matched whatever its case and kept as bytes. Every other column goes through setText,
  // which lower-cases the key, so text() finds it under any case.
  for (const QString &column : xy.fieldNames()) {
    if (column.compare(QLatin1String("Image"), Qt::CaseInsensitive) == 0)
      row.mImage = xy.fieldValue(column).toByteArray();
    else
      row.setText(column, xy.field(column));
  }
  return row;
}

int strictInt(const QString &text) {
  bool ok = false;
  // Base 10: '12' gives 12, while empty text, '12px' or a value beyond int's range fail and throw
  // with the input quoted. A column the row lacks reads as empty and throws the same way.
  const int value = text.toInt(&ok, 10);
  if (!ok) throw Error(tarvand::texts::kNotAnInteger.arg(quotedInput(text)));
  return value;
}

int TemplateRow::number(const QString &column) const {
  return strictInt(text(column));
}

bool customTextUsable(const TemplateRow &row, CustomTextGuard variant) {
  // Any one mark rejects the row. Date_x is also rejected at 0, and an empty Hamel_F_tah rejects
  // it under every variant. Only the variant then looks at DarVajh_F.
  if (row.text(QStringLiteral("R_B_x")) == texts::kGuardRBx) return false;
  if (row.text(QStringLiteral("R_B_y")) == texts::kGuardRBy) return false;
  const QString dateX = row.text(QStringLiteral("Date_x"));
  if (dateX == QLatin1String("0") || dateX == texts::kGuardDatex) return false;
  if (row.text(QStringLiteral("Hamel_F_tah")).isEmpty()) return false;
  if (row.text(QStringLiteral("Date_y")) == texts::kGuardDatey) return false;
  const QString shown = row.text(QStringLiteral("DarVajh_F"));
  switch (variant) {
  case CustomTextGuard::Printing:
    return true;
  case CustomTextGuard::DesignerOpening:
    return shown != texts::kIranNastaliq;
  case CustomTextGuard::DesignerSwitching:
    return !shown.isEmpty();
  }
  return true;
}

bool perforationUsable(const TemplateRow &row) {
  const QString x = row.text(QStringLiteral("R_M_x"));
  const QString y = row.text(QStringLiteral("R_M_y"));
  const QString shown = row.text(QStringLiteral("M_A_F_tah"));
  // Only all three empty means no perforation. A coordinate of 0 or its mark rejects the row, but
  // one empty coordinate alone does not.
  if (x.isEmpty() && y.isEmpty() && shown.isEmpty()) return false;
  if (x == QLatin1String("0") || x == texts::kGuardRMx) return false;
  if (y == QLatin1String("0") || y == texts::kGuardRBy) return false;
  return true;
}

std::optional<NationalIdLayout> nationalIdLayout(const TemplateRow &row) {
  // Values are trimmed first, so ' 40 ' converts. Width and size stay unset only when empty;
  // malformed text throws.
  const QString x = row.text(QStringLiteral("CodeMelli_x")).trimmed();
  const QString y = row.text(QStringLiteral("CodeMelli_y")).trimmed();
  if (x.isEmpty() || y.isEmpty()) return std::nullopt;
  NationalIdLayout l;
  l.left = strictInt(x);
  l.top = strictInt(y);
  const QString width = row.text(QStringLiteral("CodeMelli_W")).trimmed();
  if (!width.isEmpty()) l.width = strictInt(width);
  const QString size = row.text(QStringLiteral("CodeMelli_Size")).trimmed();
  if (!size.isEmpty()) l.pointSize = strictInt(size);
  l.face = row.text(QStringLiteral("CodeMelli_F")).trimmed();
  return l;
}

int amountFontSize(int stored) {
  // For example, 0 and 21 give 14, while 1 and 20 stay as they are.
  return (stored > 20 || stored < 1) ? 14 : stored;
}

PictureKind pictureKind(const QByteArray &bytes) {
  static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
  if (bytes.startsWith("BM")) return PictureKind::Bitmap;
  if (bytes.startsWith(png)) return PictureKind::Png;
  // The size check guards the indexing. The startsWith tests are false on shorter input, so empty
  // bytes give None.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8)
    return PictureKind::Jpeg;
  return PictureKind::None;
}

QImage decodePicture(const QByteArray &bytes) {
  const char *format = nullptr;
  switch (pictureKind(bytes)) {
  case PictureKind::None:
    return {};
  case PictureKind::Bitmap:
    format = "BMP";
    break;
  case PictureKind::Png:
    format = "PNG";
    break;
  case PictureKind::Jpeg:
    format = "JPG";
    break;
  }
  // Every cheque of a template decodes the same leaf; the last one decoded is
  // kept (a QImage shares its pixels), so a batch decodes it once.
  static QByteArray lastBytes;
  static QImage lastImage;
  // The whole content is compared. A failed decode returns before the cache is touched, so the
  // previous picture stays cached.
  if (bytes == lastBytes) return lastImage;
  QImage image;
  if (!image.loadFromData(bytes, format)) return {};
  lastBytes = bytes;
  lastImage = image;
  return image;
}

} // namespace tarvand::templates
