#pragma once

#include <QSizeF>
#include <Qt>

class QFont;
class QPaintDevice;
class QString;

namespace tarvand::layout96 {

// Every box of a cheque is measured in 96-DPI pixels on this one paint device,
// whatever the screen's resolution, so that a text has the same width in the
// designer, in a test, in a PDF and on paper.
QPaintDevice *device();
constexpr int kDpi = 96;
// Millimetres per 96-DPI pixel and back (25.4 / 96).
constexpr double kPixelsPerMm = 3.781094527;

// Width and height of one line of `text` in `font`, rounded up to whole pixels:
// the advances HarfBuzz gives (fonts::ShapedText), the widths the text prints
// at. A text of several lines measures its widest line. `direction` is the
// reading order of the item that shows the text; Auto takes the text's own.
QSizeF textSize(const QFont &font, const QString &text,
                Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);
int textWidth(const QFont &font, const QString &text, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);
int lineHeight(const QFont &font);

} // namespace tarvand::layout96
