/*
 * Builds the cheque receipt screen from three groups of inputs and hands their texts to the RSP
 * template through fields(). openFromMenu sets the mode IP and the caption together, but
 * takeCheque forces the paying caption. beforePreview looks only at the caption when deciding
 * whether to offer recording the cheque through recordCheque. Every showing dates the receipt
 * today through showEvent, and clearParties is the common emptying used by opening, hand-over,
 * going back and recording.
 */
#include "forms/receipt_screen.h"

#include "core/common_texts.h"
#include "data/tdm_1.h"
#include "forms/form_kind.h"
#include "forms/form_screen_texts.h"
#include "forms/received_cheque.h"
#include "masterdata/master_list_dialog.h"
#include "printing/cheque_issue_screen.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/riyal_edit_widget.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvand {

namespace st = forms::screen_texts;

// mIssue may be null; it only decides the middle button's caption and whether handOver does
// anything.
TResid::TResid(TDM_1 &dm, qint64 *counter, TDefOldBank *accounts, TBabat *descriptions, TChap *issue,
               QWidget *parent)
    : FormInputScreen(dm, counter, forms::FormKind::RSP, QStringLiteral("receiptprint.htm"), parent),
      mIssue(issue) {
  setObjectName(QStringLiteral("TResid"));
  setWindowTitle(st::kCaptionPaymentReceipt);

  // The cheque itself, then who hands it to whom, then the document.
  auto *cheque = new QGroupBox(this);
  auto *chequeForm = new QFormLayout(cheque);
  auto *people = new QGroupBox(this);
  auto *peopleForm = new QFormLayout(people);
  auto *document = new QGroupBox(this);
  auto *documentForm = new QFormLayout(document);

  mDate = addDate(documentForm, st::kLblDate, "sDateEdit1");
  mDueDate = addDate(chequeForm, st::kLblDueDate, "sDateEdit2");
  mPayer = addText(peopleForm, st::kLblPayer, "sEdit1", true);
  mAmount = addAmount(chequeForm, st::kLblChequeAmount, "RIYALIEDIT1");
  mPurpose = addText(peopleForm, st::kLblPurpose, "sEdit3", true, descriptions, 1);
  mBank = addText(chequeForm, st::kLblBank, "sEdit4", true, accounts, 1);
  mBranch = addText(chequeForm, st::kLblBranch, "sEdit5", true);
  mAccount = addText(chequeForm, st::kLblAccountNumber, "sEdit6", true);
  mPayee = addText(chequeForm, st::kLblPayee, "sEdit7", true);
  mReceiver = addText(peopleForm, st::kLblReceiver, "sEdit8", true);
  mChequeNumber = addText(chequeForm, st::kLblChequeNumber, "sEdit9", false);
  addCopies(documentForm);
  addDocumentNumber(documentForm, true);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(document);
  layout->addWidget(cheque);
  layout->addWidget(people);
  layout->addStretch(1);
  // The first button is captioned as a preview; without an issue screen the middle caption is an
  // empty string.
  layout->addLayout(buttonRow(st::kBtnPreview, issue ? st::kBtnToCheque : QString(), st::kBtnBack));
  // Enter goes down the screen as it reads.
  chainTabOrder({mDate, copies(), documentNumber(), mDueDate, mAmount, mBank, mBranch, mAccount, mPayee,
                 mChequeNumber, mPayer, mPurpose, mReceiver});

  takeAccounts(accounts, 1, mBank, mBranch, mAccount);
  takeDescriptions(descriptions, 1, mPurpose);
}

// The document number is cut from the spin box's double to qint64, so 57.0 gives "57"; the account
// input is not one of the fields.
forms::FormFields TResid::fields() const {
  return {
      {QStringLiteral("shsanad"), QString::number(qint64(documentNumber()->value()))},
      {QStringLiteral("Babat"), mPurpose->text()},
      {QStringLiteral("Darvajh"), mPayee->text()},
      {QStringLiteral("DateCheek"), mDueDate->text()},
      {QStringLiteral("Sh_Cheek"), mChequeNumber->text()},
      {QStringLiteral("Bank"), mBank->text()},
      {QStringLiteral("Shobe"), mBranch->text()},
      {QStringLiteral("Girande"), mReceiver->text()},
      {QStringLiteral("Dahande"), mPayer->text()},
      {QStringLiteral("M_A"), mAmount->text()},
      {QStringLiteral("Date"), mDate->text()},
  };
}

