#pragma once

#include <QString>

class QWidget;

namespace tarvand::ui {

// The program's question: title, text, question icon, "بله " and "خير".
// Returns true for yes.
bool ask(QWidget *parent, const QString &title, const QString &text);

// A one-line message with one OK button (input errors, checks).
void inform(QWidget *parent, const QString &text);

// The standard error box: the database layer's text or our fixed message.
void showError(QWidget *parent, const QString &text);

// Runs `work`; an Error (or any std::exception) it throws is shown in the
// standard error box instead of escaping the slot. Returns false when it threw.
template <typename Fn> bool guarded(QWidget *parent, Fn &&work);

// As guarded, for a write that nothing else hangs on: when another program
// kept the register file past the wait (texts::kDatabaseBusy, nothing was
// written), the user is asked under `title` whether to try again, and yes
// runs `work` once more.
template <typename Fn> bool guardedRetrying(QWidget *parent, const QString &title, Fn &&work);

} // namespace tarvand::ui

#include "core/common_texts.h"
#include "core/error.h"

namespace tarvand::ui {
template <typename Fn> bool guarded(QWidget *parent, Fn &&work) {
  try {
    work();
    return true;
  } catch (const Error &e) {
    showError(parent, e.message());
  } catch (const std::exception &e) {
    showError(parent, QString::fromUtf8(e.what()));
  }
  return false;
}

template <typename Fn> bool guardedRetrying(QWidget *parent, const QString &title, Fn &&work) {
  for (;;) {
    try {
      work();
      return true;
    } catch (const Error &e) {
      if (e.message() != texts::kDatabaseBusy) {
        showError(parent, e.message());
        return false;
      }
    } catch (const std::exception &e) {
      showError(parent, QString::fromUtf8(e.what()));
      return false;
    }
    if (!ask(parent, title, texts::kDatabaseBusyRetry)) return false;
  }
}
} // namespace tarvand::ui
