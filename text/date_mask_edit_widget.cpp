#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"

namespace tarvand {

DateMaskEdit::DateMaskEdit(QWidget *parent) : QLineEdit(parent) {
  // Every position optional ("0" in Qt's mask, "9" in the classic one), so
  // a half-typed date can still be left and reported by checkDate.
  setInputMask(QStringLiteral("0000/00/00;_"));
  // Dates are written left to right even on right-to-left screens.
  setLayoutDirection(Qt::LeftToRight);
  setAlignment(Qt::AlignCenter);
}

QString DateMaskEdit::text() const {
  QString shown = displayText();
  shown.replace(u'_', u' ');
  return shown;
}

void DateMaskEdit::setText(const QString &text) {
  QString typed = text;
  typed.replace(u'_', u' ');
  QLineEdit::setText(typed);
}

void DateMaskEdit::clearDate() {
  QLineEdit::setText(QString());
}

bool DateMaskEdit::isBlank() const {
  return isBlankDateText(text());
}

} // namespace tarvand
