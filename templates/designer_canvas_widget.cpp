#include "templates/designer_canvas_widget.h"

#include "templates/layout_device.h"
#include "templates/shaped_text.h"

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
  // The item labels' texts are drawn here, under the labels, and not by the
  // labels themselves: a label clips to its box, and Nastaliq's dots and tails
  // reach past it. Each text follows its label, also while it is dragged.
  for (const ItemLabelWidget *label : findChildren<ItemLabelWidget *>(Qt::FindDirectChildrenOnly))
    if (!label->isHidden()) label->paintItem(p);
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
  // An item can be put on the leaf again (the national ID), not only taken off.
  if (isHidden() == i.visible) setVisible(i.visible);
  if (parentWidget()) parentWidget()->update();
}

void ItemLabelWidget::paintItem(QPainter &p) const {
  const CanvasItem &i = mCanvas.item(mId);
  const QRectF box = geometry();
  if (i.opaque) p.fillRect(box, i.background);
  Qt::Alignment a = Qt::AlignLeft;
  if (i.justify == Justify::Center)
    a = Qt::AlignHCenter;
  else if (i.anchoredRight())
    a = Qt::AlignRight;
  // Designer pixels are 96-DPI pixels, whatever the monitor, so the text is
  // as wide as the box the template stores and as it prints. The lines stand
  // in the middle of the box's height, as a label shows them.
  const fonts::ShapedText shaped(i.font(), i.text, i.direction());
  const double height = shaped.lineCount() * shaped.lineHeight();
  shaped.draw(p, box.adjusted(0, (box.height() - height) / 2, 0, 0), a, 1.0, i.colour);
}

// The label follows its item's box and takes the clicks; its text is painted
// by the canvas underneath (paintItem), so the canvas repaints as it moves.
void ItemLabelWidget::moveEvent(QMoveEvent *) {
  if (parentWidget()) parentWidget()->update();
}

void ItemLabelWidget::resizeEvent(QResizeEvent *) {
  if (parentWidget()) parentWidget()->update();
}

void ItemLabelWidget::hideEvent(QHideEvent *) {
  if (parentWidget()) parentWidget()->update();
}

void ItemLabelWidget::showEvent(QShowEvent *) {
  if (parentWidget()) parentWidget()->update();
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
