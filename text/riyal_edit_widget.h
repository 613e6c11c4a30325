#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace tarvand {

// The money field: amounts are typed grouped in threes ("1,250,000") while
// the screens read the plain digits from the attached label ("1250000").
// Keeps the name the cheque and receipt screens use for it.
//
// Only "0".."9", "." and backspace can be typed, up to 15 characters; the
// program may write longer texts. Every change, typed or written, runs the
// change rule of money::reformat and copies the text without "," into the
// attached label. A text that cannot be read as a number stays as it is,
// the label keeps its value and conversionFailed() is emitted (and shown in
// an error box unless setShowsConversionErrors(false)). An amount without
// words (negative, or 10^18 and more: pasted or written by the program) is
// refused with the same signal and box: it stays ungrouped and the label
// takes it, so that a screen reading the field meets it and stops rather than
// print an amount the field held before.
class RIYALIEDIT final : public QLineEdit {
  Q_OBJECT

public:
  explicit RIYALIEDIT(QWidget *parent = nullptr);
  ~RIYALIEDIT() override;

  // The attached label: a sibling of the field (same parent), hidden by
  // default as most screens keep it.
  QLabel *attachedLabel() const { return mLabel; }
  // What the screens read: the attached label's text.
  QString plainDigits() const;

  void setShowsConversionErrors(bool shows) { mShowsConversionErrors = shows; }

signals:
  void conversionFailed(const QString &message);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;

private:
  void applyChangeRule();
  void reportRefusal(const QString &message);

  QPointer<QLabel> mLabel;
  bool mApplying = false;
  bool mShowsConversionErrors = true;
};

} // namespace tarvand
