#include "templates/layout_device.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <cmath>

namespace tarvand::layout96 {

QPaintDevice *device() {
  // A 1 x 1 image is enough: only its resolution matters to font metrics.
  static QImage image = [] {
    QImage i(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(kDpi / 0.0254));
    i.setDotsPerMeterX(dotsPerMeter);
    i.setDotsPerMeterY(dotsPerMeter);
    return i;
  }();
  return &image;
}

QSizeF textSize(const QFont &font, const QString &text) {
  const QFontMetricsF fm(font, device());
  return {std::ceil(fm.horizontalAdvance(text)), std::ceil(fm.height())};
}

int textWidth(const QFont &font, const QString &text) {
  return static_cast<int>(textSize(font, text).width());
}

int lineHeight(const QFont &font) {
  return static_cast<int>(std::ceil(QFontMetricsF(font, device()).height()));
}

} // namespace tarvand::layout96
