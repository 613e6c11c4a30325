#pragma once

#include "messages/sms_main_fields.h"
#include "widgets/key_first_dialog.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tarvand {

class MessageListModel;
class SolarDatePickerWidget;
class TDM_1;
class Tsms_setting;

// The send screen: lists issued cheques by the day they were written or by
// their dates, lets the user tick the ones to be reminded of, and hands a
// reminder for each to the SMS gateway. Every message the gateway took is
// logged in SMS_Send and marks its cheque; the units used are then reported
// to the message account.
class TSend_Sms final : public KeyFirstDialog {
  Q_OBJECT

public:
  TSend_Sms(TDM_1 &dm, SmsMainFields main, Tsms_setting *settingsWindow, QWidget *parent = nullptr);
  ~TSend_Sms() override;

  void showIssuedToday();
  void showIssuedYesterday();
  void showIssuedOn(const QString &day);
  void searchByChequeDate();
  // The whole send run.
  void sendsms();
  bool isSending() const { return mSending; }

  MessageListModel *list() const { return mList; }
  QTableView *grid() const { return mGrid; }
  QPlainTextEdit *log() const { return mLog; }
  QProgressBar *progress() const { return mProgress; }
  SolarDatePickerWidget *issueDate() const { return mIssueDate; }
  SolarDatePickerWidget *fromDate() const { return mFrom; }
  SolarDatePickerWidget *toDate() const { return mTo; }
  QPushButton *sendButton() const { return mSend; }
  QLabel *arrivalTime() const { return mStripTime; }
  QLabel *receivingLine() const { return mStripLine; }
  QLabel *arrivalDay() const { return mStripDay; }
  // Fills the status strip from the main window's settings (one second
  // after each showing).
  void fillStatusStrip();

public Q_SLOTS:
  // A run in progress is not left half done.
  void reject() override;

protected:
  void showEvent(QShowEvent *event) override;
  bool handleKey(QKeyEvent *event) override;

private:
  void setSending(bool on);

  TDM_1 &mDm;
  SmsMainFields mMain;
  Tsms_setting *mSettings;
  bool mSending = false;
  bool mSized = false;
  MessageListModel *mList = nullptr;
  QTableView *mGrid = nullptr;
  QPlainTextEdit *mLog = nullptr;
  QProgressBar *mProgress = nullptr;
  SolarDatePickerWidget *mIssueDate = nullptr;
  SolarDatePickerWidget *mFrom = nullptr;
  SolarDatePickerWidget *mTo = nullptr;
  QPushButton *mSend = nullptr;
  QList<QWidget *> mControls; // disabled while a run goes on
  QLabel *mStripTime = nullptr;
  QLabel *mStripLine = nullptr;
  QLabel *mStripDay = nullptr;
};

} // namespace tarvand
