/*
 * Builds the cash order input screen: date, reference, amount, purpose and payee inputs plus the
 * document number, in a group on a FormInputScreen of kind RSN. fields() hands their texts over
 * under the same memo names that the built-in cash order design uses, Date and shsanad included.
 */
#include "forms/cash_receipt_screen.h"

#include "forms/form_kind.h"
#include "forms/form_screen_texts.h"
#include "masterdata/master_list_dialog.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvand {

namespace st = forms::screen_texts;

TResidN::TResidN(TDM_1 &dm, qint64 *counter, TBabat *descriptions, QWidget *parent)
    : FormInputScreen(dm, counter, forms::FormKind::RSN, QStringLiteral("paymentorder_cash_print.htm"),
                      parent) {
  setObjectName(QStringLiteral("TResidN"));
  setWindowTitle(st::kCaptionCashOrder);

  auto *box = new QGroupBox(this);
  auto *form = new QFormLayout(box);
  mDate = addDate(form, st::kLblIssueDate, "sDateEdit1");
  mReference = addText(form, st::kLblReference, "sEdit1", true);
  mAmount = addAmount(form, st::kLblAmount, "RIYALIEDIT1");
  mPurpose = addText(form, st::kLblPurpose, "sEdit2", true, descriptions, 2);
  mPayee = addText(form, st::kLblPayee, "sEdit3", true);
  addDocumentNumber(form, false);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch(1);
  layout->addLayout(buttonRow(st::kBtnPrint, QString(), st::kBtnBack));
  // Tab moves through the inputs in the order they are shown, ending at the document number.
  chainTabOrder({mDate, mReference, mAmount, mPurpose, mPayee, documentNumber()});

  // The descriptions list is attached once the purpose field exists, and then every input starts
  // empty.
  takeDescriptions(descriptions, 2, mPurpose);
  clearInputs();
}

forms::FormFields TResidN::fields() const {
  // The document number goes in as a whole number.
  return {
      {QStringLiteral("shsanad"), QString::number(qint64(documentNumber()->value()))},
      {QStringLiteral("babat"), mPurpose->text()},
      {QStringLiteral("jamecheek"), mAmount->text()},
      {QStringLiteral("Date"), mDate->text()},
      {QStringLiteral("Darvajh"), mPayee->text()},
      {QStringLiteral("Tebghe"), mReference->text()},
  };
}

void TResidN::clearInputs() {
  mDate->clearDate();
  mAmount->clear();
  for (QLineEdit *e : {mReference, mPurpose, mPayee})
    e->clear();
}

// Inputs are cleared on every close, whatever the result.
void TResidN::done(int result) {
  clearInputs();
  FormInputScreen::done(result);
}

} // namespace tarvand
