#pragma once

#include "forms/form_input_screen.h"

class QLineEdit;

namespace tarvand {

class TBabat;

// The cash order and receipt: a request to pay or receive cash. Only prints,
// as many copies as its template holds. Its inputs start empty and are
// emptied whenever it closes; its document number moves only with the arrows.
class TResidN final : public forms::FormInputScreen {
  Q_OBJECT

public:
  TResidN(TDM_1 &dm, qint64 *counter, TBabat *descriptions, QWidget *parent = nullptr);

  forms::FormFields fields() const override;

  DateMaskEdit *dateField() const { return mDate; }
  QLineEdit *referenceField() const { return mReference; }
  RIYALIEDIT *amountField() const { return mAmount; }
  QLineEdit *purposeField() const { return mPurpose; }
  QLineEdit *payeeField() const { return mPayee; }

  void done(int result) override;

private:
  void clearInputs();

  DateMaskEdit *mDate = nullptr;
  QLineEdit *mReference = nullptr;
  RIYALIEDIT *mAmount = nullptr;
  QLineEdit *mPurpose = nullptr;
  QLineEdit *mPayee = nullptr;
};

} // namespace tarvand
