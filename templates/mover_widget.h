#pragma once

#include "templates/mover_geometry.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

namespace tarvand {

// One of the frame's ten rectangles: a dotted or solid outline, optionally
// filled. Mouse presses, moves and releases go to the TMover that owns it.
class MoverShape final : public QWidget {
  Q_OBJECT
public:
  MoverShape(const QString &name, QWidget *parent);
  void setLook(Qt::PenStyle style, const QColor &pen, const QColor &fill);
  Qt::PenStyle penStyle() const { return mStyle; }
  QColor penColour() const { return mPen; }
  QColor fillColour() const { return mFill; }

signals:
  void pressed(MoverShape *shape, QMouseEvent *event);
  void moved(MoverShape *shape, QMouseEvent *event);
  void released(MoverShape *shape, QMouseEvent *event);

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override { emit pressed(this, e); }
  void mouseMoveEvent(QMouseEvent *e) override { emit moved(this, e); }
  void mouseReleaseEvent(QMouseEvent *e) override { emit released(this, e); }

private:
  Qt::PenStyle mStyle = Qt::SolidLine;
  QColor mPen = Qt::white;
  QColor mFill = Qt::blue;
};

// TMover lets the user move and resize one widget of a form with the mouse: a
// dotted frame around the selected widget and eight square handles around the
// frame. Dragging the frame moves the widget, dragging a handle resizes it.
// It knows nothing of what it moves: every proposed rectangle goes to the
// owner's callback, which may refuse it. The field names are the component's
// own (Turkish): cerceve frame, Belirleyici marker, Tutamak handle, Bosluk gap.
class TMover final : public QObject {
  Q_OBJECT
public:
  // Return false to refuse.
  using SelectEvent = std::function<bool(QWidget *control)>;
  using MoveResizeEvent = std::function<bool(QWidget *control, QRect &vRect)>;
  using EndMoveResizeEvent = std::function<void(QWidget *control)>;

  // The last press or release on the frame or a handle.
  struct Fare {
    int x = 0;
    int y = 0;
    Qt::MouseButton Button = Qt::NoButton;
    Qt::KeyboardModifiers Shift;
    MoverShape *Gonderen = nullptr;
    QString GonderenIsim;
    int GonderenNesneNo = 0;
    bool down = false;
  };

  // The shapes live on `form`; controls to select must be its children.
  explicit TMover(QWidget *form);
  ~TMover() override;
  TMover(const TMover &) = delete;
  TMover &operator=(const TMover &) = delete;

  void setParent(QWidget *form);
  bool Select(QWidget *control);
  void UnSelect();
  // Colours to the shapes, then the selection laid out again around the
  // control's current bounds (after a font or size change).
  void Refreshsettings();
  QWidget *SelectedControl() const { return mNesne; }

  MoverShape *cerceve() const { return mShapes[1]; }
  MoverShape *BelirleyiciCerceve() const { return mShapes[0]; }
  MoverShape *handle(mover::Handle h) const { return mShapes[2 + static_cast<int>(h)]; }
  const Fare &CrvSonFare() const { return mFare; }

  int CerceveNesneArasiBosluk = 8;
  QColor BelirleyiciRengi = QColor(128, 0, 0);
  QColor TasimaAniCerceveRengi = Qt::red;
  QColor TutamakRengi = Qt::blue;
  QColor DisTutamakRengi = Qt::white;
  QColor CerceveRengi = Qt::blue;

  SelectEvent OnSelecting;
  SelectEvent OnUnSelecting;
  MoveResizeEvent OnMoving;
  MoveResizeEvent OnResizing;
  EndMoveResizeEvent OnEndMove;
  EndMoveResizeEvent OnEndResize;

private:
  void record(MoverShape *shape, QMouseEvent *e, bool down);
  void layoutHandles(bool show);
  void framePress(MoverShape *s, QMouseEvent *e);
  void frameMove(MoverShape *s, QMouseEvent *e);
  void frameRelease(MoverShape *s, QMouseEvent *e);
  void handlePress(MoverShape *s, QMouseEvent *e);
  void handleMove(MoverShape *s, QMouseEvent *e);
  void handleRelease(MoverShape *s, QMouseEvent *e);
  QString hintText() const;

  std::array<MoverShape *, 10> mShapes{}; // marker, frame, then the handles in mover::kHandles order
  QPointer<QWidget> mNesne;
  QRect nRect;
  QRect Dtakas;
  QPoint mPress; // press point in the pressed shape's coordinates
  Fare mFare;
};

} // namespace tarvand
