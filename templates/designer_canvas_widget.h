#pragma once

#include "templates/cheque_canvas.h"

#include <QWidget>

class QPainter;

namespace tarvand::templates {

// The designer's drawing area: the leaf picture unscaled at (80, 80) in
// designer pixels, the item labels and the frame's shapes as children.
class DesignerCanvasWidget final : public QWidget {
  Q_OBJECT
public:
  DesignerCanvasWidget(const ChequeCanvas &canvas, QWidget *parent);
signals:
  // The pointer over the picture, in picture pixels (0, 0 is its corner).
  void hovered(QPoint picturePoint);

protected:
  void paintEvent(QPaintEvent *) override;
  void mouseMoveEvent(QMouseEvent *e) override;

private:
  const ChequeCanvas &mCanvas;
};

// One item of the canvas shown as a label: its text in its font, colour,
// background and justification. A press selects it.
class ItemLabelWidget final : public QWidget {
  Q_OBJECT
public:
  ItemLabelWidget(const ChequeCanvas &canvas, ItemId id, QWidget *parent);
  ItemId id() const { return mId; }
  void sync(); // geometry and visibility from the canvas
  // Paints the item at the label's place with `p` of the canvas underneath,
  // unclipped by the label's box.
  void paintItem(QPainter &p) const;
signals:
  void pressed(ItemId id);

protected:
  void mousePressEvent(QMouseEvent *e) override;
  void moveEvent(QMoveEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void hideEvent(QHideEvent *) override;
  void showEvent(QShowEvent *) override;

private:
  const ChequeCanvas &mCanvas;
  ItemId mId;
};

// The centimetre ruler along the picture's top, or the narrow strip along its
// left, with the marker line that follows the item being moved.
class RulerWidget final : public QWidget {
  Q_OBJECT
public:
  RulerWidget(Qt::Orientation o, QWidget *parent);
  void setMarker(int at);
  int marker() const { return mMarker; }
  void setMarkerVisible(bool on);

protected:
  void paintEvent(QPaintEvent *) override;

private:
  Qt::Orientation mOrientation;
  int mMarker = 0;
  bool mMarkerVisible = true;
};

} // namespace tarvand::templates
