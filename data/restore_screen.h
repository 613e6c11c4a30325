#pragma once

#include "widgets/key_first_dialog.h"

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tarvand {

class CopyRunner;
class TDM_1;

// The restore screen: puts a chosen file (a backup of ours, or an old Access
// register, which is imported) in the place of the program's standard
// database Date/Cheek.mdb, with a progress bar (see restoreDatabase: the
// register's rows are replaced, and the register as it was is kept beside
// it). A file that holds none of the cheques or templates the register holds
// is put there only when the clerk answers yes to the question. The
// connection is closed for the restore; a refused or failed restore connects
// the database it had again, a completed one is connected by Connect when
// the screen is left. Created once, shown modally.
//
// When the program works on a server, the chosen file's rows replace that
// server's in one transaction instead, and the screen connects the same
// address again at once; the path field and the file setting are left alone.
class TUseback final : public KeyFirstDialog {
  Q_OBJECT
public:
  explicit TUseback(TDM_1 &dm, QWidget *parent = nullptr);
  ~TUseback() override;
  TUseback(const TUseback &) = delete;
  TUseback &operator=(const TUseback &) = delete;

  void browse();
  // "جايگزين کردن فايل": true when the standard database was replaced.
  bool restore();
  // Stops a copy under way (the stop button, Esc while copying).
  void stop();
  // "بازگشت   ESC": closes; after a completed restore, runs Connect.
  void back();
  void reject() override;

  // The standard database file that a restore replaces.
  static QString standardDatabase();

  // The main window's path field and its Connect, which this screen sets
  // and runs after a restore.
  std::function<void(const QString &path)> setDatabasePath;
  std::function<void()> connectDatabase;
  // The server's full address when the program works on one (empty for a
  // file): the register a restore replaces even while its connection is lost.
  std::function<QString()> serverAddress;
  // How the file is asked for; the program shows the file dialog, tests give
  // a path (empty: cancelled).
  std::function<QString()> askFile;

  QLineEdit *fileEdit() const { return mFile; }
  QToolButton *browseButton() const { return mBrowse; }
  QPushButton *replaceButton() const { return mReplace; }
  QPushButton *stopButton() const { return mStop; }
  QPushButton *backButton() const { return mBack; }
  QProgressBar *progressBar() const { return mProgress; }
  bool restoredThisShowing() const { return mRestored; }

protected:
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  bool handleKey(QKeyEvent *e) override;
  void setControlsEnabled(bool enabled);

  TDM_1 &mDm;
  bool mRestored = false;
  QLineEdit *mFile = nullptr;
  QToolButton *mBrowse = nullptr;
  QPushButton *mReplace = nullptr;
  QPushButton *mStop = nullptr;
  QPushButton *mBack = nullptr;
  QProgressBar *mProgress = nullptr;
  CopyRunner *mRunner = nullptr;
};

} // namespace tarvand
