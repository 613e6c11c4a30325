#pragma once

#include <QDialog>

class QKeyEvent;

namespace tarvand {

// A screen that sees every key before its controls: function keys press its
// buttons, Enter moves on, Esc goes back, whichever control has the focus.
// Subclasses say what a key does in handleKey() and install this dialog as
// the event filter of the controls whose keys it takes first.
class KeyFirstDialog : public QDialog {
  Q_OBJECT

public:
  using QDialog::QDialog;

protected:
  // True when the key was the screen's own.
  virtual bool handleKey(QKeyEvent *event) = 0;

  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tarvand
