#pragma once

#include "data/database.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

namespace tarvand {
class Dataset;
} // namespace tarvand

namespace tarvand::templates {

// One row of XY, a cheque template, as its columns' text forms plus the
// picture's bytes. The table grew over many versions and several columns
// changed meaning under the same name, so every reader goes through the rules
// below instead of reading columns directly.
// The stored name of the template `typed` names: itself when stored as
// typed, else the first (by name) whose letters fold to the same (both yehs
// and both kafs alike); empty when none does.
QString storedTemplateName(Database &db, const QString &typed);

// The template chooser's statement: every template whose name contains
// `typed`, folded as storedTemplateName folds.
QString templateSearchStatement(Database::Engine engine, const QString &typed);

class TemplateRow final {
public:
  // Re-queries `xy` (the shared template dataset) for `name` with the name as
  // a quoted literal, quotes doubled, and reads its row; a name that differs
  // from a stored one only in its yehs or kafs finds that one (see
  // storedTemplateName). No row: nullopt.
  static std::optional<TemplateRow> fetch(Dataset &xy, const QString &name);
  // The statement fetch() sets on the dataset.
  static QString selectStatement(const QString &name);

  QString text(const QString &column) const { return mValues.value(column.toLower()); }
  void setText(const QString &column, const QString &value) { mValues.insert(column.toLower(), value); }
  QByteArray image() const { return mImage; }
  void setImage(const QByteArray &bytes) { mImage = bytes; }

  // The strict decimal conversion of a position, size or width. An empty or
  // non-numeric value throws Error with the conversion message, which stops
  // whatever load was under way at that column.
  int number(const QString &column) const;

private:
  QHash<QString, QString> mValues; // lower-case column -> text form
  QByteArray mImage;
};

// "'x' is not a valid integer value": the message users have always seen.
int strictInt(const QString &text);

// Which variant of the custom-text guard a reader applies.
enum class CustomTextGuard { Printing, DesignerOpening, DesignerSwitching };
// The custom text's columns once belonged to other items; old rows still hold
// those items' values, recognised by these marks.
bool customTextUsable(const TemplateRow &row, CustomTextGuard variant);
// The same for the perforation amount's columns.
bool perforationUsable(const TemplateRow &row);
// Where a template puts the payee's national ID: CodeMelli_x/_y, and the
// optional width (CodeMelli_W, pixels), face (CodeMelli_F) and size
// (CodeMelli_Size, points). Templates older than the item lack the columns or
// leave them empty; either way the item is not placed.
struct NationalIdLayout {
  int left = 0;
  int top = 0;
  std::optional<int> width;
  QString face; // empty: the item's own
  std::optional<int> pointSize;
};
// nullopt when the template does not place the item; a place, width or size
// that is not a number throws Error like every other column.
std::optional<NationalIdLayout> nationalIdLayout(const TemplateRow &row);

// Size of the amount in digits: anything outside 1..20 is 14.
int amountFontSize(int stored);

enum class PictureKind { None, Bitmap, Png, Jpeg };
// Recognised by the first bytes only; anything else (GIF too) is no picture.
PictureKind pictureKind(const QByteArray &bytes);
// The decoded picture, or a null image for anything unrecognised or broken.
QImage decodePicture(const QByteArray &bytes);

} // namespace tarvand::templates
