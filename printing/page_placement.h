#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

namespace tarvand {
struct ChapOptions;
namespace templates {
class ChequeCanvas;
}
} // namespace tarvand

namespace tarvand::printing {

// The four margins of the page on the A4 sheet, in millimetres. They may be
// negative when the leaf is larger than the sheet.
struct PageMargins {
  double left = 0;
  double right = 0;
  double top = 0;
  double bottom = 0;
  bool operator==(const PageMargins &) const = default;
};

// Where the page goes on the sheet for a feed position 0..8 (the choices
// "بالا وسط " to "پايين راست"), upright or sideways, for a leaf of
// `leafWidthMm` x `leafHeightMm` and the offsets `up` (from the top) and
// `left` in whole millimetres. Any other position puts the leaf at the
// sheet's top-left corner, moved by the offsets.
PageMargins pageMargins(bool landscape, int position, double leafWidthMm, double leafHeightMm, int up,
                        int left);

// One text box of the printed page, in 1/96 inch relative to the leaf's
// top-left corner.
struct PageObject {
  QString name; // Memo1 ... Memo7, XXX, memo_mtn
  QString text;
  QRectF rect;
  QFont font;
  QColor colour = Qt::black;
  QColor fill; // invalid: no fill
  bool alignRight = true;
  bool rightToLeft = true;
  bool wordWrap = false;
  bool widthFollowsText = false;
  bool visible = true;
};

struct PlacedPage {
  bool landscape = false;
  PageMargins margins;
  QSize picturePixels; // the leaf on the canvas, 96 per inch
  QList<PageObject> objects;

  const PageObject *object(const QString &name) const;
  // The sheet: A4, turned sideways when landscape; millimetres.
  QSizeF sheetMm() const { return landscape ? QSizeF(297, 210) : QSizeF(210, 297); }
};

// The page of a composed canvas: which objects print under the options, their
// places (canvas position minus the picture's origin), fonts and fills, the
// orientation and the margins. Computed without painting.
PlacedPage placePage(const templates::ChequeCanvas &canvas, const ChapOptions &options);

// Whether the page prints anything on its sheet: the leaf (when it has a
// picture) and at least one visible text box meet the sheet. Offsets can push
// the leaf wholly off it, which would print a blank page.
bool reachesSheet(const PlacedPage &page);

} // namespace tarvand::printing
