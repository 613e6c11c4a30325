/*
 * Builds a left-to-right ID field with the English layout on entry, which rewrites user-typed
 * Persian or Arabic-Indic digits as Latin ones.
 */
#include "text/national_id_widget.h"

#include "text/keyboard_rule_widget.h"
#include "text/national_id.h"

#include <QLineEdit>

namespace tarvand::nationalid {

QLineEdit *idField(QWidget *parent, const char *objectName) {
  auto *field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(objectName));
  field->setLayoutDirection(Qt::LeftToRight);
  field->setAlignment(Qt::AlignRight);
  keyboard::englishOnEnter(field);
  QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString &text) {
    const QString latin = latinDigits(text);
    // Only all-digit texts are rewritten, with blanks around them dropped. setText does not emit
    // textEdited, so the rewrite does not recurse.
    if (latin.isEmpty() || latin == text) return;
    const int at = field->cursorPosition();
    field->setText(latin);
    field->setCursorPosition(at);
  });
  return field;
}

} // namespace tarvand::nationalid
