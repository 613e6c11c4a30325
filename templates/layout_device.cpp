#include "templates/layout_device.h"

#include "templates/shaped_text.h"

#include <QFont>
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

namespace {
// Advances added up in floating point can land a hair above a whole pixel.
double up(double pixels) {
  return std::ceil(pixels - 1e-6);
}
} // namespace

QSizeF textSize(const QFont &font, const QString &text, Qt::LayoutDirection direction) {
  const fonts::ShapedText shaped(font, text, direction);
  return {up(shaped.width()), std::ceil(shaped.lineHeight())};
}

int textWidth(const QFont &font, const QString &text, Qt::LayoutDirection direction) {
  return static_cast<int>(up(fonts::ShapedText(font, text, direction).width()));
}

int lineHeight(const QFont &font) {
  return static_cast<int>(std::ceil(fonts::ShapedText(font, QString()).lineHeight()));
}

} // namespace tarvand::layout96
