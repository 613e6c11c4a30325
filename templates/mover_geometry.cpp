/*
 * Pure rectangle arithmetic for the move/resize frame: growing a control's bounds into a frame and
 * back, placing the eight handles around a frame, and reshaping the frame while one handle is
 * dragged. TMover calls these with its frame shape's geometry and matches handleName against the
 * pressed shape's object name to learn which handle is being dragged.
 */
#include "templates/mover_geometry.h"

namespace tarvand::mover {

// Each handle has its own string, so a name found on a pressed shape maps back to one handle.
QString handleName(Handle h) {
  switch (h) {
  case Handle::TopLeft:
    return QStringLiteral("ustsol");
  case Handle::TopRight:
    return QStringLiteral("ustsag");
  case Handle::TopMiddle:
    return QStringLiteral("ustorta");
  case Handle::LeftMiddle:
    return QStringLiteral("solorta");
  case Handle::RightMiddle:
    return QStringLiteral("sagorta");
  case Handle::BottomLeft:
    return QStringLiteral("altsol");
  case Handle::BottomRight:
    return QStringLiteral("altsag");
  case Handle::BottomMiddle:
    return QStringLiteral("altorta");
  }
  return {};
}

// QRect's right() and bottom() are one less than left + width; all the
// arithmetic here is on left, top, width and height, as the frame stores it.
QRect frameFor(const QRect &c, int gap) {
  return {c.x() - gap, c.y() - gap, c.width() + 2 * gap, c.height() + 2 * gap};
}

QRect controlIn(const QRect &f, int gap) {
  return {f.x() + gap, f.y() + gap, f.width() - 2 * gap, f.height() - 2 * gap};
}

// Handles sit outside the frame, touching it. Middle handles are centred with truncating division:
// for a frame (10, 20, 100, 50) and 7 x 7 handles, TopMiddle is at x = 10 + 93 / 2 = 56, y = 20 -
// 7 = 13.
QRect handleRect(Handle h, const QRect &f, QSize s) {
  const int L = f.x(), T = f.y(), W = f.width(), H = f.height(), w = s.width(), hh = s.height();
  switch (h) {
  case Handle::TopLeft:
    return {L - w, T - hh, w, hh};
  case Handle::TopRight:
    return {L + W, T - hh, w, hh};
  case Handle::TopMiddle:
    return {L + (W - w) / 2, T - hh, w, hh};
  case Handle::BottomLeft:
    return {L - w, T + H, w, hh};
  case Handle::BottomRight:
    return {L + W, T + H, w, hh};
  case Handle::BottomMiddle:
    return {L + (W - w) / 2, T + H, w, hh};
  case Handle::LeftMiddle:
    return {L - w, T + (H - hh) / 2, w, hh};
  case Handle::RightMiddle:
    return {L + W, T + (H - hh) / 2, w, hh};
  }
  return {};
}

// Left and top handles move that edge and shrink the size by the same amount, so the opposite edge
// stays put; middle handles touch one axis only. TopLeft by (10, 5) on (0, 0, 100, 50) gives (10,
// 5, 90, 45). BottomRight by dx = -120 gives width -20.
QRect resized(Handle h, const QRect &start, int dx, int dy) {
  int left = start.x(), top = start.y(), width = start.width(), height = start.height();
  if (h == Handle::TopLeft || h == Handle::BottomLeft || h == Handle::LeftMiddle) {
    left += dx;
    width -= dx;
  }
  if (h == Handle::TopLeft || h == Handle::TopRight || h == Handle::TopMiddle) {
    top += dy;
    height -= dy;
  }
  if (h == Handle::TopRight || h == Handle::BottomRight || h == Handle::RightMiddle) width += dx;
  if (h == Handle::BottomLeft || h == Handle::BottomRight || h == Handle::BottomMiddle) height += dy;
  return {left, top, width, height};
}

} // namespace tarvand::mover
