/*
 * Makes a plain-text edit's document write every paragraph right to left, pinned to the absolute
 * right edge whatever the widget's layout direction.
 */
#include "widgets/rtl_text_widget.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

namespace tarvand::ui {

void writeRightToLeft(QPlainTextEdit *edit) {
  QTextOption option = edit->document()->defaultTextOption();
  option.setTextDirection(Qt::RightToLeft);
  option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
  edit->document()->setDefaultTextOption(option);
}

} // namespace tarvand::ui
