#include "tests/app/dialog_answer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace tarvand::test {

namespace {
QString gLastText;

void tryAnswer(const QString &button, int attemptsLeft) {
  QWidget *modal = QApplication::activeModalWidget();
  if (modal) {
    if (auto *box = qobject_cast<QMessageBox *>(modal)) gLastText = box->text();
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
      if (QString(b->text()).remove(QLatin1Char('&')) == button) {
        b->click();
        return;
      }
    }
  }
  if (attemptsLeft > 0)
    QTimer::singleShot(20, [button, attemptsLeft] { tryAnswer(button, attemptsLeft - 1); });
}
} // namespace

void answerNextDialog(const QString &button) {
  gLastText.clear();
  QTimer::singleShot(0, [button] { tryAnswer(button, 100); });
}

QString lastDialogText() {
  return gLastText;
}

} // namespace tarvand::test
