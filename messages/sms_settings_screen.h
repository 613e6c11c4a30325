#pragma once

#include "messages/message_rules.h"
#include "messages/sms_main_fields.h"
#include "widgets/key_first_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tarvand {

struct Settings;
class Tsms_login;

// The message settings window: the account's credit, fetched from the
// vendor's service each time the window is shown and on refresh, the
// receiving number, the arrival day and time, and the parts a reminder
// contains. Its fields start from [sms] of Config.ini; back hands them to
// the main window, and storeSettings() hands them to the settings file.
//
// The credit is fetched asynchronously so that the window keeps painting;
// while a fetch (or the progress animation before it) runs, no second one
// can be started.
class Tsms_setting final : public KeyFirstDialog {
  Q_OBJECT

public:
  Tsms_setting(SmsMainFields main, Settings &settings, QWidget *parent = nullptr);
  ~Tsms_setting() override;

  // The login window whose fields stand in for an account the main window
  // does not know yet.
  void setLoginWindow(Tsms_login *login) { mLogin = login; }

  // The switches as ticked now (the send screen composes with them).
  MessageParts parts() const;
  // Writes the fields into [sms] of the settings the exit dialog saves; the
  // password goes in protected.
  void storeSettings();

  void fetchAccount();
  void refresh();
  void save();
  void back();
  bool isBusy() const { return mAnimating || mFetching; }

  QLineEdit *userField() const { return mUser; }
  QLineEdit *passwordField() const { return mPassword; }
  QLineEdit *receivingNumberField() const { return mTell; }
  QSpinBox *daysField() const { return mDays; }
  QSpinBox *hourField() const { return mHour; }
  QSpinBox *minuteField() const { return mMinute; }
  QCheckBox *amountBox() const { return mAmount; }
  QCheckBox *dateBox() const { return mDate; }
  QCheckBox *payeeBox() const { return mPayee; }
  QCheckBox *purposeBox() const { return mPurpose; }
  QCheckBox *daysLeftBox() const { return mDaysLeft; }
  QPlainTextEdit *sample() const { return mSample; }
  QLabel *creditLine() const { return mCredit; }
  QProgressBar *progress() const { return mProgress; }
  QPushButton *refreshButton() const { return mRefresh; }
  QPushButton *saveButton() const { return mSave; }
  QPushButton *backButton() const { return mBack; }

public Q_SLOTS:
  // Esc and the window's close box go through back's checks.
  void reject() override;

protected:
  void showEvent(QShowEvent *event) override;
  // A closed window stops its animation; a call under way ends quietly.
  void hideEvent(QHideEvent *event) override;
  bool handleKey(QKeyEvent *event) override;

private:
  void startAnimation();
  void animationTick();
  void fetchDone();
  void updateSample();
  void applyStored();

  SmsMainFields mMain;
  Settings &mSettings;
  Tsms_login *mLogin = nullptr;
  bool mAnimating = false;
  bool mFetching = false;
  QTimer *mAnimation = nullptr;
  QLabel *mCredit = nullptr;
  QProgressBar *mProgress = nullptr;
  QPushButton *mRefresh = nullptr;
  QSpinBox *mDays = nullptr;
  QSpinBox *mHour = nullptr;
  QSpinBox *mMinute = nullptr;
  QCheckBox *mAmount = nullptr;
  QCheckBox *mDate = nullptr;
  QCheckBox *mPayee = nullptr;
  QCheckBox *mPurpose = nullptr;
  QCheckBox *mDaysLeft = nullptr;
  QPlainTextEdit *mSample = nullptr;
  QLineEdit *mTell = nullptr;
  QLineEdit *mUser = nullptr;
  QLineEdit *mPassword = nullptr;
  QPushButton *mSave = nullptr;
  QPushButton *mBack = nullptr;
};

} // namespace tarvand
