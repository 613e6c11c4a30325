/*
 * Builds the cheque payment order screen from two groups of inputs and hands their texts to the
 * DSOne template through fields(). It can also pass the cheque on to the issue screen. clearCheque
 * is shared by the menu opening, the hand-over from the issue screen and every close, so the
 * cheque inputs never carry into the next order while the order date and cheque number can.
 * openFromMenu shows the screen modally; takeCheque shows it without blocking.
 */
#include "forms/payment_order_screen.h"

#include "forms/form_kind.h"
#include "forms/form_screen_texts.h"
#include "masterdata/master_list_dialog.h"
#include "printing/cheque_issue_screen.h"
#include "text/date_mask_edit_widget.h"
#include "text/riyal_edit_widget.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvand {

namespace st = forms::screen_texts;

// mIssue may be null; it only decides the middle button's caption and whether handOver does
// anything.
TDpOld::TDpOld(TDM_1 &dm, qint64 *counter, TDefOldBank *accounts, TBabat *descriptions, TChap *issue,
               QWidget *parent)
    : FormInputScreen(dm, counter, forms::FormKind::DSOne, QStringLiteral("paymentorder_cheque_print.htm"),
                      parent),
      mIssue(issue) {
  setObjectName(QStringLiteral("TDpOld"));
  setWindowTitle(st::kCaptionPaymentOrder);

  // The order, then the cheque it asks for.
  auto *order = new QGroupBox(this);
  auto *orderForm = new QFormLayout(order);
  auto *cheque = new QGroupBox(this);
  auto *chequeForm = new QFormLayout(cheque);

  mDate = addDate(orderForm, st::kLblDate, "sDateEdit1");
  mReference = addText(orderForm, st::kLblReference, "sEdit1", true);
  mChequeDate = addDate(chequeForm, st::kLblChequeDate, "sDateEdit2");
  mAmount = addAmount(chequeForm, st::kLblChequeAmount, "RIYALIEDIT1");
  mPurpose = addText(chequeForm, st::kLblPurpose, "sEdit2", true, descriptions, 0);
  mBank = addText(chequeForm, st::kLblBank, "sEdit3", true, accounts, 0);
  mBranch = addText(chequeForm, st::kLblBranch, "sEdit4", true);
  mAccount = addText(chequeForm, st::kLblAccountNumber, "sEdit5", false);
  mPayee = addText(chequeForm, st::kLblPayee, "sEdit6", true);
  mChequeNumber = addText(chequeForm, st::kLblChequeNumber, "sEdit7", false);
  addCopies(orderForm);
  addDocumentNumber(orderForm, true);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(order);
  layout->addWidget(cheque);
  layout->addStretch(1);
  layout->addLayout(buttonRow(st::kBtnPrint, issue ? st::kBtnToCheque : QString(), st::kBtnBackOrder));
  // Tab order covers the order group first, copies and document number included, then the cheque
  // inputs, whatever order the widgets were added in.
  chainTabOrder({mDate, mReference, copies(), documentNumber(), mChequeDate, mAmount, mPurpose, mBank,
                 mBranch, mAccount, mPayee, mChequeNumber});

  takeAccounts(accounts, 0, mBank, mBranch, mAccount);
  takeDescriptions(descriptions, 0, mPurpose);
}

// The document number is the spin box's double cut to qint64, so 1234.0 prints as "1234" rather
// than with a decimal part.
forms::FormFields TDpOld::fields() const {
  return {
      {QStringLiteral("shsanad"), QString::number(qint64(documentNumber()->value()))},
      {QStringLiteral("Date2"), mChequeDate->text()},
      {QStringLiteral("babat"), mPurpose->text()},
      {QStringLiteral("Bank"), mBank->text()},
      {QStringLiteral("Shobe"), mBranch->text()},
      {QStringLiteral("jamecheek"), mAmount->text()},
      {QStringLiteral("Date"), mDate->text()},
      {QStringLiteral("jari"), mAccount->text()},
      {QStringLiteral("Darvajh"), mPayee->text()},
      {QStringLiteral("Tebghe"), mReference->text()},
      {QStringLiteral("shcheeck"), mChequeNumber->text()},
  };
}

void TDpOld::clearCheque() {
  mChequeDate->clearDate();
  mAmount->clear();
  // The reference sits in the order group yet is emptied here too; the cheque number is left for
  // openFromMenu to clear.
  for (QLineEdit *e : {mReference, mPurpose, mBank, mBranch, mAccount, mPayee})
    e->clear();
}

void TDpOld::openFromMenu() {
  clearCheque();
  // Cleared separately because clearCheque keeps it; exec() then blocks until the screen closes,
  // and done() empties the cheque again.
  mChequeNumber->clear();
  exec();
}

void TDpOld::takeCheque(const IssueHandOver &cheque) {
  clearCheque();
  // Unlike done(), a hand-over also empties the order date; raise and activate bring an already
  // open screen to the front.
  mDate->clearDate();
  mChequeDate->setText(cheque.date);
  mPayee->setText(cheque.payee);
  mPurpose->setText(cheque.purpose);
  mAmount->setText(cheque.amount);
  mChequeNumber->setText(cheque.chequeNumber);
  show();
  raise();
  activateWindow();
}

void TDpOld::done(int result) {
  // However it closes, the next order starts without this cheque; the order
  // date and the cheque number stay for the next one.
  clearCheque();
  FormInputScreen::done(result);
}

void TDpOld::handOver() {
  if (!mIssue) return;
  // The texts are copied before reject(), because reject() ends in done(), whose clearCheque would
  // empty these very inputs; bank, branch, account and cheque number are not passed.
  mIssue->dateField()->setText(mChequeDate->text());
  mIssue->payeeField()->setText(mPayee->text());
  mIssue->amountField()->setText(mAmount->text());
  mIssue->purposeField()->setPlainText(mPurpose->text());
  reject();
  mIssue->showHandedOver();
}

} // namespace tarvand
