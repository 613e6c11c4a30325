/*
 * Gives a widget a QObject child that filters its events and calls setKeyboardLayout with a fixed
 * layout name. It does so on focus in, focus out or a mouse press, as its When value chooses. Each
 * public function makes one such rule, and since the rule is the widget's child it is deleted with
 * the widget.
 */
#include "text/keyboard_rule_widget.h"
#include "platform/keyboard_layout.h"

#include <QEvent>
#include <QWidget>

namespace tarvand::keyboard {
namespace {

enum class When { Enter, EnterOrClick, Leave, Click };

// Watches one widget and activates one layout when the chosen event comes.
class LayoutRule final : public QObject {
public:
  LayoutRule(QWidget *widget, When when, const char16_t *layout)
      : QObject(widget), mWhen(when), mLayout(QString::fromUtf16(layout)) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject *, QEvent *event) override {
    const QEvent::Type type = event->type();
    const bool enter = type == QEvent::FocusIn && (mWhen == When::Enter || mWhen == When::EnterOrClick);
    const bool click =
        type == QEvent::MouseButtonPress && (mWhen == When::EnterOrClick || mWhen == When::Click);
    const bool leave = type == QEvent::FocusOut && mWhen == When::Leave;
    if (enter || click || leave) setKeyboardLayout(mLayout);
    // Returning false lets the widget still handle the event; the rule only observes it.
    return false;
  }

private:
  When mWhen;
  QString mLayout;
};

} // namespace

void persianOnEnter(QWidget *widget, bool alsoOnClick) {
  new LayoutRule(widget, alsoOnClick ? When::EnterOrClick : When::Enter, kPersianKeyboardLayout);
}

void englishOnEnter(QWidget *widget, bool alsoOnClick) {
  new LayoutRule(widget, alsoOnClick ? When::EnterOrClick : When::Enter, kEnglishKeyboardLayout);
}

void englishOnLeave(QWidget *widget) {
  new LayoutRule(widget, When::Leave, kEnglishKeyboardLayout);
}

void englishOnClick(QWidget *widget) {
  new LayoutRule(widget, When::Click, kEnglishKeyboardLayout);
}

} // namespace tarvand::keyboard
