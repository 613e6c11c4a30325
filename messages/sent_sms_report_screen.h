#pragma once

#include "widgets/key_first_dialog.h"

class QLabel;
class QTableView;

namespace tarvand {

class MessageListModel;
class SolarDatePickerWidget;
class TDM_1;

// The report of the reminders handed to the gateway: the rows of SMS_Send of
// a day (today, yesterday, a chosen day) or all of them, earliest cheque
// date first. It only reads.
class TRep_Send_Sms final : public KeyFirstDialog {
  Q_OBJECT

public:
  explicit TRep_Send_Sms(TDM_1 &dm, QWidget *parent = nullptr);
  ~TRep_Send_Sms() override;

  void showSentToday();
  void showSentYesterday();
  void showSentOn(const QString &day);
  void showAll();

  MessageListModel *list() const { return mList; }
  QTableView *grid() const { return mGrid; }
  SolarDatePickerWidget *dateField() const { return mDate; }

protected:
  void showEvent(QShowEvent *event) override;
  bool handleKey(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void updateEmptyNote();

  TDM_1 &mDm;
  MessageListModel *mList = nullptr;
  QTableView *mGrid = nullptr;
  QLabel *mEmpty = nullptr;
  bool mSized = false;
  SolarDatePickerWidget *mDate = nullptr;
};

} // namespace tarvand
