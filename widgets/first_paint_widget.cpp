#include "widgets/first_paint_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdlib>

namespace tarvand::ui {
namespace {

class FirstPaintWatch final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // The filter sees the paint before the window draws it; the exit is
    // queued behind it, so the window is drawn and flushed first.
    if (event->type() == QEvent::Paint)
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
  }
};

} // namespace

void exitAfterFirstPaint(QWidget *window) {
  window->installEventFilter(new FirstPaintWatch(window));
}

} // namespace tarvand::ui
