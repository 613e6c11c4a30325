#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QValidator>

#include <utility>

namespace tarvand {

namespace {

// Rewrites every Unicode decimal digit (Persian ۰-۹, Arabic-Indic ٠-٩, ...)
// as its Latin digit. Qt's mask takes any decimal digit as a digit, so the
// mask alone would store the Persian ones; the line edit runs its validator
// after every change, typed, pasted or set, and keeps what it rewrites.
class LatinDigitsValidator final : public QValidator {
public:
  using QValidator::QValidator;

  State validate(QString &input, int & /*pos*/) const override {
    for (QChar &c : input) {
      if (c.unicode() > 0x7f && c.isDigit()) c = QChar(u'0' + c.digitValue());
    }
    // Whether the date is right is checkDate's question, asked on leaving.
    return Acceptable;
  }
};

} // namespace

DateMaskEdit::DateMaskEdit(QWidget *parent) : QLineEdit(parent) {
  // Every position optional ("0" in Qt's mask, "9" in the classic one), so
  // a half-typed date can still be left and reported by checkDate.
  setInputMask(QStringLiteral("0000/00/00;_"));
  setValidator(new LatinDigitsValidator(this));
  // Dates are written left to right even on right-to-left screens, and sit
  // at the right of their box like every figure on a right-to-left form.
  setLayoutDirection(Qt::LeftToRight);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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

int DateMaskEdit::firstEmptyPosition() const {
  const QString shown = displayText();
  for (int i = 0; i < shown.size(); ++i) {
    if (shown.at(i) == u'_') return i;
  }
  return int(shown.size());
}

void DateMaskEdit::placeCaretOnEntry() {
  if (mSelectAllOnEntry) {
    selectAll();
  } else {
    deselect();
    setCursorPosition(0);
  }
}

void DateMaskEdit::focusInEvent(QFocusEvent *event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
  case Qt::MouseFocusReason:
    // The press that follows places the caret where the user clicked; it is
    // put right after that, in mousePressEvent.
    mEnteredByClick = true;
    break;
  case Qt::ActiveWindowFocusReason:
  case Qt::PopupFocusReason:
    // Coming back from another window or a closed pop-up (the calendar)
    // continues where the user was.
    break;
  default:
    placeCaretOnEntry();
  }
}

void DateMaskEdit::mousePressEvent(QMouseEvent *event) {
  QLineEdit::mousePressEvent(event);
  const bool entering = std::exchange(mEnteredByClick, false);
  if (event->button() != Qt::LeftButton) return;
  if (entering) {
    placeCaretOnEntry();
  } else if (!hasSelectedText() && cursorPosition() > firstEmptyPosition()) {
    // A digit typed past an empty position would leave a hole in the date.
    setCursorPosition(firstEmptyPosition());
  }
}

} // namespace tarvand
