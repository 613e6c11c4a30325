#include "widgets/fitted_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tarvand::ui {

namespace {

QScreen *screenOf(const QWidget *window) {
  // A dialog opens over the window that opened it; a first window on the
  // screen that holds its centre, else on the primary one.
  if (const QWidget *owner = window->parentWidget())
    if (QScreen *screen = owner->window()->screen()) return screen;
  if (QScreen *screen = QGuiApplication::screenAt(window->geometry().center())) return screen;
  return QGuiApplication::primaryScreen();
}

QMargins frameOf(const QWidget *window) {
  if (window->windowFlags() & Qt::FramelessWindowHint) return {};
  if (const QWindow *handle = window->windowHandle()) {
    const QMargins known = handle->frameMargins();
    if (!known.isNull()) return known;
  }
  // The window manager has not framed the window yet: keep room for a title
  // bar and a thin border, or the frame would push the bottom row out of the
  // available area.
  const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  return QMargins(4, std::max(title, 24) + 4, 4, 4);
}

class ScreenKeeper final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto *widget = static_cast<QWidget *>(watched);
      const Qt::WindowType type = widget->windowType();
      // Menus, tool tips and the splash place themselves.
      if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
          !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        fitWindowToScreen(widget);
    }
    return QObject::eventFilter(watched, event);
  }
};

} // namespace

void fitWindowToScreen(QWidget *window) {
  const QScreen *screen = screenOf(window);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = frameOf(window);
  const QSize room = area.size().shrunkBy(frame);
  const QSize size = window->size();
  if (size.width() > room.width() || size.height() > room.height())
    window->resize(size.boundedTo(room)); // never below the layout's minimum
  // Whatever is still too large keeps its top right corner (where a right to
  // left screen begins) in view.
  const QRect outer = window->geometry().marginsAdded(frame);
  int x = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  int y = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  if (outer.width() > area.width()) x = area.right() + 1 - outer.width();
  if (x != outer.left() || y != outer.top()) window->move(x, y); // move() places the frame
}

void centerOnScreen(QWidget *window) {
  const QScreen *screen = screenOf(window);
  if (!screen) return;
  fitWindowToScreen(window);
  const QRect outer = window->geometry().marginsAdded(frameOf(window));
  QRect centred(QPoint(), outer.size());
  centred.moveCenter(screen->availableGeometry().center());
  window->move(centred.topLeft());
  fitWindowToScreen(window); // a frame larger than the area keeps its corner in view
}

void keepWindowsOnScreen() {
  static ScreenKeeper *keeper = nullptr;
  if (keeper || !qApp) return;
  keeper = new ScreenKeeper(qApp);
  qApp->installEventFilter(keeper);
}

} // namespace tarvand::ui
