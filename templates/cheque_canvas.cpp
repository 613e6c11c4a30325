/*
 * Holds the cheque's eleven printable items and its leaf picture as a QObject model.
 * resetToDefaults fills every item from a fixed table and measures each box with
 * layout96::textSize. The text and font setters re-measure through autoSize, which keeps the
 * anchored edge; the position, colour and visibility setters change only their field. Every setter
 * ends by emitting changed(), so views refresh after each single call. itemOfCode and
 * styleableItems map the style controls' codes onto items.
 */
#include "templates/cheque_canvas.h"

#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/template_texts.h"

namespace tarvand::templates {

// Built through fonts::font from the stored face, point size and bold flag.
QFont CanvasItem::font() const {
  return fonts::font(face, pointSize, bold);
}

// The changed() emitted by resetToDefaults here reaches no view, since nothing can be connected
// yet.
ChequeCanvas::ChequeCanvas(QObject *parent) : QObject(parent) {
  resetToDefaults();
}

// Codes 2, 8, 9 and any others give nullopt. StrikeThrough and StubPayee have code 0 and no case
// here.
std::optional<ItemId> ChequeCanvas::itemOfCode(int code) {
  switch (code) {
  case 1:
    return ItemId::NoEndorsement;
  case 3:
    return ItemId::AmountWords;
  case 4:
    return ItemId::DateWords;
  case 5:
    return ItemId::AmountDigits;
  case 6:
    return ItemId::Payee;
  case 7:
    return ItemId::DateDigits;
  case 10:
    return ItemId::Perforation;
  case 11:
    return ItemId::CustomText;
  case 12:
    return ItemId::NationalId;
  default:
    return std::nullopt;
  }
}

// These are the same nine items that itemOfCode maps; StrikeThrough and StubPayee are left out.
std::array<ItemId, 9> ChequeCanvas::styleableItems() {
  return {ItemId::NoEndorsement, ItemId::AmountWords, ItemId::DateWords,  ItemId::AmountDigits, ItemId::Payee,
          ItemId::DateDigits,    ItemId::Perforation, ItemId::CustomText, ItemId::NationalId};
}

// Every enumerator has a case; the final return is reached only for a value outside the enum.
QString itemName(ItemId id) {
  switch (id) {
  case ItemId::AmountDigits:
    return texts::kNameAmountDigits;
  case ItemId::AmountWords:
    return texts::kNameAmountWords;
  case ItemId::DateWords:
    return texts::kNameDateWords;
  case ItemId::DateDigits:
    return texts::kNameDateDigits;
  case ItemId::Payee:
    return texts::kNamePayee;
  case ItemId::NoEndorsement:
    return texts::kNameNoEndorsement;
  case ItemId::StrikeThrough:
    return texts::kNameStrikeThrough;
  case ItemId::Perforation:
    return texts::kNamePerforation;
  case ItemId::CustomText:
    return texts::kNameCustomText;
  case ItemId::StubPayee:
    return texts::kNameStubPayee;
  case ItemId::NationalId:
    return texts::kNameNationalId;
  }
  return {};
}

void ChequeCanvas::resetToDefaults() {
  const QString star(QLatin1Char('*'));
  // Each item starts at `at` with a zero size; the loop below measures it. Fields that make() does
  // not take keep CanvasItem's defaults unless they are set afterwards.
  auto make = [](const char *label, int code, const QString &text, const QString &face, int size, bool bold,
                 bool rtl, QPoint at) {
    CanvasItem i;
    i.label = QString::fromLatin1(label);
    i.code = code;
    i.text = text;
    i.face = face;
    i.pointSize = size;
    i.bold = bold;
    i.rightToLeft = rtl;
    i.box = QRect(at, QSize(0, 0));
    return i;
  };
  const QString roya = QStringLiteral("Roya");
  const QString times = QStringLiteral("Times New Roman");
  mItems[index(ItemId::NoEndorsement)] =
      make("sLabel7", 1, texts::kNoEndorsement, texts::kIranNastaliq, 16, true, true, {377, 332});
  mItems[index(ItemId::NoEndorsement)].colour = QColor(0, 128, 192);
  mItems[index(ItemId::NoEndorsement)].justify = Justify::Right;
  // The sample is padded with 43 asterisks; the measured width is replaced by 444 below.
  mItems[index(ItemId::AmountWords)] = make("sLabel11", 3, texts::kAmountWordsSample + star.repeated(43),
                                            texts::kZarvelNum, 12, true, true, {203, 221});
  mItems[index(ItemId::DateWords)] =
      make("sLabel12", 4, texts::kDateWordsSample, texts::kIranNastaliq, 18, false, true, {358, 178});
  mItems[index(ItemId::AmountDigits)] =
      make("sLabel13", 5, texts::kAmountDigitsSample, texts::kZarvelNum, 12, true, false, {364, 112});
  mItems[index(ItemId::Payee)] = make("sLabel15", 6, texts::kPayeeSample + star.repeated(46),
                                      texts::kZarvelNum, 12, true, true, {129, 262});
  mItems[index(ItemId::DateDigits)] =
      make("sLabel16", 7, texts::kDateDigitsSample, texts::kTahoma, 9, false, false, {390, 158});
  mItems[index(ItemId::Perforation)] =
      make("slPerferaj", 10, texts::kPerforationSample, times, 16, true, false, {390, 373});
  // The perforation is drawn white on an opaque gray background.
  mItems[index(ItemId::Perforation)].colour = Qt::white;
  mItems[index(ItemId::Perforation)].background = Qt::gray;
  mItems[index(ItemId::Perforation)].opaque = true;
  mItems[index(ItemId::CustomText)] =
      make("SlbDelkhah", 11, texts::kCustomTextSample, texts::kZarvelNum, 12, true, true, {352, 312});
  // Code 0, so no style control selects this item.
  mItems[index(ItemId::StrikeThrough)] =
      make("sLabel24", 0, star.repeated(13), texts::kZarvelNum, 12, true, true, {359, 291});
  mItems[index(ItemId::StubPayee)] =
      make("sLabel18", 0, texts::kStubPayeeSample, roya, 8, true, true, {638, 422});
  mItems[index(ItemId::StubPayee)].visible = false;
  // Figures like the amount's; left to right, so it keeps its left edge.
  mItems[index(ItemId::NationalId)] =
      make("slCodeMelli", 12, texts::kNationalIdSample, texts::kZarvelNum, 12, true, false, {129, 180});
  mItems[index(ItemId::NationalId)].visible = false;
  // Measures every item at 96 DPI; the size is truncated to int, for example 120.7 wide becomes
  // 120.
  for (ItemId id : kAllItems) {
    CanvasItem &i = mItems[index(id)];
    const QSizeF s = layout96::textSize(i.font(), i.text, i.direction());
    i.box.setSize(QSize(static_cast<int>(s.width()), static_cast<int>(s.height())));
  }
  // These fixed widths come after the measuring loop, which would otherwise overwrite them.
  mItems[index(ItemId::AmountWords)].box.setWidth(444);
  mItems[index(ItemId::Payee)].box.setWidth(558);
  mItems[index(ItemId::StrikeThrough)].box.setWidth(117);
  // A single changed() for the whole reset.
  emitChanged();
}

void ChequeCanvas::autoSize(ItemId id) {
  CanvasItem &i = mItems[index(id)];
  const QSizeF s = layout96::textSize(i.font(), i.text, i.direction());
  const int right = i.box.left() + i.box.width();
  const int width = static_cast<int>(s.width());
  // If a right-anchored box has left 100 and width 50, its right edge is 150; a new width of 80
  // moves left to 70. Otherwise left stays at 100. Height is always the measured one.
  const int left = i.anchoredRight() ? right - width : i.box.left();
  i.box = QRect(left, i.box.top(), width, static_cast<int>(s.height()));
}

// Text, face, size and bold changes re-measure, discarding any width set earlier by setWidth.
void ChequeCanvas::setText(ItemId id, const QString &text) {
  mItems[index(id)].text = text;
  autoSize(id);
  emitChanged();
}

void ChequeCanvas::setFace(ItemId id, const QString &face) {
  mItems[index(id)].face = face;
  autoSize(id);
  emitChanged();
}

void ChequeCanvas::setPointSize(ItemId id, int points) {
  mItems[index(id)].pointSize = points;
  autoSize(id);
  emitChanged();
}

void ChequeCanvas::setBold(ItemId id, bool bold) {
  mItems[index(id)].bold = bold;
  autoSize(id);
  emitChanged();
}

void ChequeCanvas::setColour(ItemId id, const QColor &colour) {
  mItems[index(id)].colour = colour;
  emitChanged();
}

void ChequeCanvas::setBackground(ItemId id, const QColor &background, bool opaque) {
  mItems[index(id)].background = background;
  mItems[index(id)].opaque = opaque;
  emitChanged();
}

// Only the field changes; the box is not moved, but the next autoSize uses the new anchored edge.
void ChequeCanvas::setJustify(ItemId id, Justify justify) {
  mItems[index(id)].justify = justify;
  emitChanged();
}

void ChequeCanvas::setLeft(ItemId id, int left) {
  mItems[index(id)].box.moveLeft(left);
  emitChanged();
}

void ChequeCanvas::setTop(ItemId id, int top) {
  mItems[index(id)].box.moveTop(top);
  emitChanged();
}

// The left edge stays, so a right-anchored item's right edge moves.
void ChequeCanvas::setWidth(ItemId id, int width) {
  mItems[index(id)].box.setWidth(width);
  emitChanged();
}

// The box is replaced as given, with no measuring.
void ChequeCanvas::setGeometry(ItemId id, const QRect &box) {
  mItems[index(id)].box = box;
  emitChanged();
}

void ChequeCanvas::setVisible(ItemId id, bool visible) {
  mItems[index(id)].visible = visible;
  emitChanged();
}

// The image and bytes are stored as given; nothing checks that they match.
void ChequeCanvas::setPicture(const QImage &picture, const QByteArray &bytes) {
  mPicture = picture;
  mPictureBytes = bytes;
  emitChanged();
}

} // namespace tarvand::templates
