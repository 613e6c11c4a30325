#include "text/riyal_edit_widget.h"
#include "core/common_texts.h"
#include "text/money_text.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace tarvand {

RIYALIEDIT::RIYALIEDIT(QWidget *parent) : QLineEdit(parent) {
  mLabel = new QLabel(parent);
  mLabel->hide();
  setLayoutDirection(Qt::RightToLeft);
  // Digits alone would make the line left-to-right and stick to the left
  // edge; amounts sit on the right, where a right-to-left field starts.
  setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  setFont(QFont(QStringLiteral("tahoma")));
  connect(this, &QLineEdit::textChanged, this, &RIYALIEDIT::applyChangeRule);
  setText(QStringLiteral("0"));
}

// The label belongs to the field: it goes with it, whoever deletes first.
RIYALIEDIT::~RIYALIEDIT() {
  delete mLabel;
}

QString RIYALIEDIT::plainDigits() const {
  return mLabel ? mLabel->text() : money::plainDigits(text());
}

void RIYALIEDIT::keyPressEvent(QKeyEvent *event) {
  const QString typed = event->text();
  const bool printable = typed.size() == 1 && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (printable) {
    if (!money::acceptsTypedCharacter(typed.at(0))) {
      event->accept();
      return;
    }
    if (text().size() - selectedText().size() >= money::kTypingLimit) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void RIYALIEDIT::focusInEvent(QFocusEvent *event) {
  QLineEdit::focusInEvent(event);
  // Entering the field selects the whole amount; deferred, because a mouse
  // click places the caret after the focus arrives.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus()) selectAll();
  });
}

void RIYALIEDIT::applyChangeRule() {
  if (mApplying) return;
  mApplying = true;
  const money::Reformat result = money::reformat(text(), cursorPosition());
  if (result.withoutWords) {
    // Not grouped, and the label takes it as it is: every screen that reads
    // the amount then meets the refused value and stops, instead of printing
    // an amount the field held before (a cheque taken from a list writes its
    // amount here).
    mApplying = false;
    if (mLabel) mLabel->setText(money::plainDigits(text()));
    reportRefusal(money::kAmountWithoutWords);
    return;
  }
  if (!result.ok) {
    mApplying = false;
    reportRefusal(money::kNotAnAmount.arg(money::plainDigits(text())));
    return;
  }
  if (result.text != text()) {
    setText(result.text);
    setCursorPosition(result.caret);
  }
  mApplying = false;
  if (mLabel) mLabel->setText(money::plainDigits(text()));
}

void RIYALIEDIT::reportRefusal(const QString &message) {
  emit conversionFailed(message);
  if (mShowsConversionErrors) {
    auto *box =
        new QMessageBox(QMessageBox::Critical, tarvand::texts::kProgramTitle, message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }
}

} // namespace tarvand
