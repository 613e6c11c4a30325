#pragma once

#include <QRect>
#include <QString>

#include <array>

namespace tarvand::mover {

// The geometry of the move/resize frame, apart from any widget, so that its
// rules are checked directly.

// Handle names, as the frame's shapes are named.
enum class Handle {
  TopLeft,
  TopRight,
  TopMiddle,
  LeftMiddle,
  RightMiddle,
  BottomLeft,
  BottomRight,
  BottomMiddle
};
constexpr std::array<Handle, 8> kHandles = {Handle::TopLeft,     Handle::TopRight,    Handle::TopMiddle,
                                            Handle::LeftMiddle,  Handle::RightMiddle, Handle::BottomLeft,
                                            Handle::BottomRight, Handle::BottomMiddle};
QString handleName(Handle h);

constexpr QSize kHandleSize{7, 7};

// The frame around a control: its bounds grown by `gap` on every side.
QRect frameFor(const QRect &control, int gap);
// The control inside a frame: the frame shrunk by `gap` on every side.
QRect controlIn(const QRect &frame, int gap);
// Where handle `h` sits around `frame`: just outside its corners and edge
// midpoints.
QRect handleRect(Handle h, const QRect &frame, QSize size = kHandleSize);
// The frame while handle `h` is dragged by (dx, dy) from where it was when the
// drag began. No minimum and no normalising: a frame dragged inside out gets a
// zero or negative width or height, as users of this frame have always seen.
QRect resized(Handle h, const QRect &start, int dx, int dy);

} // namespace tarvand::mover
