// The main window (TFmenue), the program's hub. Its member functions are
// spread over main_window.cpp and the main_*_window.cpp files beside it, one
// part of the window each.
#pragma once

#include "app/due_reminder.h"
#include "data/settings.h"

#include <QWidget>
#include <memory>

class QAbstractButton;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSoundEffect;
class QTabWidget;
class QTimer;

namespace tarvand {

class TDM_1;
class TSolarMonthCalendar;
class TDefOldBank;
class TBabat;
class Tmoshtari;
class TSett;
class TChap;
class TSearchCh;
class TSearch_Ch_Out;
class TCheekDesighn;
class TCheckEditor;
class TSaveCheek;
class TResid;
class TDpOld;
class TResidN;
class TFChIn;
class TBackSave;
class TUseback;
class Tsms_login;
class Tsms_setting;
class TSend_Sms;
class TRep_Send_Sms;
class UpdateButtons;

// The hub of the program: tabs of feature buttons, function keys, today's
// date, the due-cheque reminder and the exit dialog. It owns the state several
// screens share and writes Config.ini when the user leaves.
class TFmenue final : public QWidget {
  Q_OBJECT

public:
  // Runs the creation steps: reads its settings, connects the database,
  // brings it up to date and opens the shared datasets. A failure is shown
  // in the standard error box and the remaining steps are skipped.
  TFmenue(TDM_1 &dm, Settings &settings, QWidget *parent = nullptr);
  ~TFmenue() override;

  // Shared state (read and written by other screens).
  qint64 shomaresanad = 0;
  int Update_db = 0;
  int pop = 2;
  bool if_update_need = true;
  bool ok_login = false;
  bool mcheck = false, dcheck = false, darcheck = false, babatcheck = false, daycheck = false;
  QString day, hh, mm, tell, Email;
  // As Config.ini keeps it (protected): secrets::unprotect() where it is used.
  QString Password;

  // Re-reads the message settings of [sms] into the fields above.
  void get_info_sms();
  // The exit dialog; yes writes Config.ini, closes the database and ends.
  void exitDialog();
  // The connect button: connects the database named by the path field after
  // checking it, and says so; nothing when the field is empty.
  void connectPathDatabase();
  // The shared-database dialog: saves the choice in Config.ini and connects it.
  void openDatabaseSettings();

  QLineEdit *sFilenameEdit1() const { return mPathField; }
  QString titleText() const;
  QString reminderText() const { return mReminderText; }
  const ReminderRepeat &repeat() const { return mRepeat; }
  bool repeatTimerActive() const;
  // One tick of the repeat timer (the timer calls it every second).
  void repeatTick();
  // The strip that tells how many recorded cheques are not registered with
  // Sayad; hidden when there are none. Counted at each showing and after the
  // cheque screen or the register closes.
  QWidget *sayadReminder() const { return mSayadStrip; }
  QLabel *sayadCount() const { return mSayadCount; }
  void countUnregistered();
  // Where the startup failed, if it did (shown to the user already).
  QString startupError() const { return mStartupError; }

  // The screens this window opens, made once and reused.
  TDefOldBank *accounts() const { return mAccounts; }
  TBabat *descriptions() const { return mBabat; }
  Tmoshtari *customers() const { return mMoshtari; }
  TSett *settingsScreen() const { return mSett; }
  TCheekDesighn *designer() const { return mDesigner; }
  TChap *chequeScreen() const { return mChap; }
  TSearchCh *outgoingRegister() const { return mSearchCh; }
  TSearch_Ch_Out *incomingRegister() const { return mSearchIn; }
  TCheckEditor *templateChooser() const { return mChooser; }
  TResid *receiptScreen() const { return mResid; }
  TDpOld *paymentOrderScreen() const { return mDpOld; }
  TResidN *cashReceiptScreen() const { return mResidN; }
  TFChIn *packageInstaller() const { return mInstaller; }
  TBackSave *backupScreen() const { return mBackup; }
  TUseback *restoreScreen() const { return mRestore; }
  Tsms_login *smsLogin() const { return mSmsLogin; }
  Tsms_setting *smsSettings() const { return mSmsSetting; }
  TSend_Sms *sendSms() const { return mSendSms; }
  TRep_Send_Sms *sentSmsReport() const { return mSmsReport; }
  // The update and remote-support buttons and the version check after each showing.
  UpdateButtons *updates() const { return mUpdates; }

Q_SIGNALS:
  // The user left through the exit dialog: settings are written and the
  // database closed; the program is to end now.
  void programEnd();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  QWidget *buildTabs();
  QWidget *buildToolbar();
  // The Sayad reminder strip, hidden until countUnregistered finds cheques.
  QWidget *buildSayadStrip();
  // The screens this window opens, made once the register is connected, and
  // what they hand to one another.
  void makeScreens();
  // `icon` names a picture of the shipped icon theme; every function has its own.
  void addFeature(QWidget *page, int row, const QString &name, const char *icon, const QString &label,
                  const QString &key, bool enabled, const std::function<void()> &action);
  void runReminder();
  void playAlarm();
  void openAbout();
  // The message settings and send screens, or the message login before them.
  void openMessageScreen(QDialog *screen);
  // A page of the vendor's site in the browser.
  void openVendorPage(const QString &page);

  TDM_1 &mDm;
  Settings &mSettings;
  std::unique_ptr<TSolarMonthCalendar> mCalendar;
  QLabel *mTitle = nullptr;
  QLineEdit *mPathField = nullptr;
  QProgressBar *mDownloadBar = nullptr;
  QProgressBar *mRemoteBar = nullptr;
  UpdateButtons *mUpdates = nullptr;
  QTabWidget *mTabs = nullptr;
  QWidget *mSayadStrip = nullptr;
  QLabel *mSayadCount = nullptr;
  QTimer *mRepeatTimer = nullptr;
  QSoundEffect *mAlarm = nullptr;
  QWidget *mAbout = nullptr;
  TDefOldBank *mAccounts = nullptr;
  TBabat *mBabat = nullptr;
  Tmoshtari *mMoshtari = nullptr;
  TSett *mSett = nullptr;
  TCheekDesighn *mDesigner = nullptr;
  TChap *mChap = nullptr;
  TSearchCh *mSearchCh = nullptr;
  TSearch_Ch_Out *mSearchIn = nullptr;
  TCheckEditor *mChooser = nullptr;
  TSaveCheek *mNewTemplate = nullptr;
  TResid *mResid = nullptr;
  TDpOld *mDpOld = nullptr;
  TResidN *mResidN = nullptr;
  TFChIn *mInstaller = nullptr;
  TBackSave *mBackup = nullptr;
  TUseback *mRestore = nullptr;
  Tsms_login *mSmsLogin = nullptr;
  Tsms_setting *mSmsSetting = nullptr;
  TSend_Sms *mSendSms = nullptr;
  TRep_Send_Sms *mSmsReport = nullptr;
  ReminderRepeat mRepeat;
  QString mReminderText;
  QString mStartupError;
};

} // namespace tarvand
