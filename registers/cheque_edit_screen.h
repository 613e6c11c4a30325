#pragma once

#include "registers/register_query.h"
#include "widgets/key_first_dialog.h"

#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarvand {

class Database;
class DateMaskEdit;
class RIYALIEDIT;
class TMasterList;

// The edit screen of one issued cheque, opened from the outgoing register on
// its current row: date, amount, payee, purpose, cheque number and status.
// F2 saves the seven fields into that row, Esc goes back without writing.
// The payee and purpose buttons open the customer and description lists,
// which hand their pick back to this screen.
class TEdit final : public KeyFirstDialog {
  Q_OBJECT

public:
  // List targets this screen takes picks on.
  static constexpr int kCustomerTarget = 1;
  static constexpr int kDescriptionTarget = 5;

  TEdit(Database &db, TMasterList *customers, TMasterList *descriptions, QWidget *parent = nullptr);
  ~TEdit() override;

  // Fills the inputs from the register's row; saving writes to that row.
  void load(const registers::RegisterRow &row);
  // The row as the inputs stand (what a save writes).
  registers::RegisterRow edited() const;

  // Writes the inputs into the row. Refuses, with the date check's messages,
  // a date that is not blank and not a date. Returns whether it wrote.
  bool save();

  DateMaskEdit *dateField() const { return mDate; }
  RIYALIEDIT *amountField() const { return mAmount; }
  QLineEdit *payeeField() const { return mPayee; }
  QLineEdit *purposeField() const { return mPurpose; }
  QLineEdit *numberField() const { return mNumber; }
  QComboBox *statusList() const { return mStatus; }
  QLineEdit *sayadIdField() const { return mSayadId; }
  QLineEdit *nationalIdField() const { return mNationalId; }
  QComboBox *registrationList() const { return mRegistration; }
  QToolButton *payeeButton() const { return mPayeeButton; }
  QToolButton *purposeButton() const { return mPurposeButton; }
  QPushButton *saveButton() const { return mSave; }

signals:
  void saved(const tarvand::registers::RegisterRow &row);
  // Another program changed the row after it was read: nothing was saved and
  // the screen now shows `row` as it is.
  void reread(const tarvand::registers::RegisterRow &row);
  // Another program deleted the row after it was read; the screen closed.
  void deletedElsewhere(qint64 rowId);

protected:
  bool handleKey(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void checkDateOnLeave();
  // The Sayad and national ID fields, refused with the check's message.
  bool checkIds();

  Database &mDb;
  // Guarded: the main window may destroy the lists before this screen.
  QPointer<TMasterList> mCustomers;
  QPointer<TMasterList> mDescriptions;
  registers::RegisterRow mRow;
  DateMaskEdit *mDate = nullptr;
  RIYALIEDIT *mAmount = nullptr;
  QLineEdit *mPayee = nullptr;
  QLineEdit *mPurpose = nullptr;
  QLineEdit *mNumber = nullptr;
  QComboBox *mStatus = nullptr;
  QLineEdit *mSayadId = nullptr;
  QLineEdit *mNationalId = nullptr;
  QComboBox *mRegistration = nullptr;
  QToolButton *mPayeeButton = nullptr;
  QToolButton *mPurposeButton = nullptr;
  QPushButton *mSave = nullptr;
  bool mInCheck = false;
};

} // namespace tarvand
