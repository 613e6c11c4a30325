/*
 * Writes cheque template rows of table XY from the designer's canvas or from an imported package.
 * Each public operation first points the shared dataset at the template's row through
 * TemplateRow's statement: the update goes through fetch, the inserts set the statement directly.
 * It then edits or appends, sets columns through the small helpers, and ends with post and
 * refresh. writeLayout holds the columns the designer's update and insert share. The update adds
 * the custom text and perforation, the designer insert adds the picture and sample texts, and the
 * package insert copies only packageColumns.
 */
#include "templates/template_writer.h"

#include "core/error.h"
#include "data/dataset.h"
#include "templates/cheque_canvas.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"

namespace tarvand::templates {
namespace {

// Both helpers only turn the Latin-1 column name into a QString and differ in the value's type.
// Coordinates and a few sizes go in as ints; the other sizes, widths and faces go in as text.
void setInt(Dataset &xy, const char *column, int value) {
  xy.setField(QString::fromLatin1(column), value);
}
void setText(Dataset &xy, const char *column, const QString &value) {
  xy.setField(QString::fromLatin1(column), value);
}

// Writes the box's top-left corner as two int columns.
void setPlace(Dataset &xy, const ChequeCanvas &canvas, ItemId id, const char *x, const char *y) {
  setInt(xy, x, canvas.item(id).box.left());
  setInt(xy, y, canvas.item(id).box.top());
}

QString alignOf(const ChequeCanvas &canvas) {
  // The return after the switch is reached only by a value outside the three Justify cases.
  switch (canvas.item(ItemId::AmountDigits).justify) {
  case Justify::Right:
    return texts::kRTL;
  case Justify::Left:
    return texts::kLTR;
  case Justify::Center:
    return texts::kCenter;
  }
  return texts::kLTR;
}

// The national ID's place, or none (NULL) when the item is hidden, so that
// printing leaves the leaf's box empty. A database the upgrade has not reached
// yet has no such columns and keeps no place.
void writeNationalId(Dataset &xy, const ChequeCanvas &canvas) {
  // Without CodeMelli_x none of the CodeMelli columns is set, so a table lacking them is left as
  // it is.
  if (!xy.hasField(QStringLiteral("CodeMelli_x"))) return;
  const CanvasItem &item = canvas.item(ItemId::NationalId);
  if (!item.visible) {
    // Only the two coordinates become NULL; width, face and size keep whatever they held.
    xy.setField(QStringLiteral("CodeMelli_x"), QVariant());
    xy.setField(QStringLiteral("CodeMelli_y"), QVariant());
    return;
  }
  setInt(xy, "CodeMelli_x", item.box.left());
  setInt(xy, "CodeMelli_y", item.box.top());
  setText(xy, "CodeMelli_W", QString::number(item.box.width()));
  setText(xy, "CodeMelli_F", item.face);
  setText(xy, "CodeMelli_Size", QString::number(item.pointSize));
}

// What both the designer's update and its insert write.
void writeLayout(Dataset &xy, const QString &name, const ChequeCanvas &canvas, const LeafSize &leaf) {
  // Name_Bank is written with the name as passed, on an update too.
  setText(xy, "Name_Bank", name);
  setText(xy, "w_page", leaf.width);
  setText(xy, "h_page", leaf.height);
  setPlace(xy, canvas, ItemId::AmountDigits, "M_A_x", "M_A_y");
  setPlace(xy, canvas, ItemId::AmountWords, "M_H_x", "M_H_y");
  setPlace(xy, canvas, ItemId::DateWords, "On_Date_x", "On_Date_y");
  setPlace(xy, canvas, ItemId::DateDigits, "Date_Adad_x", "Date_Adad_y");
  setPlace(xy, canvas, ItemId::Payee, "Hamel_x", "Hamel_y");
  setPlace(xy, canvas, ItemId::NoEndorsement, "Posht_x", "Posht_y");
  setPlace(xy, canvas, ItemId::StrikeThrough, "XXX_x", "XXX_y");
  setText(xy, "M_A_F", canvas.item(ItemId::AmountDigits).face);
  setText(xy, "M_H_F", canvas.item(ItemId::AmountWords).face);
  setText(xy, "On_Date_F", canvas.item(ItemId::DateWords).face);
  setText(xy, "Date_Adade_F", canvas.item(ItemId::DateDigits).face);
  setText(xy, "Hamel_F", canvas.item(ItemId::Payee).face);
  setText(xy, "Posht_F", canvas.item(ItemId::NoEndorsement).face);
  setText(xy, "M_H_Size", QString::number(canvas.item(ItemId::AmountWords).pointSize));
  setText(xy, "On_Date_Size", QString::number(canvas.item(ItemId::DateWords).pointSize));
  setText(xy, "Hame_Size", QString::number(canvas.item(ItemId::Payee).pointSize));
  setText(xy, "Date_Adad_Size", QString::number(canvas.item(ItemId::DateDigits).pointSize));
  // Several columns keep names from other meanings: M_A_x_tah holds the amount's point size and
  // M_A_Size its box width, both as ints. The other items' sizes and widths are written as text.
  setInt(xy, "M_A_x_tah", canvas.item(ItemId::AmountDigits).pointSize);
  setText(xy, "M_H_W", QString::number(canvas.item(ItemId::AmountWords).box.width()));
  setText(xy, "XXX_W", QString::number(canvas.item(ItemId::StrikeThrough).box.width()));
  setText(xy, "Hamel_W", QString::number(canvas.item(ItemId::Payee).box.width()));
  setInt(xy, "M_A_Size", canvas.item(ItemId::AmountDigits).box.width());
  setText(xy, "M_A_Align", alignOf(canvas));
  setPlace(xy, canvas, ItemId::StubPayee, "Hamel_x_tah", "Hamel_y_tah");
  writeNationalId(xy, canvas);
}

} // namespace

bool updateFromDesigner(Dataset &xy, const QString &name, const ChequeCanvas &canvas, const LeafSize &leaf) {
  // fetch may land on a stored name that differs in its yehs or kafs. writeLayout then sets
  // Name_Bank to the name as passed, so saving renames that row to the typed spelling. When there
  // is no row, nothing is edited.
  if (!TemplateRow::fetch(xy, name)) return false;
  xy.edit();
  writeLayout(xy, name, canvas, leaf);
  const CanvasItem &custom = canvas.item(ItemId::CustomText);
  // The custom text goes into the columns customTextUsable reads, so these saved values are the
  // ones its guard marks are compared with on the next read.
  setInt(xy, "R_B_x", custom.box.left());
  setInt(xy, "R_B_y", custom.box.top());
  setText(xy, "Hamel_F_tah", custom.face);
  setInt(xy, "Date_y", custom.pointSize);
  setInt(xy, "Date_x", custom.box.width());
  setPlace(xy, canvas, ItemId::Perforation, "R_M_x", "R_M_y");
  xy.post();
  xy.refresh();
  return true;
}

void insertFromDesigner(Dataset &xy, const QString &name, const ChequeCanvas &canvas, const LeafSize &leaf) {
  // The insert goes through the same selection, so the dataset is the
  // template's own and shows the new row after the refresh.
  xy.close();
  xy.setSql(TemplateRow::selectStatement(name));
  xy.setParams({});
  xy.open();
  xy.append();
  writeLayout(xy, name, canvas, leaf);
  // Only inserts write the picture and the sample texts; an update leaves them as stored.
  xy.setField(QStringLiteral("Image"), canvas.pictureBytes());
  setText(xy, "Tarikh", canvas.item(ItemId::DateWords).text);
  setText(xy, "Mablagh", canvas.item(ItemId::AmountWords).text);
  setText(xy, "Name_hamel", canvas.item(ItemId::Payee).text);
  setText(xy, "M_A_tah_txt", canvas.item(ItemId::AmountDigits).text);
  setText(xy, "hamel_tah_txt", canvas.item(ItemId::StubPayee).text);
  xy.post();
  xy.refresh();
}

QStringList packageColumns() {
  // Left out are the custom text's and perforation's columns, the CodeMelli columns, M_A_Align,
  // M_A_Size and hamel_tah_txt, so a package insert leaves them empty.
  return {QStringLiteral("On_Date_x"),    QStringLiteral("On_Date_y"),      QStringLiteral("On_Date_Size"),
          QStringLiteral("Posht_x"),      QStringLiteral("Posht_y"),        QStringLiteral("M_H_x"),
          QStringLiteral("M_H_W"),        QStringLiteral("M_H_Size"),       QStringLiteral("M_H_y"),
          QStringLiteral("M_A_x"),        QStringLiteral("M_A_y"),          QStringLiteral("M_A_x_tah"),
          QStringLiteral("Hamel_x"),      QStringLiteral("Hame_Size"),      QStringLiteral("Hamel_y"),
          QStringLiteral("Hamel_x_tah"),  QStringLiteral("Hamel_y_tah"),    QStringLiteral("Date_Adad_x"),
          QStringLiteral("Date_Adad_y"),  QStringLiteral("Date_Adad_Size"), QStringLiteral("Name_Bank"),
          QStringLiteral("Tarikh"),       QStringLiteral("Mablagh"),        QStringLiteral("Name_hamel"),
          QStringLiteral("On_Date_F"),    QStringLiteral("Hamel_W"),        QStringLiteral("Posht_F"),
          QStringLiteral("M_H_F"),        QStringLiteral("M_A_F"),          QStringLiteral("Hamel_F"),
          QStringLiteral("Date_Adade_F"), QStringLiteral("h_page"),         QStringLiteral("w_page"),
          QStringLiteral("M_A_tah_txt"),  QStringLiteral("XXX_x"),          QStringLiteral("XXX_y"),
          QStringLiteral("XXX_W"),        QStringLiteral("Image")};
}

void insertFromPackage(Dataset &xy, const QHash<QString, QVariant> &values) {
  // A package without Name_Bank selects by an empty name and leaves Name_Bank unset.
  const QString name = values.value(QStringLiteral("Name_Bank")).toString();
  xy.close();
  xy.setSql(TemplateRow::selectStatement(name));
  xy.setParams({});
  xy.open();
  xy.append();
  for (const QString &column : packageColumns()) {
    // Columns the package lacks are skipped and stay empty. Image goes in as bytes and every other
    // value as text, so a number 120 is written as the text 120.
    if (!values.contains(column)) continue;
    const QVariant v = values.value(column);
    xy.setField(column,
                column == QLatin1String("Image") ? QVariant(v.toByteArray()) : QVariant(v.toString()));
  }
  xy.post();
  xy.refresh();
}

} // namespace tarvand::templates
