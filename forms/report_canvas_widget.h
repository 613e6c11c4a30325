#pragma once

#include <QRectF>
#include <QStringList>
#include <QWidget>

namespace tarvand {
class TMover;
}

namespace tarvand::forms {

class ReportDocument;

// The designer's page: the report drawn as it prints (through the report
// renderer, so Persian is shaped), zoomed to fit the widget, with on-screen
// marks only: the margins, a dashed outline and a name tag on every object
// the form fills, a faint outline on the free ones. A click selects the
// topmost object under it; the cheque designer's move/resize frame moves and
// resizes the selection, and the arrow keys nudge it.
class ReportCanvasWidget final : public QWidget {
  Q_OBJECT
public:
  // `filled` are the names the form fills (compared without regard to case).
  ReportCanvasWidget(ReportDocument &doc, QStringList filled, QWidget *parent = nullptr);
  ~ReportCanvasWidget() override;

  // Where the designer snaps what is moved or resized, in millimetres.
  static constexpr double kSnapMm = 0.5;

  qsizetype selected() const { return mSelected; }
  void select(qsizetype index); // -1 for none
  bool isFilled(qsizetype index) const;

  // Pixels per millimetre at the present zoom.
  double scale() const { return mScale; }
  // An object's rectangle on the widget, and the page's.
  QRect pixelRect(qsizetype index) const;
  QRectF pageRect() const;
  TMover *mover() const { return mMover; }

signals:
  void selectionChanged(qsizetype index);
  // The user moved or resized the selection to `mm` (printable-area
  // millimetres, snapped).
  void geometryEdited(qsizetype index, QRectF mm);

protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void documentChanged();
  void placeProxy();
  QPointF origin() const; // the printable area's top-left corner on the widget
  QRectF toPixels(const QRectF &mm) const;
  void endDrag(bool resize);

  ReportDocument &mDoc;
  QStringList mFilled;
  qsizetype mSelected = -1;
  double mScale = 1;
  QPointF mPageAt;
  QWidget *mProxy = nullptr;
  TMover *mMover = nullptr;
};

} // namespace tarvand::forms
