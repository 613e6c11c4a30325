/*
 * Draws a report page for the designer and turns clicks, keys and frame drags into requests for
 * edits. The page is scaled to fit the widget at mScale pixels per millimetre and centred at
 * mPageAt. Object rectangles are millimetres from the printable area's corner, and toPixels maps
 * them through origin(). The selected object is stood in for by a proxy widget that the TMover
 * frame grabs; when a move or resize ends, endDrag reads the proxy's new geometry back as snapped
 * millimetres. The canvas never changes the document itself: it emits geometryEdited and redraws
 * when the document reports changed.
 */
#include "forms/report_canvas_widget.h"

#include "forms/report_document.h"
#include "forms/report_renderer.h"
#include "templates/mover_widget.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvand::forms {

namespace {
constexpr int kPad = 12;  // room round the page for the frame's handles
constexpr int kGap = 3;   // between the selection and the frame
constexpr int kReach = 3; // pixels round a thin line that still pick it
const QColor kFilledColour(0, 110, 200);
const QColor kFreeColour(170, 170, 170);

// Rounds to the nearest kSnapMm step: 3.3 mm gives round(6.6) = 7 steps, that is 3.5 mm.
double snapped(double mm) {
  return std::round(mm / ReportCanvasWidget::kSnapMm) * ReportCanvasWidget::kSnapMm;
}
} // namespace

ReportCanvasWidget::ReportCanvasWidget(ReportDocument &doc, QStringList filled, QWidget *parent)
    : QWidget(parent), mDoc(doc), mFilled(std::move(filled)) {
  // The page is a drawing, not a layout: it never mirrors.
  setLayoutDirection(Qt::LeftToRight);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(pal);
  setMinimumSize(200, 200);
  // The frame moves a widget; this empty one stands for the selected object
  // and lets every press through to the canvas.
  mProxy = new QWidget(this);
  mProxy->setAttribute(Qt::WA_TransparentForMouseEvents);
  mProxy->hide();
  mMover = new TMover(this);
  mMover->CerceveNesneArasiBosluk = kGap;
  // Ending a move or resize of the proxy is the only point where a drag becomes an edit.
  mMover->OnEndMove = [this](QWidget *) { endDrag(false); };
  mMover->OnEndResize = [this](QWidget *) { endDrag(true); };
  // The canvas follows every document change, undo and redo included, through this one signal.
  connect(&mDoc, &ReportDocument::changed, this, &ReportCanvasWidget::documentChanged);
}

ReportCanvasWidget::~ReportCanvasWidget() = default;

bool ReportCanvasWidget::isFilled(qsizetype index) const {
  const QString &name = mDoc.object(index).name;
  // An unnamed object is never counted as filled, whatever mFilled holds.
  return !name.isEmpty() && mFilled.contains(name, Qt::CaseInsensitive);
}

QPointF ReportCanvasWidget::origin() const {
  const PageSetup &p = mDoc.report().page;
  return mPageAt + QPointF(p.marginLeft * mScale, p.marginTop * mScale);
}

QRectF ReportCanvasWidget::toPixels(const QRectF &mm) const {
  return QRectF(origin() + mm.topLeft() * mScale, mm.size() * mScale);
}

QRect ReportCanvasWidget::pixelRect(qsizetype index) const {
  return toPixels(mDoc.object(index).rect).toRect();
}

QRectF ReportCanvasWidget::pageRect() const {
  return QRectF(mPageAt, mDoc.report().page.pageSize() * mScale);
}

void ReportCanvasWidget::select(qsizetype index) {
  // An index past the last object is treated as no selection.
  if (index >= mDoc.count()) index = -1;
  // Selecting what is already selected emits nothing, so the panel is not refilled needlessly.
  if (index == mSelected) return;
  mSelected = index;
  placeProxy();
  update();
  emit selectionChanged(mSelected);
}

void ReportCanvasWidget::placeProxy() {
  if (mSelected < 0) {
    if (mMover->SelectedControl()) mMover->UnSelect();
    mProxy->hide();
    return;
  }
  // Normalizing gives a line's zero-height or inverted rectangle a proper geometry for the proxy.
  const QRect r = pixelRect(mSelected).normalized();
  mProxy->setGeometry(r);
  mProxy->show();
  mMover->Select(mProxy);
}

void ReportCanvasWidget::documentChanged() {
  // After an undo that removes the selected object, the selection would point past the end, so it
  // is dropped.
  if (mSelected >= mDoc.count()) {
    select(-1);
  } else {
    // A new paper size changes the zoom as well as the places.
    resizeEvent(nullptr);
  }
  update();
}

void ReportCanvasWidget::resizeEvent(QResizeEvent *) {
  const QSizeF page = mDoc.report().page.pageSize();
  // Takes the smaller fit of width and height but never less than 1 pixel per millimetre. Example:
  // an 800 by 600 widget and A4 upright give (800 - 24) / 210 = 3.70 and (600 - 24) / 297 = 1.94,
  // so 1.94.
  const double room =
      std::max(1.0, std::min((width() - 2.0 * kPad) / page.width(), (height() - 2.0 * kPad) / page.height()));
  mScale = room;
  // Centres the page; at the 1-pixel floor in a small widget this offset can be negative, and the
  // page then overflows the widget.
  mPageAt = QPointF((width() - page.width() * mScale) / 2, (height() - page.height() * mScale) / 2);
  // The proxy is placed again because every pixel rectangle moved with the new scale.
  placeProxy();
  update();
}

