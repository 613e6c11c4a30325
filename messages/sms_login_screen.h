#pragma once

#include "messages/internet_test.h"
#include "messages/sms_main_fields.h"
#include "widgets/key_first_dialog.h"

#include <QUrl>
#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvand {

class Tsms_setting;

// The message login window: checks the message account the first time, then
// hands it to the main window and to the message settings window. The
// Internet test and the account check run without blocking the window; while
// they run the log-in button is disabled, so one check runs at a time.
class Tsms_login final : public KeyFirstDialog {
  Q_OBJECT

public:
  Tsms_login(SmsMainFields main, Tsms_setting *settingsWindow, QWidget *parent = nullptr);
  ~Tsms_login() override;

  void logIn();
  void recover();
  bool isBusy() const { return mBusy; }

  // Replaces how the Internet test reaches the world (tests).
  void setInternetProbes(InternetProbes probes) { mProbes = std::move(probes); }
  // Replaces the browser for the recovery page (tests).
  void setUrlOpener(std::function<void(const QUrl &)> opener) { mOpenUrl = std::move(opener); }

  QLineEdit *userField() const { return mUser; }
  QLineEdit *passwordField() const { return mPassword; }
  QProgressBar *progress() const { return mProgress; }
  QPushButton *logInButton() const { return mLogIn; }
  QPushButton *recoverButton() const { return mRecover; }
  QPushButton *backButton() const { return mBack; }

protected:
  void showEvent(QShowEvent *event) override;
  bool handleKey(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void internetTested(bool reachable, const QString &email, const QString &password);
  void accountChecked(const QString &answer, const QString &email, const QString &password);
  void setBusy(bool busy);
  void leaveUserField();
  void handOver();

  SmsMainFields mMain;
  Tsms_setting *mSettings;
  InternetProbes mProbes = systemProbes();
  std::function<void(const QUrl &)> mOpenUrl;
  bool mBusy = false;
  bool mChecking = false; // the e-mail check's own message is open
  QString mAccountEmail;
  QString mAccountPassword;
  QTimer *mAnimation = nullptr;
  QLineEdit *mUser = nullptr;
  QLineEdit *mPassword = nullptr;
  QProgressBar *mProgress = nullptr;
  QPushButton *mLogIn = nullptr;
  QPushButton *mRecover = nullptr;
  QPushButton *mBack = nullptr;
};

} // namespace tarvand
