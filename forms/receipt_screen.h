#pragma once

#include "forms/form_input_screen.h"

class QLineEdit;

namespace tarvand {

class TBabat;
class TChap;
class TDefOldBank;
struct IssueHandOver;

// The cheque receipt: prints that one cheque was delivered by one party to
// another. As a payment receipt it only prints; as a receipt for a received
// cheque (caption kCaptionReceivingReceipt) it also offers to record the
// cheque in CheekIn before the preview. Made once, reused.
class TResid final : public forms::FormInputScreen {
  Q_OBJECT

public:
  // The lists and the issue screen may be null (their buttons are then
  // disabled). `counter` is the main window's document counter.
  TResid(TDM_1 &dm, qint64 *counter, TDefOldBank *accounts, TBabat *descriptions, TChap *issue,
         QWidget *parent = nullptr);

  // The mode number the main window sets: 1 paying, 2 receiving. Whether the
  // preview offers to record the cheque depends on the caption alone.
  int IP = 1;

  // From the main window: empties every input and shows the screen modally
  // in mode `ip` (1 paying, 2 receiving) with its caption.
  void openFromMenu(int ip);
  // From the cheque issue screen: the cheque's date, payee, purpose, amount
  // and number; the other inputs emptied; shown without blocking as a
  // payment receipt. IP stays as it was.
  void takeCheque(const IssueHandOver &cheque);

  forms::FormFields fields() const override;
  void back() override;

  // Inputs, for the lists that fill them and for tests.
  DateMaskEdit *dateField() const { return mDate; }
  DateMaskEdit *dueDateField() const { return mDueDate; }
  QLineEdit *payerField() const { return mPayer; }
  RIYALIEDIT *amountField() const { return mAmount; }
  QLineEdit *purposeField() const { return mPurpose; }
  QLineEdit *bankField() const { return mBank; }
  QLineEdit *branchField() const { return mBranch; }
  QLineEdit *accountField() const { return mAccount; }
  QLineEdit *payeeField() const { return mPayee; }
  QLineEdit *receiverField() const { return mReceiver; }
  QLineEdit *chequeNumberField() const { return mChequeNumber; }

protected:
  void showEvent(QShowEvent *event) override;
  void handOver() override;
  void beforePreview(const forms::FormFields &fields) override;

private:
  void recordCheque();
  // Everything but the due date and the amount: what recording a cheque
  // leaves empty.
  void clearParties();

  TChap *mIssue;
  DateMaskEdit *mDate = nullptr;
  DateMaskEdit *mDueDate = nullptr;
  QLineEdit *mPayer = nullptr;
  RIYALIEDIT *mAmount = nullptr;
  QLineEdit *mPurpose = nullptr;
  QLineEdit *mBank = nullptr;
  QLineEdit *mBranch = nullptr;
  QLineEdit *mAccount = nullptr;
  QLineEdit *mPayee = nullptr;
  QLineEdit *mReceiver = nullptr;
  QLineEdit *mChequeNumber = nullptr;
};

} // namespace tarvand
