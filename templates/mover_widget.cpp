/*
 * TMover puts ten MoverShape widgets on the form, kept in mShapes in a fixed order: a marker, the
 * frame and eight handles. Select fits the frame around a control. A left press on the frame hides
 * the control and shows the marker. Each move then shifts the frame, and the release puts the
 * control inside it. A left press on a handle remembers the frame in Dtakas, each move reshapes it
 * from there, and the release sizes the control to fit. mFare.down carries the drag from press to
 * release, and every proposed rectangle passes through the owner's callbacks first.
 */
#include "templates/mover_widget.h"

#include "templates/template_texts.h"

#include <QMouseEvent>
#include <QPainter>

namespace tarvand {

// Shapes start hidden; Select and the drag handlers decide when each one appears.
MoverShape::MoverShape(const QString &name, QWidget *parent) : QWidget(parent) {
  setObjectName(name);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void MoverShape::setLook(Qt::PenStyle style, const QColor &pen, const QColor &fill) {
  mStyle = style;
  mPen = pen;
  mFill = fill;
  update();
}

// A transparent fill is skipped, so the frame and marker show only their outline. The rectangle is
// shrunk by one pixel so the 1-pixel pen's right and bottom lines fall inside the widget.
void MoverShape::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (mFill.alpha() > 0) p.fillRect(rect(), mFill);
  QPen pen(mPen, 1, mStyle);
  p.setPen(pen);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {
Qt::CursorShape cursorOf(mover::Handle h) {
  switch (h) {
  case mover::Handle::TopLeft:
  case mover::Handle::BottomRight:
    return Qt::SizeFDiagCursor;
  case mover::Handle::TopRight:
  case mover::Handle::BottomLeft:
    return Qt::SizeBDiagCursor;
  case mover::Handle::TopMiddle:
  case mover::Handle::BottomMiddle:
    return Qt::SizeVerCursor;
  case mover::Handle::LeftMiddle:
  case mover::Handle::RightMiddle:
    return Qt::SizeHorCursor;
  }
  return Qt::ArrowCursor;
}
} // namespace

TMover::TMover(QWidget *form) : QObject(form) {
  using namespace templates::texts;
  // The order must match mShapes as the header lays it out: marker at 0, frame at 1, then the
  // handles in kHandles order, which is what handle() indexes into.
  const QString names[10] = {kShapeMarker,      kShapeFrame,       kShapeTopLeft,     kShapeTopRight,
                             kShapeTopMiddle,   kShapeLeftMiddle,  kShapeRightMiddle, kShapeBottomLeft,
                             kShapeBottomRight, kShapeBottomMiddle};
  for (int i = 0; i < 10; ++i) {
    mShapes[i] = new MoverShape(names[i], form);
    mShapes[i]->resize(mover::kHandleSize);
    mShapes[i]->setLook(Qt::SolidLine, DisTutamakRengi, TutamakRengi);
  }
  BelirleyiciCerceve()->setLook(Qt::DotLine, BelirleyiciRengi, Qt::transparent);
  // The marker lets mouse events through to what lies under it while it stands where the frame
  // was.
  BelirleyiciCerceve()->setAttribute(Qt::WA_TransparentForMouseEvents);
  cerceve()->setLook(Qt::DotLine, CerceveRengi, Qt::transparent);
  cerceve()->setCursor(Qt::SizeAllCursor);
  cerceve()->setToolTip(hintText());
  connect(cerceve(), &MoverShape::pressed, this, &TMover::framePress);
  connect(cerceve(), &MoverShape::moved, this, &TMover::frameMove);
  connect(cerceve(), &MoverShape::released, this, &TMover::frameRelease);
  for (mover::Handle h : mover::kHandles) {
    handle(h)->setCursor(cursorOf(h));
    connect(handle(h), &MoverShape::pressed, this, &TMover::handlePress);
    connect(handle(h), &MoverShape::moved, this, &TMover::handleMove);
    connect(handle(h), &MoverShape::released, this, &TMover::handleRelease);
  }
}

TMover::~TMover() {
  for (MoverShape *s : mShapes)
    delete s;
}

QString TMover::hintText() const {
  using namespace templates::texts;
  return kHint1 + QLatin1Char('\r') + kHint2 + QLatin1Char('\r') + kHint3;
}

void TMover::setParent(QWidget *form) {
  for (MoverShape *s : mShapes)
    s->setParent(form);
}

bool TMover::Select(QWidget *control) {
  if (!control) return false;
  mNesne = control;
  // mNesne is assigned before OnSelecting is asked.
  if (OnSelecting && !OnSelecting(control)) return false;
  for (MoverShape *s : mShapes)
    s->hide();
  // A gap of 0 is replaced by 8, so the frame never sits directly on the control's edge.
  if (CerceveNesneArasiBosluk == 0) CerceveNesneArasiBosluk = 8;
  cerceve()->setGeometry(mover::frameFor(control->geometry(), CerceveNesneArasiBosluk));
  cerceve()->raise();
  cerceve()->show();
  layoutHandles(true);
  return true;
}

void TMover::UnSelect() {
  if (OnUnSelecting && !OnUnSelecting(mNesne)) return;
  for (MoverShape *s : mShapes)
    s->hide();
  mNesne = nullptr;
}

void TMover::Refreshsettings() {
  cerceve()->setLook(Qt::DotLine, CerceveRengi, Qt::transparent);
  BelirleyiciCerceve()->setLook(Qt::DotLine, BelirleyiciRengi, Qt::transparent);
  for (mover::Handle h : mover::kHandles)
    handle(h)->setLook(Qt::SolidLine, DisTutamakRengi, TutamakRengi);
  // Selecting again refits the frame to the control's current geometry and goes through
  // OnSelecting once more.
  if (mNesne) Select(mNesne);
}

void TMover::layoutHandles(bool show) {
  const QRect f(cerceve()->pos(), cerceve()->size());
  for (mover::Handle h : mover::kHandles) {
    handle(h)->setGeometry(mover::handleRect(h, f));
    handle(h)->raise();
    handle(h)->setVisible(show);
  }
}

// GonderenIsim keeps at most 255 characters; handleMove compares it with handleName to find the
// dragged handle. Shift receives all modifiers, not only Shift.
void TMover::record(MoverShape *shape, QMouseEvent *e, bool down) {
  const QPoint p = e->position().toPoint();
  mFare.x = p.x();
  mFare.y = p.y();
  mFare.Button = e->button();
  mFare.Shift = e->modifiers();
  mFare.Gonderen = shape;
  mFare.GonderenIsim = shape->objectName().left(255);
  mFare.GonderenNesneNo = 0;
  mFare.down = down;
}

void TMover::framePress(MoverShape *s, QMouseEvent *e) {
  // Only a left press starts a drag. A right press hides the handles until its release lays them
  // out again.
  record(s, e, e->button() == Qt::LeftButton);
  mPress = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    if (mNesne) mNesne->hide();
    layoutHandles(false);
    cerceve()->setLook(Qt::SolidLine, TasimaAniCerceveRengi, Qt::transparent);
    cerceve()->setToolTip(QString());
    BelirleyiciCerceve()->setGeometry(cerceve()->geometry());
    BelirleyiciCerceve()->show();
    cerceve()->raise();
    nRect = cerceve()->geometry();
  } else if (e->button() == Qt::RightButton) {
    layoutHandles(false);
  }
}

void TMover::frameMove(MoverShape *, QMouseEvent *e) {
  if (!mFare.down) return;
  // mPress is in the frame's own coordinates and the frame follows the pointer, so this difference
  // is the step since the last move. For a press at (5, 5) and a move event at (8, 5), the frame
  // shifts 3 pixels right. OnMoving may rewrite the rectangle it receives, and whatever it leaves
  // is applied.
  const QPoint d = e->position().toPoint() - mPress;
  nRect.translate(d);
  QRect proposed = nRect;
  if (!OnMoving || OnMoving(mNesne, proposed)) {
    nRect = proposed;
    cerceve()->setGeometry(nRect);
  }
}

void TMover::frameRelease(MoverShape *s, QMouseEvent *e) {
  // The flag is read before record clears it, so a release without a left press is not taken as
  // the end of a drag.
  const bool wasDragging = mFare.down;
  record(s, e, false);
  if (e->button() == Qt::LeftButton && wasDragging) {
    const int g = CerceveNesneArasiBosluk;
    // The control lands at the frame's corner plus the gap, the same offset Select used.
    if (mNesne) mNesne->move(cerceve()->x() + g, cerceve()->y() + g);
    cerceve()->setLook(Qt::DotLine, CerceveRengi, Qt::transparent);
    BelirleyiciCerceve()->hide();
    layoutHandles(true);
    cerceve()->setToolTip(hintText());
    if (OnEndMove) OnEndMove(mNesne);
    if (mNesne) mNesne->show();
    cerceve()->raise();
    layoutHandles(true);
  } else if (e->button() == Qt::RightButton) {
    layoutHandles(true);
  }
}

void TMover::handlePress(MoverShape *s, QMouseEvent *e) {
  record(s, e, e->button() == Qt::LeftButton);
  if (e->button() != Qt::LeftButton) return;
  // The pressed handle is not moved during the drag, so the pointer's offset from mPress is the
  // total drag since the press. This is why resized always works from Dtakas rather than from the
  // last rectangle.
  mPress = e->position().toPoint();
  if (mNesne) mNesne->hide();
  Dtakas = cerceve()->geometry();
  nRect = Dtakas;
  for (mover::Handle h : mover::kHandles)
    if (handle(h) != s) handle(h)->hide();
}

void TMover::handleMove(MoverShape *s, QMouseEvent *e) {
  if (!mFare.down) return;
  const QPoint d = e->position().toPoint() - mPress;
  mover::Handle which = mover::Handle::TopLeft;
  for (mover::Handle h : mover::kHandles)
    if (mover::handleName(h) == mFare.GonderenIsim) which = h;
  const QRect accepted = nRect;
  QRect proposed = mover::resized(which, Dtakas, d.x(), d.y());
  if (!OnResizing || OnResizing(mNesne, proposed)) {
    nRect = proposed;
    cerceve()->setGeometry(nRect);
  } else {
    // A refused rectangle leaves the frame where the last accepted one put it.
    nRect = accepted;
  }
  cerceve()->show();
}

void TMover::handleRelease(MoverShape *s, QMouseEvent *e) {
  const bool wasDragging = mFare.down;
  record(s, e, false);
  // Unlike the frame, a right-button release on a handle changes nothing.
  if (e->button() != Qt::LeftButton || !wasDragging) return;
  // The frame's own rectangle, not the widget's clamped geometry, so that a
  // frame dragged inside out gives the control its zero or negative size.
  const QRect c = mover::controlIn(nRect, CerceveNesneArasiBosluk);
  // The widget itself cannot take a negative size, so negative widths and heights become 0 here.
  // OnEndResize sees the control only after its new geometry is set.
  if (mNesne) mNesne->setGeometry(c.x(), c.y(), std::max(0, c.width()), std::max(0, c.height()));
  if (OnEndResize) OnEndResize(mNesne);
  if (mNesne) mNesne->show();
  cerceve()->raise();
  layoutHandles(true);
}

} // namespace tarvand
