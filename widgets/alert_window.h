#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace tarvand {

// The small notice at the bottom right of the screen (300 x 100) that hides
// itself after five seconds: due-cheque reminders and "saved" notices.
class AlertWindow final : public QWidget {
  Q_OBJECT

public:
  enum class Icon { Reminder, ReminderRepeat, Info };

  explicit AlertWindow(QWidget *parent = nullptr);

  void showMessage(const QString &text, Icon icon = Icon::Info);
  QString text() const;

  static constexpr int kVisibleMs = 5000;

private:
  QLabel *mIcon;
  QLabel *mText;
  QTimer *mHide;
};

// One alert window for the whole program.
AlertWindow &alertWindow();

} // namespace tarvand
