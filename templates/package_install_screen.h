#pragma once

#include "widgets/key_first_dialog.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tarvand {

class TDM_1;

// The package installer: the user picks a package file, installs it, and
// watches its name and status come in with the progress bar. The work is the
// core's installer; this screen shows its steps as they are reported and
// keeps painting in between. Created once, shown modally.
class TFChIn final : public KeyFirstDialog {
  Q_OBJECT
public:
  explicit TFChIn(TDM_1 &dm, QWidget *parent = nullptr);
  ~TFChIn() override;
  TFChIn(const TFChIn &) = delete;
  TFChIn &operator=(const TFChIn &) = delete;

  // The browse button: asks for a package and puts its path into the field,
  // the only way the field is filled.
  void browse();
  // "نصب قالب": nothing without a package; otherwise installs it, with the
  // messages the user knows. Returns true when a template was added.
  bool install();
  // "بازگشت  ESC": hides the bar, resets the labels and the package, closes.
  void back();

  // How a package is asked for; the program shows the file dialog, tests
  // give a path (an empty one: cancelled).
  std::function<QString()> askPackage;

  QLineEdit *fileEdit() const { return mFile; }
  QToolButton *browseButton() const { return mBrowse; }
  QPushButton *installButton() const { return mInstall; }
  QLabel *nameValue() const { return mName; }
  QLabel *statusValue() const { return mStatus; }
  QProgressBar *progressBar() const { return mProgress; }
  QPushButton *downloadButton() const { return mDownload; }
  QPushButton *backButton() const { return mBack; }

private:
  bool handleKey(QKeyEvent *e) override;
  void reset();
  void step(int percent, const QString &status);

  TDM_1 &mDm;
  QString mPage;
  QLineEdit *mFile = nullptr;
  QToolButton *mBrowse = nullptr;
  QPushButton *mInstall = nullptr;
  QLabel *mName = nullptr;
  QLabel *mStatus = nullptr;
  QProgressBar *mProgress = nullptr;
  QPushButton *mDownload = nullptr;
  QPushButton *mBack = nullptr;
};

} // namespace tarvand
