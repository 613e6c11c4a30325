// What the cheque issue screen does with a cheque: composes it, prints or
// previews it (a PDF file through the print dialog), records it in the
// register and offers its national ID to the picked customer, opens the
// designer on it (F6), and hands it over to the payment order (F4) and the
// receipt (F5) or takes it over from another screen.
#include "printing/cheque_issue_screen.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/tdm_1.h"
#include "printing/calibration_dialog.h"
#include "printing/calibration_page.h"
#include "printing/cheque_composition.h"
#include "printing/cheque_issue.h"
#include "printing/cheque_issue_texts.h"
#include "printing/page_placement.h"
#include "printing/page_print_dialog.h"
#include "templates/cheque_designer_window.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/riyal_edit_widget.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace tarvand {

using namespace printing;
namespace it = printing::issue_texts;

void TChap::setHandOvers(HandOver paymentOrder, HandOver receipt) {
  mToPaymentOrder = std::move(paymentOrder);
  mToReceipt = std::move(receipt);
  mPaymentOrderButton->setEnabled(bool(mToPaymentOrder));
  mReceiptButton->setEnabled(bool(mToReceipt));
}

IssueHandOver TChap::handOverValues() const {
  return {mDate->text(), mPayee->text(), mPurpose->toPlainText(), mAmount->text(),
          QString::number(mChequeNumber->value())};
}

void TChap::handOverTo(const HandOver &receiver) {
  if (!receiver) return;
  const IssueHandOver values = handOverValues();
  reject();
  receiver(values);
}

void TChap::showHandedOver() {
  show();
  refreshAmountPreview();
  DateCheck check;
  try {
    if (!mDate->isBlank()) check = checkDate(mDate->text());
  } catch (const Error &) {
  }
  // A wrong date is told when the clerk leaves the field, as when typed.
  if (check.accepted)
    mDateWords->setText(dateHarf(mDate->text()));
  else
    mDateWords->clear();
  raise();
  activateWindow();
}

void TChap::connectDesigner() {
  // The designer shows this screen's amount in its perforation text, however
  // it is opened; it may outlive this screen when their owner deletes them.
  if (mDesigner)
    mDesigner->issueAmountText = [self = QPointer<TChap>(this)] {
      return self ? self->mAmount->text() : QString();
    };
  // The designer's test sheet shows its items as they stand, unsaved moves
  // included, placed by this screen's position and offsets.
  if (mDesigner)
    mDesigner->openCalibrationScreen = [self = QPointer<TChap>(this)](TCheekDesighn &d) {
      const ChapOptions o = self ? self->options() : ChapOptions();
      printing::TCalibration dialog(
          [&d, o] {
            return printing::calibrationPage(d.canvas(), o,
                                             QSizeF(d.leafWidthEdit()->value(), d.leafHeightEdit()->value()),
                                             d.templateName());
          },
          &d);
      dialog.exec();
    };
}

bool TChap::compose(PlacedPage &page) {
  ChequeInput input;
  input.templateName = mTemplate->currentText();
  input.date = mDate->text();
  input.payee = mPayee->text();
  input.amount = mAmount->text();
  input.purpose = mPurpose->toPlainText();
  input.customText = mCustomText->text();
  input.nationalId = mNationalId->text();
  return ui::guarded(this, [&] {
    if (mDesigner)
      page = composeCheque(mDm, input, options(), mDesigner->canvas());
    else
      page = composeCheque(mDm, input, options());
  });
}

void TChap::print(bool preview) {
  editingTemplate = false;
  // A wrong ID is refused before anything prints; an empty one is allowed.
  if (!checkIdField(mNationalId) || !checkIdField(mSayadId)) return;
  PlacedPage page;
  // The page is composed before anything is recorded: a cheque that cannot
  // print is never saved.
  if (!compose(page)) return;
  const bool ask = !takenFromList;
  takenFromList = false;
  const IssuedCheque cheque{mDate->text(),
                            mTemplate->currentText(),
                            mAmount->plainDigits(),
                            mAmount->text(),
                            mPayee->text(),
                            mPurpose->toPlainText(),
                            QString::number(mChequeNumber->value()),
                            mSayadId->text(),
                            mNationalId->text()};
  // The screen keeps its last cheque: the question says so when this one is
  // recorded already (its answer defaults to no).
  bool recorded = false;
  if (ask) ui::guarded(this, [&] { recorded = isAlreadyRecorded(mDm.Connection(), cheque); });
  if (ask &&
      ui::ask(this, it::kSaveTitle,
              recorded ? it::kAlreadyRecorded + QLatin1Char('\n') + it::kSaveQuestion : it::kSaveQuestion)) {
    // Printed either way: a clerk whom another desk kept waiting decides
    // whether to try the recording again before the cheque prints.
    const bool saved = ui::guardedRetrying(
        this, it::kSaveTitle, [&] { recordIssuedCheque(*mDm.Dastorpardakht(), cheque, today()); });
    if (saved) {
      alertWindow().showMessage(it::kSavedNotice);
      ui::guarded(this, [&] { showDay(today()); });
      offerCodeToCustomer();
    }
  }
  if (preview)
    previewPages(this, {page});
  else
    printPages(this, {page});
}

void TChap::Chap_ST() {
  print(false);
}

void TChap::pre_show() {
  print(true);
}

void TChap::editTemplate() {
  editingTemplate = true;
  PlacedPage page;
  if (!compose(page)) return;
  takenFromList = false;
  mDesigner->setTemplateName(mTemplate->currentText());
  mDesigner->ifFromChap = true;
  // The designer opens over this screen and hands back to it when it closes.
  mDesigner->exec();
}

void TChap::offerCodeToCustomer() {
  const QString code = mNationalId->text();
  if (mCustomerKey.isEmpty() || code.isEmpty() || code == mCustomerCode) return;
  // The payee was changed after the pick: the cheque is someone else's.
  if (mPayee->text() != mCustomerName) return;
  if (!ui::ask(this, it::kCustomerCodeTitle, it::kCustomerCodeQuestion.arg(code, mCustomerName))) return;
  const bool stored = ui::guarded(this, [&] {
    storeCustomerCode(mDm.Connection(), mCustomerKey, code);
    // The customer list shows the stored ID when it opens next.
    Dataset &customers = *mDm.ADOmosh();
    if (customers.isOpen()) customers.refresh();
  });
  if (stored) mCustomerCode = code;
}

} // namespace tarvand
