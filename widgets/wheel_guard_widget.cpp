#include "widgets/wheel_guard_widget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace tarvand::ui {

namespace {

bool turnsWithWheel(const QObject *o) {
  return qobject_cast<const QAbstractSpinBox *>(o) || qobject_cast<const QComboBox *>(o);
}

bool focused(const QWidget *w) {
  return w->hasFocus() || w->isAncestorOf(QApplication::focusWidget());
}

class WheelGuard final : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!watched->isWidgetType() || !turnsWithWheel(watched)) return false;
    auto *w = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Polish) {
      // Qt gives the wheel's target the focus before delivering the wheel
      // (WheelFocus); a field the clerk did not click stays unfocused.
      if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel && !focused(w)) {
      // Taken from the field and left unaccepted: Qt hands it on to the
      // parents, where the scroll area around the field scrolls.
      event->ignore();
      return true;
    }
    return false;
  }
};

} // namespace

void keepWheelOffUnfocusedFields() {
  static WheelGuard *guard = nullptr;
  if (guard || !qApp) return;
  guard = new WheelGuard(qApp);
  qApp->installEventFilter(guard);
}

} // namespace tarvand::ui
