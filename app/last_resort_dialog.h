#pragma once

#include <QApplication>
#include <QString>

namespace tarvand::ui {

// The last line of defence. Every screen catches its own errors at its edge;
// what still escapes a slot or an event handler lands here, is shown in the
// standard error box, and the program goes on: each change to the register
// is a transaction of its own, so the rows already recorded stay as they are.
class GuardedApplication final : public QApplication {
public:
  GuardedApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;
};

// Shows `text` in the standard error box (when a window can be shown) and on
// standard error. A fault met while one is being shown goes to standard error
// only.
void showFault(const QString &text);

// The text shown for the exception being handled now (inside a catch block).
QString currentFaultText();

// For what escapes everything else (a throw from a destructor, from a thread):
// std::terminate shows the fault before the program ends.
void installTerminateHandler();

// Keeps Qt's own warnings off standard error, so the one line the program
// writes there on a fault is what a user sees; TARVAND_DEBUG=1 lets them through.
void quietQtMessages();

} // namespace tarvand::ui
