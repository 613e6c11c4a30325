#include "templates/designer_canvas_widget.h"

#include "templates/layout_device.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvand::templates {

DesignerCanvasWidget::DesignerCanvasWidget(const ChequeCanvas &canvas, QWidget *parent)
    : QWidget(parent), mCanvas(canvas) {
  // Designer coordinates run from the left whatever the screen's direction.
  setLayoutDirection(Qt::LeftToRight);
  setMouseTracking(true);
  setAutoFillBackground(true);
  connect(&canvas, &ChequeCanvas::changed, this, qOverload<>(&QWidget::update));
}

void DesignerCanvasWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (!mCanvas.picture().isNull()) p.drawImage(ChequeCanvas::kPictureOrigin, mCanvas.picture());
}

void DesignerCanvasWidget::mouseMoveEvent(QMouseEvent *e) {
  const QPoint at = e->position().toPoint() - ChequeCanvas::kPictureOrigin;
  const QRect picture(QPoint(0, 0), mCanvas.picture().size());
  if (picture.contains(at)) emit hovered(at);
  QWidget::mouseMoveEvent(e);
}

ItemLabelWidget::ItemLabelWidget(const ChequeCanvas &canvas, ItemId id, QWidget *parent)
    : QWidget(parent), mCanvas(canvas), mId(id) {
  setObjectName(canvas.item(id).label);
  sync();
}

void ItemLabelWidget::sync() {
  const CanvasItem &i = mCanvas.item(mId);
  setGeometry(i.box.x(), i.box.y(), std::max(0, i.box.width()), std::max(0, i.box.height()));
  if (!i.visible) hide();
  update();
}

void ItemLabelWidget::paintEvent(QPaintEvent *) {
  const CanvasItem &i = mCanvas.item(mId);
  QPainter p(this);
  if (i.opaque) p.fillRect(rect(), i.background);
  // Screen fonts at 96 DPI whatever the monitor, so a label is as wide as
  // the box the template stores.
  // The size is kept fractional: a substitute face may be drawn at a scaled
  // size (11.7 points), and a whole pixel size would widen it past its box.
  QFont f = i.font();
  f.setPointSizeF(f.pointSizeF() * layout96::kDpi / logicalDpiY());
  p.setFont(f);
  p.setPen(i.colour);
  Qt::Alignment a = Qt::AlignVCenter;
  if (i.justify == Justify::Center)
    a |= Qt::AlignHCenter;
  else
    a |= i.anchoredRight() ? Qt::AlignRight : Qt::AlignLeft;
  p.setLayoutDirection(i.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  p.drawText(rect(), int(a | Qt::AlignAbsolute) | Qt::TextSingleLine, i.text);
}

void ItemLabelWidget::mousePressEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) emit pressed(mId);
}

RulerWidget::RulerWidget(Qt::Orientation o, QWidget *parent) : QWidget(parent), mOrientation(o) {}

void RulerWidget::setMarker(int at) {
  mMarker = at;
  update();
}

void RulerWidget::setMarkerVisible(bool on) {
  mMarkerVisible = on;
  update();
}

void RulerWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(250, 250, 240));
  p.setPen(Qt::darkGray);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const bool h = mOrientation == Qt::Horizontal;
  const int length = h ? width() : height();
  QFont f = font();
  f.setPixelSize(9);
  p.setFont(f);
  for (int mm = 0; mm * layout96::kPixelsPerMm < length; ++mm) {
    const int at = qRound(mm * layout96::kPixelsPerMm);
    const int tick = mm % 10 == 0 ? 10 : (mm % 5 == 0 ? 6 : 3);
    if (h)
      p.drawLine(at, height() - tick, at, height() - 1);
    else
      p.drawLine(width() - tick, at, width() - 1, at);
    if (mm % 10 == 0 && mm > 0 && h) p.drawText(at + 2, 10, QString::number(mm / 10));
  }
  if (mMarkerVisible) {
    p.setPen(QPen(Qt::red, 1));
    if (h)
      p.drawLine(mMarker, 0, mMarker, height());
    else
      p.drawLine(0, mMarker, width(), mMarker);
  }
}

} // namespace tarvand::templates
