/*
 * Turns the laid-out cheque canvas and the print options into a PlacedPage: the text objects with
 * their boxes, fonts, colours and visibility, plus the margins that put the leaf on the A4 sheet.
 * placePage reads each item listed in a fixed table and shifts its box by the canvas's picture
 * origin. It then applies the show switches and the negative colours, and gets the margins from
 * pageMargins using the picture's size in millimetres. reachesSheet then checks whether anything
 * visible in that placement lands on the sheet.
 */
#include "printing/page_placement.h"

#include "data/settings.h"
#include "templates/cheque_canvas.h"
#include "templates/layout_device.h"
#include "templates/shaped_text.h"

namespace tarvand::printing {

using templates::ItemId;

PageMargins pageMargins(bool landscape, int position, double leafWidthMm, double leafHeightMm, int up,
                        int left) {
  const double U = up;
  const double L = left;
  if (!landscape) {
    // For an upright sheet, w and h are the space left beside and below the leaf, and the offsets
    // are added on top. For example, a 180 x 80 mm leaf leaves w = 30 and h = 217. Position 3 with
    // up 5 and left 2 then gives left 17, right 15 and top 113.5.
    const double w = 210 - leafWidthMm;
    const double h = 297 - leafHeightMm;
    // Left and right margins by the column, the top by the row.
    switch (position) {
    case 0:
      return {L + w / 2, w / 2, U, 0};
    case 1:
      return {L, w, U, 0};
    case 2:
      return {L + w, 0, U, 0};
    case 3:
      return {L + w / 2, w / 2, U + h / 2, 0};
    case 4:
      return {L, w, U + h / 2, 0};
    case 5:
      return {L + w, 0, U + h / 2, 0};
    case 6:
      return {L + w / 2, w / 2, U + h, 0};
    case 7:
      return {L, w / 2, U + h, 0};
    case 8:
      return {L + w, 0, U + h, 0};
    default:
      return {L, 0, U, 0};
    }
  }
  // For a sideways sheet, the leaf's width runs along the 297 mm side, so a feeds the top margin
  // and b the left. A 180 x 80 mm leaf gives a = 117 and b = 130, and position 0 then puts the
  // left margin at L + 130 and the top at U + 58.5.
  const double a = 297 - leafWidthMm;
  const double b = 210 - leafHeightMm;
  // Sideways feed: the rows of the upright table become the columns.
  switch (position) {
  case 0:
    return {L + b, 0, U + a / 2, a / 2};
  case 1:
    return {L + b, 0, U, a};
  case 2:
    return {L + b, 0, U + a, 0};
  case 3:
    return {L + b / 2, 0, U + a / 2, a / 2};
  case 4:
    return {L + b / 2, 0, U, a / 2};
  case 5:
    return {L + b / 2, 0, U + a, 0};
  case 6:
    return {L, b, U + a / 2, a / 2};
  case 7:
    return {L, b, U, a / 2};
  case 8:
    return {L, b, U + a, 0};
  default:
    return {L, 0, U, 0};
  }
}

// Searches the objects in order. If two objects share a name the first one wins, and an unknown
// name gives null.
const PageObject *PlacedPage::object(const QString &name) const {
  for (const PageObject &o : objects)
    if (o.name == name) return &o;
  return nullptr;
}

namespace {

// Fixed per-object properties that placePage copies onto each PageObject. name is the string that
// PlacedPage::object looks objects up by.
struct MemoSpec {
  const char *name;
  ItemId item;
  bool alignRight;
  bool rightToLeft;
  bool wordWrap;
  bool widthFollowsText;
};

// The fixed properties of the page's objects.
constexpr MemoSpec kMemos[] = {
    {"Memo1", ItemId::DateWords, true, true, true, true},
    {"Memo2", ItemId::AmountWords, true, true, false, false},
    {"Memo3", ItemId::AmountDigits, false, false, true, true},
    {"Memo4", ItemId::Payee, true, true, false, false},
    {"Memo5", ItemId::DateDigits, true, true, true, true},
    {"Memo6", ItemId::NoEndorsement, true, true, true, true},
    {"Memo7", ItemId::Perforation, false, false, true, true},
    {"XXX", ItemId::StrikeThrough, true, true, false, false},
    {"memo_mtn", ItemId::CustomText, true, true, false, true},
    {"memo_CodeMelli", ItemId::NationalId, false, false, false, false},
};

// Items with no switch of their own, such as the payee and the national ID, are never hidden by
// the options. The canvas item's own visibility still applies to them.
bool shownBy(ItemId item, const ChapOptions &o) {
  switch (item) {
  case ItemId::DateWords:
  case ItemId::DateDigits:
    return o.P_Date;
  case ItemId::AmountWords:
  case ItemId::AmountDigits:
    return o.P_mablagh;
  case ItemId::NoEndorsement:
    return o.P_posht;
  case ItemId::StrikeThrough:
    return o.behavale;
  case ItemId::CustomText:
    return o.mtn_Ch;
  case ItemId::Perforation:
    return o.Prph;
  default:
    return true;
  }
}

} // namespace

PlacedPage placePage(const templates::ChequeCanvas &canvas, const ChapOptions &options) {
  PlacedPage page;
  page.picturePixels = canvas.picture().size();
  const QPoint origin = templates::ChequeCanvas::kPictureOrigin;
  // Objects are appended in kMemos order, so the order of the page's objects follows this table.
  for (const MemoSpec &spec : kMemos) {
    const templates::CanvasItem &item = canvas.item(spec.item);
    PageObject o;
    o.name = QString::fromLatin1(spec.name);
    o.text = item.text;
    // Each box is moved so that the picture origin becomes (0, 0), which makes the rect relative
    // to the leaf picture, in canvas pixels.
    o.rect = QRectF(item.box.left() - origin.x(), item.box.top() - origin.y(), item.box.width(),
                    item.box.height());
    o.font = item.font();
    o.colour = item.colour;
    o.alignRight = spec.alignRight;
    o.rightToLeft = spec.rightToLeft;
    o.wordWrap = spec.wordWrap;
    o.widthFollowsText = spec.widthFollowsText;
    o.visible = shownBy(spec.item, options) && item.visible;
    // The amount in words always prints black, whatever colour the template gave it. With Negativ
    // set, the digits print white on a black fill; without it they get a default-constructed,
    // invalid QColor as their fill. The perforation prints white on grey when Negativ_per is set,
    // and black on white otherwise.
    if (spec.item == ItemId::AmountWords) {
      o.colour = Qt::black;
    } else if (spec.item == ItemId::AmountDigits) {
      o.colour = options.Negativ ? QColor(Qt::white) : QColor(Qt::black);
      o.fill = options.Negativ ? QColor(Qt::black) : QColor();
    } else if (spec.item == ItemId::Perforation) {
      o.colour = options.Negativ_per ? QColor(Qt::white) : QColor(Qt::black);
      o.fill = options.Negativ_per ? QColor(128, 128, 128) : QColor(Qt::white);
    }
    // A box that follows its text is as wide as the text prints, to the
    // fraction of a pixel, so that a text aligned right in it still starts
    // at the box's left edge.
    if (o.widthFollowsText)
      o.rect.setWidth(
          fonts::ShapedText(o.font, o.text, o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight).width());
    page.objects.append(o);
  }
  page.landscape = options.TLChap;
  // The picture's pixel size is converted to millimetres with layout96::kPixelsPerMm, and that
  // gives the leaf size that pageMargins places.
  page.margins = pageMargins(
      page.landscape, options.Position, page.picturePixels.width() / layout96::kPixelsPerMm,
      page.picturePixels.height() / layout96::kPixelsPerMm, options.Position_UD, options.Position_LF);
  return page;
}

bool reachesSheet(const PlacedPage &page) {
  const QRectF sheet(QPointF(0, 0), page.sheetMm());
  const QPointF leafCorner(page.margins.left, page.margins.top);
  const double mmPerPixel = 1 / layout96::kPixelsPerMm;
  // The picture is tested first: a picture lying entirely off the sheet fails at once, even if
  // some text would land on the sheet. An empty picture skips this test.
  if (!page.picturePixels.isEmpty() &&
      !sheet.intersects(QRectF(leafCorner, QSizeF(page.picturePixels) * mmPerPixel)))
    return false;
  for (const PageObject &o : page.objects) {
    // Hidden objects and objects with empty text are ignored. The first visible text box that
    // intersects the sheet is enough to pass, and with no such box the result is false.
    if (!o.visible || o.text.isEmpty()) continue;
    const QRectF box(leafCorner + o.rect.topLeft() * mmPerPixel, o.rect.size() * mmPerPixel);
    if (sheet.intersects(box)) return true;
  }
  return false;
}

} // namespace tarvand::printing
