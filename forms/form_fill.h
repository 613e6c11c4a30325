#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tarvand::forms {

class Report;
enum class FormKind;

// The company row of the table Logo: its name and logo picture.
struct Company {
  bool present = false;
  QString name;
  QByteArray logo;
};

// Why an amount cannot be printed: it has a decimal point, or something other
// than digits and "," (the money field accepts "12.5", which has no words).
extern const QString kAmountNotWhole;

// The amount as the form shows it ("1,250,000") as a number. Throws Error
// with kAmountNotWhole for anything but digits and separators, and the money
// field's message for a number without words. "" and "0" are 0.
qint64 formAmount(const QString &shown);

// The inputs of a form by memo name (compared without regard to case).
using FormFields = QMap<QString, QString>;

// The names a caller may fill: the form's memos less the amount in words,
// which is always written from the amount.
QStringList inputNames(FormKind kind);

// Whether the inputs the form requires are there: the amount is not "0",
// the required texts are not empty, the required date is not blank. A form
// that fails prints nothing; the screen says texts::kCheckFields.
bool inputsComplete(FormKind kind, const FormFields &fields);

// Fills a loaded template: every input memo gets its field (empty when not
// given), the amount in words is Add2Harf of the amount, and with a company
// row the company memo gets its name (the receipt's after one blank) and
// "Pic" its logo; without one both keep the template's. The amount is checked
// before anything is written. Throws Error for a field the form does not
// have or an amount that cannot be printed; the template itself is not at
// fault, so nothing is recovered for it.
void fillForm(Report &report, FormKind kind, const FormFields &fields, const Company &company);

// The document number the three forms share: the screen's box and the main
// window's counter. Only a job that really printed moves it.
class DocumentNumber final {
public:
  DocumentNumber(qint64 shown, qint64 *counter) : mShown(shown), mCounter(counter) {}
  qint64 shown() const { return mShown; }
  void setShown(qint64 value) { mShown = value; }
  // After a printed job: the box rises by one and the counter takes it.
  void printed();

private:
  qint64 mShown;
  qint64 *mCounter;
};

} // namespace tarvand::forms
