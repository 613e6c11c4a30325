#include "widgets/key_first_dialog.h"

#include <QKeyEvent>

namespace tarvand {

bool KeyFirstDialog::eventFilter(QObject *watched, QEvent *event) {
  // Controls that are not watched (a grid cell's editor) keep their keys, so
  // Enter there ends the edit as users expect.
  if (event->type() == QEvent::KeyPress && isVisible() && handleKey(static_cast<QKeyEvent *>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}

void KeyFirstDialog::keyPressEvent(QKeyEvent *event) {
  if (!handleKey(event)) QDialog::keyPressEvent(event);
}

} // namespace tarvand
