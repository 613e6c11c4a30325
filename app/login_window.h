#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarvand {

class TDM_1;

// The first window of the program: the fixed user "مدير" and the password.
// A register whose manager has added users offers their names instead.
// Logging in hides it and shows the main window; cancel ends the program
// without writing any setting.
class TLogin final : public QWidget {
  Q_OBJECT

public:
  TLogin(TDM_1 &dm, QWidget *parent = nullptr);

  void setMainWindow(QWidget *mainWindow) { mMain = mainWindow; }
  QLineEdit *passwordField() const { return mPassword; }
  QComboBox *userChoice() const { return mUsers; }

public Q_SLOTS:
  void login();
  void cancel();

Q_SIGNALS:
  // Cancel: the program is to end, nothing written.
  void programEnd();

protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  TDM_1 &mDm;
  QWidget *mMain = nullptr;
  QLineEdit *mUser;
  QComboBox *mUsers;
  QLineEdit *mPassword;
  QPushButton *mLogin;
  QPushButton *mCancel;
};

} // namespace tarvand