void ReportCanvasWidget::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF page = pageRect();
  p.fillRect(page.translated(3, 3), QColor(90, 90, 90));
  p.fillRect(page, Qt::white);
  const Report &report = mDoc.report();
  {
    p.save();
    p.translate(page.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), page.size()));
    // The first page is drawn through the same pagination and painter as print, with mScale * 25.4
    // as pixels per inch in both directions.
    const QList<PageSlice> pages = paginate(report, 0);
    paintReportPage(p, report, pages, 0, nullptr, mScale * 25.4, mScale * 25.4);
    p.restore();
  }
  // The marks below are the designer's own and never reach paper.
  QPen margin(QColor(200, 200, 200), 1, Qt::DotLine);
  p.setPen(margin);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(origin(), report.page.printableSize() * mScale));
  QFont tagFont = font();
  tagFont.setPointSizeF(7);
  p.setFont(tagFont);
  for (qsizetype i = 0; i < mDoc.count(); ++i) {
    const ReportObject &o = mDoc.object(i);
    const QRectF r = toPixels(o.rect).normalized();
    if (isFilled(i)) {
      p.setPen(QPen(kFilledColour, 1, Qt::DashLine));
      p.drawRect(r);
      // The name tag sits just above the object's top edge, padded by 2 pixels across and 1 up and
      // down.
      const QRectF tag = p.fontMetrics().boundingRect(o.name).adjusted(-2, -1, 2, 1);
      const QRectF at(r.topLeft() - QPointF(0, tag.height()), tag.size());
      p.fillRect(at, kFilledColour);
      p.setPen(Qt::white);
      p.drawText(at, Qt::AlignCenter, o.name);
    } else if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Picture) {
      p.setPen(QPen(kFreeColour, 1, Qt::DotLine));
      p.drawRect(r);
    }
  }
}

void ReportCanvasWidget::mousePressEvent(QMouseEvent *e) {
  setFocus(Qt::MouseFocusReason);
  const QPointF at = e->position();
  // Searches from the last object back, so where objects overlap the one listed last is picked.
  for (qsizetype i = mDoc.count() - 1; i >= 0; --i) {
    // The kReach margin lets a zero-height line be hit within 3 pixels of it.
    const QRectF r = toPixels(mDoc.object(i).rect).normalized().adjusted(-kReach, -kReach, kReach, kReach);
    if (r.contains(at)) {
      select(i);
      return;
    }
  }
  select(-1);
}

void ReportCanvasWidget::keyPressEvent(QKeyEvent *e) {
  // With nothing selected, the arrow keys keep their default handling.
  if (mSelected < 0) return QWidget::keyPressEvent(e);
  // Shift moves ten steps at once.
  const double step = (e->modifiers() & Qt::ShiftModifier) ? 10 * kSnapMm : kSnapMm;
  QPointF d;
  switch (e->key()) {
  case Qt::Key_Left:
    d = {-step, 0};
    break;
  case Qt::Key_Right:
    d = {step, 0};
    break;
  case Qt::Key_Up:
    d = {0, -step};
    break;
  case Qt::Key_Down:
    d = {0, step};
    break;
  default:
    return QWidget::keyPressEvent(e);
  }
  // The nudged rectangle is only emitted; the document changes only when the window pushes the
  // command.
  emit geometryEdited(mSelected, mDoc.object(mSelected).rect.translated(d));
}

void ReportCanvasWidget::endDrag(bool resize) {
  if (mSelected < 0) return;
  const QRectF before = mDoc.object(mSelected).rect;
  // The proxy was placed exactly at pixelRect, so the difference between was and now is what the
  // frame changed.
  const QRect was = pixelRect(mSelected);
  const QRect now = mProxy->geometry();
  QRectF mm = before;
  if (!resize) {
    // Moved: the size stays exactly what it was.
    const QPointF d = QPointF(now.topLeft() - was.topLeft()) / mScale;
    mm.translate(snapped(d.x()), snapped(d.y()));
  } else {
    // Resized: only the edges the handle pulled change.
    const auto edge = [this](int px, double from) { return snapped((px - from) / mScale); };
    const QPointF o = origin();
    const QRect &target = now;
    if (target.left() != was.left()) mm.setLeft(edge(target.left(), o.x()));
    if (target.top() != was.top()) mm.setTop(edge(target.top(), o.y()));
    // Edges use left plus width rather than QRect::right(), which is one pixel less.
    if (target.left() + target.width() != was.left() + was.width())
      mm.setRight(edge(target.left() + target.width(), o.x()));
    if (target.top() + target.height() != was.top() + was.height())
      mm.setBottom(edge(target.top() + target.height(), o.y()));
    // A frame pulled inside out turns round rather than printing nothing.
    mm = mm.normalized();
  }
  // A drag that snaps back to the same rectangle emits nothing, but the proxy is reset so the
  // frame does not stay where it was dropped.
  if (mm == before) {
    placeProxy();
    return;
  }
  emit geometryEdited(mSelected, mm);
}

} // namespace tarvand::forms
