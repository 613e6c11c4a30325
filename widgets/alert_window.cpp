/*
 * Shows a frameless, always-on-top notice of tool-tip type that does not take focus. showMessage
 * picks the icon, places the window at the bottom right of the primary screen's available area and
 * restarts the hide timer. alertWindow hands out one instance that has no parent.
 */
#include "widgets/alert_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace tarvand {

AlertWindow::AlertWindow(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mIcon(new QLabel(this)), mText(new QLabel(this)), mHide(new QTimer(this)) {
  setObjectName(QStringLiteral("AlertWindow"));
  // Keyboard focus stays in the window the user is typing in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setLayoutDirection(Qt::RightToLeft);
  setFixedSize(300, 100);
  setStyleSheet(QStringLiteral("#AlertWindow { background: #fffbe6; border: 1px solid #c9a227; }"));
  mText->setWordWrap(true);
  mText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont f = mText->font();
  f.setPointSize(11);
  f.setBold(true);
  mText->setFont(f);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(mIcon);
  layout->addWidget(mText, 1);
  mHide->setSingleShot(true);
  mHide->setInterval(kVisibleMs);
  connect(mHide, &QTimer::timeout, this, &QWidget::hide);
}

void AlertWindow::showMessage(const QString &text, Icon icon) {
  // Info maps to the information icon.
  const QStyle::StandardPixmap pixmap = icon == Icon::Reminder         ? QStyle::SP_MessageBoxWarning
                                        : icon == Icon::ReminderRepeat ? QStyle::SP_MessageBoxCritical
                                                                       : QStyle::SP_MessageBoxInformation;
  mIcon->setPixmap(style()->standardIcon(pixmap).pixmap(40, 40));
  mText->setText(text);
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // On a 1366 × 728 area at the origin, right() is 1365, so x = 1365 − 300 − 8 = 1057 and y =
    // 727 − 100 − 8 = 619.
    move(area.right() - width() - 8, area.bottom() - height() - 8);
  }
  show();
  raise();
  // Restarting the timer gives each new message the full five seconds.
  mHide->start();
}

QString AlertWindow::text() const {
  return mText->text();
}

AlertWindow &alertWindow() {
  // It is created on first use and never deleted.
  static AlertWindow *window = new AlertWindow;
  return *window;
}

} // namespace tarvand