void TResid::openFromMenu(int ip) {
  // IP is set first; only 2 picks the receiving caption, so 1 or any other number gives the paying
  // one. The date emptied by clearParties is refilled by showEvent when exec() shows the screen.
  IP = ip;
  setWindowTitle(ip == 2 ? st::kCaptionReceivingReceipt : st::kCaptionPaymentReceipt);
  clearParties();
  mDueDate->clearDate();
  mAmount->clear();
  exec();
}

void TResid::takeCheque(const IssueHandOver &cheque) {
  clearParties();
  // Dated today here, not by showing: the screen may be open already.
  mDate->setText(today());
  mDueDate->setText(cheque.date);
  mPayee->setText(cheque.payee);
  mPurpose->setText(cheque.purpose);
  mAmount->setText(cheque.amount);
  mChequeNumber->setText(cheque.chequeNumber);
  // The paying caption is forced whatever IP holds, so a cheque coming from the issue screen is
  // never offered for recording, even after a receiving opening.
  setWindowTitle(st::kCaptionPaymentReceipt);
  show();
  raise();
  activateWindow();
}

void TResid::clearParties() {
  mDate->clearDate();
  for (QLineEdit *e : {mPayer, mPurpose, mBank, mBranch, mAccount, mPayee, mReceiver, mChequeNumber})
    e->clear();
}

void TResid::back() {
  // The due date stays for the next receipt of the same cheque run.
  clearParties();
  // The amount is emptied here because clearParties keeps it.
  mAmount->clear();
  FormInputScreen::back();
}

void TResid::showEvent(QShowEvent *event) {
  FormInputScreen::showEvent(event);
  // Runs after the base handler, so each showing replaces whatever date the input held with
  // today's.
  mDate->setText(today());
}

void TResid::handOver() {
  if (!mIssue) return;
  // Copied before reject() closes the screen; bank, branch, account, payer, receiver and cheque
  // number stay behind.
  mIssue->dateField()->setText(mDueDate->text());
  mIssue->payeeField()->setText(mPayee->text());
  mIssue->amountField()->setText(mAmount->text());
  mIssue->purposeField()->setPlainText(mPurpose->text());
  reject();
  mIssue->showHandedOver();
}

void TResid::beforePreview(const forms::FormFields &) {
  // The check is on the caption text, not on IP; answering no to the question still lets the
  // preview go on.
  if (windowTitle() != st::kCaptionReceivingReceipt) return;
  if (!ui::ask(this, st::kSaveTitle, st::kSaveQuestion)) return;
  // A refused row is reported; the preview follows either way.
  ui::guarded(this, [this] { recordCheque(); });
}

void TResid::recordCheque() {
  forms::ReceivedCheque c;
  c.date = mDate->text();
  c.dueDate = mDueDate->text();
  c.deliverer = mPayer->text();
  c.amountShown = mAmount->text();
  c.purpose = mPurpose->text();
  c.bank = mBank->text();
  c.branch = mBranch->text();
  c.chequeNumber = mChequeNumber->text();
  c.payee = mPayee->text();
  c.receiver = mReceiver->text();
  // IP is stored as the row's mode even though the caption, not IP, decided that recording was
  // offered.
  c.mode = IP;
  forms::recordReceivedCheque(*mDm.ADOCh_In_Out(), c);
  // If recordReceivedCheque throws, the message and the clearing below are skipped and the inputs
  // stay as typed.
  alertWindow().showMessage(texts::kSaved);
  // The amount stays; the preview that follows shows what was filled.
  clearParties();
  mDueDate->clearDate();
}

} // namespace tarvand
