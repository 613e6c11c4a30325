/*
 * Builds the program's three message boxes, each right to left and modal through exec(), titled
 * with the program's name unless ask() is given its own title.
 */
#include "widgets/message_dialog.h"

#include "core/common_texts.h"

#include <QMessageBox>
#include <QPushButton>

namespace tarvand::ui {

bool ask(QWidget *parent, const QString &title, const QString &text) {
  QMessageBox box(QMessageBox::Question, title.isEmpty() ? texts::kProgramTitle : title, text,
                  QMessageBox::NoButton, parent);
  box.setLayoutDirection(Qt::RightToLeft);
  QPushButton *yes = box.addButton(texts::kYes, QMessageBox::YesRole);
  QPushButton *no = box.addButton(texts::kNo, QMessageBox::NoRole);
  // No is both the default and the escape button, so Enter or Esc alone never answers yes.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  // Any way of closing other than clicking yes returns false.
  return box.clickedButton() == yes;
}

void inform(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, texts::kProgramTitle, text, QMessageBox::Ok, parent);
  box.setLayoutDirection(Qt::RightToLeft);
  box.exec();
}

void showError(QWidget *parent, const QString &text) {
  QMessageBox box(QMessageBox::Critical, texts::kProgramTitle, text, QMessageBox::Ok, parent);
  box.setLayoutDirection(Qt::RightToLeft);
  box.exec();
}

} // namespace tarvand::ui
