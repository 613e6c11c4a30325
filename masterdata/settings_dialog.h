#pragma once

#include <QByteArray>
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tarvand {

class TDM_1;
struct Settings;

// The settings screen: the company details every printed form carries (the
// first row of Logo, with its JPEG logo), the due-cheque reminder choices and
// the skin choice, and the change of the login password.
//
// The three choices are read from Settings when the screen is made and
// written back by storeChoices() (also whenever the screen is hidden), so
// that the exit dialog saves them. A change of the repeat choice is announced
// at once through repeatChoiceChanged, for the main window's `pop`.
class TSett final : public QDialog {
  Q_OBJECT

public:
  TSett(TDM_1 &dm, Settings &settings, QWidget *parent = nullptr);
  ~TSett() override;

  // Writes Style, Alert and AlertIn into the Settings given at creation.
  void storeChoices();

  // Reads a logo file into the logo box; a file that is not a good JPEG is
  // reported with the decoder's text and the box keeps its picture.
  void loadLogoFile(const QString &path);
  // Who asks for the logo file (an open-file dialog unless replaced).
  void setFileChooser(std::function<QString(QWidget *)> chooser) { mChooseFile = std::move(chooser); }

  QByteArray pendingLogo() const { return mLogo; }

public Q_SLOTS:
  void saveCompany();
  void changePassword();

Q_SIGNALS:
  // The repeat choice (0: every 5 minutes, 1: every hour, 2: only at login).
  void repeatChoiceChanged(int index);

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *buildGeneralTab();
  QWidget *buildSecurityTab();
  void reloadCompany();
  void showLogo(const QByteArray &jpeg);
  void chooseLogo();

  TDM_1 &mDm;
  Settings &mSettings;
  std::function<QString(QWidget *)> mChooseFile;
  QTabWidget *mTabs = nullptr;
  QLineEdit *mName = nullptr;
  QLineEdit *mRegNo = nullptr;
  QLineEdit *mTell = nullptr;
  QLineEdit *mAddress = nullptr;
  QLabel *mLogoBox = nullptr;
  QComboBox *mLookAhead = nullptr;
  QComboBox *mRepeat = nullptr;
  QComboBox *mSkin = nullptr;
  QLineEdit *mCurrentPassword = nullptr;
  QLineEdit *mNewPassword = nullptr;
  QPushButton *mBack = nullptr;
  QPushButton *mSave = nullptr;
  QByteArray mLogo; // the logo as it will be saved
};

} // namespace tarvand
