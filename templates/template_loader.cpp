/*
 * Copies a template row's stored values onto the cheque canvas items the designer shows.
 * loadTemplate sets the picture, then, depending on LoadKind, the custom text and perforation, the
 * amount in digits, and the other items' place, size, face and width. It returns the page size as
 * the row stores it. OnDeclineNew also takes the items' texts from the row and skips the custom
 * text, the perforation and some widths and faces. layoutAmount pads the amount with a filler
 * until its box reaches a stored width. LoadContext carries between calls whether the designer
 * came from the chooser and the last amount laid out.
 */
#include "templates/template_loader.h"

#include "templates/cheque_canvas.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"

#include <algorithm>

namespace tarvand::templates {
namespace {

using C = QString;

// Reads the row's x column into the item's left and its y column into its top.
void place(const TemplateRow &row, ChequeCanvas &canvas, ItemId id, const char *x, const char *y) {
  canvas.setLeft(id, row.number(C::fromLatin1(x)));
  canvas.setTop(id, row.number(C::fromLatin1(y)));
}

// Reads the row's size column into the point size and its face column into the face.
void style(const TemplateRow &row, ChequeCanvas &canvas, ItemId id, const char *size, const char *face) {
  canvas.setPointSize(id, row.number(C::fromLatin1(size)));
  canvas.setFace(id, row.text(C::fromLatin1(face)));
}

// The custom text either takes its stored place and style or, for rows whose
// columns still hold another item's values, its default place and text.
void loadCustomText(const TemplateRow &row, ChequeCanvas &canvas, CustomTextGuard guard) {
  const ItemId id = ItemId::CustomText;
  if (customTextUsable(row, guard)) {
    // A usable row keeps the custom text in columns named for other items: text in DarVajh_F, face
    // in Hamel_F_tah, point size in Date_y, width in Date_x.
    canvas.setText(id, row.text(QStringLiteral("DarVajh_F")));
    place(row, canvas, id, "R_B_x", "R_B_y");
    canvas.setFace(id, row.text(QStringLiteral("Hamel_F_tah")));
    canvas.setPointSize(id, row.number(QStringLiteral("Date_y")));
    canvas.setWidth(id, row.number(QStringLiteral("Date_x")));
    return;
  }
  // The width is read before the sample text is set, so the sample's own width cannot change the
  // width the item keeps.
  const int width = canvas.item(id).box.width();
  canvas.setText(id, texts::kCustomTextSample);
  canvas.setWidth(id, width);
  canvas.setLeft(id, 498);
  canvas.setTop(id, 328);
}

// The national ID shows only where the template places it; a template
// without it hides the item and leaves its place as it was.
void loadNationalId(const TemplateRow &row, ChequeCanvas &canvas) {
  const ItemId id = ItemId::NationalId;
  const std::optional<NationalIdLayout> layout = nationalIdLayout(row);
  if (!layout) {
    canvas.setVisible(id, false);
    return;
  }
  // An empty face or missing size keeps what the item had. A stored size below 1, such as 0,
  // becomes 1.
  if (!layout->face.isEmpty()) canvas.setFace(id, layout->face);
  if (layout->pointSize) canvas.setPointSize(id, std::max(1, *layout->pointSize));
  canvas.setLeft(id, layout->left);
  canvas.setTop(id, layout->top);
  if (layout->width) canvas.setWidth(id, *layout->width);
  canvas.setVisible(id, true);
}

} // namespace

void layoutAmount(ChequeCanvas &canvas, const QString &amount, QChar filler, const QString &width,
                  const QString &align, int left) {
  const ItemId id = ItemId::AmountDigits;
  // The filler repeated three times, for example "---" for a dash.
  const QString fillers = QString(filler).repeated(3);
  if (width.isEmpty()) {
    // With no stored width, the text is amount, slash, three fillers, left-justified, and the
    // box's width and left are not touched.
    canvas.setJustify(id, Justify::Left);
    canvas.setText(id, amount + QLatin1Char('/') + fillers);
    return;
  }
  const int size = strictInt(width);
  // An align that is neither RTL nor LTR changes no text or justify. Only the width and left below
  // are set.
  if (align == texts::kRTL) {
    canvas.setJustify(id, Justify::Right);
    QString text = QLatin1Char('/') + amount;
    canvas.setText(id, text);
    // Fillers are added only when the text is narrower than the width, and they stop at the first
    // width past it. With a size of 200, a text 180 wide and fillers 10 wide, the widths run 190,
    // 200, 210, then stop. setWidth below then fixes the box at 200.
    if (canvas.item(id).box.width() < size) {
      do {
        text.prepend(filler);
        canvas.setText(id, text);
      } while (canvas.item(id).box.width() <= size);
    }
  } else if (align == texts::kLTR) {
    canvas.setJustify(id, Justify::Left);
    QString text = amount + QLatin1Char('/') + fillers;
    canvas.setText(id, text);
    if (canvas.item(id).box.width() < size) {
      do {
        text.append(filler);
        canvas.setText(id, text);
      } while (canvas.item(id).box.width() <= size);
    }
  }
  canvas.setWidth(id, size);
  canvas.setLeft(id, left);
}

void layoutAmount(const TemplateRow &row, ChequeCanvas &canvas, const QString &amount, QChar filler) {
  const ItemId id = ItemId::AmountDigits;
  // Face and size are set before the padding, because the text widths it measures depend on them.
  canvas.setFace(id, row.text(QStringLiteral("M_A_F")));
  canvas.setPointSize(id, row.number(QStringLiteral("M_A_x_tah")));
  const QString width = row.text(QStringLiteral("M_A_Size"));
  // Only a fixed width places the box at M_A_x; without one the box stays.
  const int left = width.isEmpty() ? canvas.item(id).box.left() : row.number(QStringLiteral("M_A_x"));
  layoutAmount(canvas, amount, filler, width, row.text(QStringLiteral("M_A_Align")), left);
}

LeafSize loadTemplate(const TemplateRow &row, ChequeCanvas &canvas, LoadKind kind, LoadContext &ctx) {
  const QChar dash(QLatin1Char('-'));
  // The picture first: a picture that does not decode leaves the old one.
  const QImage picture = decodePicture(row.image());
  if (!picture.isNull()) canvas.setPicture(picture, row.image());

  // Declining a new template leaves the custom text and perforation as they are.
  if (kind != LoadKind::OnDeclineNew) {
    loadCustomText(row, canvas,
                   kind == LoadKind::OnShow ? CustomTextGuard::DesignerOpening
                                            : CustomTextGuard::DesignerSwitching);
    const bool perforation = perforationUsable(row);
    if (perforation)
      place(row, canvas, ItemId::Perforation, "R_M_x", "R_M_y");
    else {
      canvas.setLeft(ItemId::Perforation, 150);
      canvas.setTop(ItemId::Perforation, 120);
    }
    if (kind == LoadKind::OnShow)
      canvas.setText(ItemId::Perforation, ctx.fromChooser ? texts::kPerforationSample
                                                          : QLatin1Char('#') + ctx.issueAmount + texts::kRls);
    else if (!ctx.fromChooser)
      canvas.setText(ItemId::Perforation,
                     perforation ? row.text(QStringLiteral("M_A_F_tah")) : texts::kPerforationSwitchDefault);
  }

  const ItemId amount = ItemId::AmountDigits;
  switch (kind) {
  case LoadKind::OnShow:
    if (ctx.fromChooser) {
      layoutAmount(row, canvas, texts::kSampleAmount, dash);
      ctx.lastAmount = texts::kSampleAmount;
    }
    // Size, face and top are set after any sample layout, so the point size from amountFontSize
    // replaces the one the padding was measured with.
    canvas.setPointSize(amount, amountFontSize(row.number(QStringLiteral("M_A_x_tah"))));
    canvas.setFace(amount, row.text(QStringLiteral("M_A_F")));
    canvas.setTop(amount, row.number(QStringLiteral("M_A_y")));
    break;
  case LoadKind::OnSwitch:
    canvas.setPointSize(amount, amountFontSize(row.number(QStringLiteral("M_A_x_tah"))));
    canvas.setFace(amount, row.text(QStringLiteral("M_A_F")));
    place(row, canvas, amount, "M_A_x", "M_A_y");
    if (ctx.fromChooser) {
      canvas.setText(ItemId::Perforation, texts::kPerforationSample);
      layoutAmount(row, canvas, texts::kSampleAmount, dash);
      ctx.lastAmount = texts::kSampleAmount;
      // Cleared so that later switches lay out ctx.lastAmount instead of the sample again.
      ctx.fromChooser = false;
    } else {
      layoutAmount(row, canvas, ctx.lastAmount, dash);
    }
    break;
  case LoadKind::OnDeclineNew:
    // On decline, only the amount's place is taken from the row.
    place(row, canvas, amount, "M_A_x", "M_A_y");
    break;
  }

  const bool decline = kind == LoadKind::OnDeclineNew;
  style(row, canvas, ItemId::AmountWords, "M_H_Size", "M_H_F");
  if (decline) canvas.setText(ItemId::AmountWords, row.text(QStringLiteral("Mablagh")));
  place(row, canvas, ItemId::AmountWords, "M_H_x", "M_H_y");
  canvas.setWidth(ItemId::AmountWords, row.number(QStringLiteral("M_H_W")));

  style(row, canvas, ItemId::DateWords, "On_Date_Size", "On_Date_F");
  if (decline) canvas.setText(ItemId::DateWords, row.text(QStringLiteral("Tarikh")));
  place(row, canvas, ItemId::DateWords, "On_Date_x", "On_Date_y");

  style(row, canvas, ItemId::Payee, "Hame_Size", "Hamel_F");
  if (decline) canvas.setText(ItemId::Payee, row.text(QStringLiteral("Name_hamel")));
  place(row, canvas, ItemId::Payee, "Hamel_x", "Hamel_y");
  // Only declining keeps the payee's width, and likewise the date digits' face below.
  if (!decline) canvas.setWidth(ItemId::Payee, row.number(QStringLiteral("Hamel_W")));

  canvas.setPointSize(ItemId::DateDigits, row.number(QStringLiteral("Date_Adad_Size")));
  if (!decline) canvas.setFace(ItemId::DateDigits, row.text(QStringLiteral("Date_Adade_F")));
  place(row, canvas, ItemId::DateDigits, "Date_Adad_x", "Date_Adad_y");

  place(row, canvas, ItemId::NoEndorsement, "Posht_x", "Posht_y");

  place(row, canvas, ItemId::StrikeThrough, "XXX_x", "XXX_y");
  canvas.setWidth(ItemId::StrikeThrough, row.number(QStringLiteral("XXX_W")));

  if (decline) canvas.setText(ItemId::StubPayee, row.text(QStringLiteral("hamel_tah_txt")));

  loadNationalId(row, canvas);

  // Width and height come back as the row's text, unconverted.
  return {row.text(QStringLiteral("w_page")), row.text(QStringLiteral("h_page"))};
}

} // namespace tarvand::templates
