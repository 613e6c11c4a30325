#pragma once

#include "forms/form_input_screen.h"

class QLineEdit;

namespace tarvand {

class TBabat;
class TChap;
class TDefOldBank;
struct IssueHandOver;

// The cheque payment order: asks the managers to issue one cheque of a given
// amount, date, bank, branch, account and number to a payee for a purpose.
// Only prints. Made once, reused.
class TDpOld final : public forms::FormInputScreen {
  Q_OBJECT

public:
  // The lists and the issue screen may be null (their buttons are then
  // disabled). `counter` is the main window's document counter.
  TDpOld(TDM_1 &dm, qint64 *counter, TDefOldBank *accounts, TBabat *descriptions, TChap *issue,
         QWidget *parent = nullptr);

  // From the main window: empties the cheque's inputs and shows the screen
  // modally.
  void openFromMenu();
  // From the cheque issue screen: the cheque's date, payee, purpose, amount
  // and number; the other inputs emptied; shown without blocking.
  void takeCheque(const IssueHandOver &cheque);

  forms::FormFields fields() const override;

  DateMaskEdit *dateField() const { return mDate; }
  DateMaskEdit *chequeDateField() const { return mChequeDate; }
  QLineEdit *referenceField() const { return mReference; }
  RIYALIEDIT *amountField() const { return mAmount; }
  QLineEdit *purposeField() const { return mPurpose; }
  QLineEdit *bankField() const { return mBank; }
  QLineEdit *branchField() const { return mBranch; }
  QLineEdit *accountField() const { return mAccount; }
  QLineEdit *payeeField() const { return mPayee; }
  QLineEdit *chequeNumberField() const { return mChequeNumber; }

  void done(int result) override;

protected:
  void handOver() override;

private:
  // What the main window empties: everything but the order date.
  void clearCheque();

  TChap *mIssue;
  DateMaskEdit *mDate = nullptr;
  DateMaskEdit *mChequeDate = nullptr;
  QLineEdit *mReference = nullptr;
  RIYALIEDIT *mAmount = nullptr;
  QLineEdit *mPurpose = nullptr;
  QLineEdit *mBank = nullptr;
  QLineEdit *mBranch = nullptr;
  QLineEdit *mAccount = nullptr;
  QLineEdit *mPayee = nullptr;
  QLineEdit *mChequeNumber = nullptr;
};

} // namespace tarvand
