#pragma once

#include "widgets/key_first_dialog.h"

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tarvand {

// The copy that a backup or restore screen runs: its bar follows the bytes
// copied, the screen keeps painting, and the stop button (or Esc) ends it
// with the previous file left whole. Shared by both screens.
class CopyRunner final {
public:
  CopyRunner(QProgressBar *bar, QPushButton *stop);
  CopyRunner(const CopyRunner &) = delete;
  CopyRunner &operator=(const CopyRunner &) = delete;

  // The callback handed to the copy for one run.
  std::function<bool(qint64 done, qint64 total)> progress();
  bool running() const { return mRunning; }
  void setRunning(bool running);
  void requestStop() { mStopRequested = true; }

private:
  QProgressBar *mBar;
  QPushButton *mStopButton;
  bool mRunning = false;
  bool mStopRequested = false;
  int mShift = 0; // sizes above the bar's int range are shown in coarser units
};

// What both copy screens show, top to bottom: a path with its "..." button,
// the progress bar, then the action, the stop button (seen only while a copy
// runs) and back. Built into `screen`, right to left.
struct CopyScreenParts {
  QLineEdit *path;
  QToolButton *browse;
  QProgressBar *progress;
  QPushButton *action;
  QPushButton *stop;
  QPushButton *back;
};
CopyScreenParts buildCopyScreen(QDialog *screen, const QString &pathLabel, const QString &action,
                                const QString &back);

// The backup screen: copies the connected database into a chosen folder as
// Cheek.mdb, with a progress bar. The copy is the core's (a consistent state,
// written beside the target and renamed over it); refusals come from there.
// Created once, shown modally.
class TBackSave final : public KeyFirstDialog {
  Q_OBJECT
public:
  // `connectedPath` gives the database copied: the main window's path field,
  // or a server's full address when the program works on one.
  TBackSave(std::function<QString()> connectedPath, QWidget *parent = nullptr);
  ~TBackSave() override;
  TBackSave(const TBackSave &) = delete;
  TBackSave &operator=(const TBackSave &) = delete;

  void browse();
  // "ايجاد   F3     ": the backup; true when it was written.
  bool create();
  // Stops a copy under way (the stop button, Esc while copying).
  void stop();

  // How the folder is asked for; the program shows the folder dialog, tests
  // give a path (empty: cancelled).
  std::function<QString()> askFolder;
  // Called with each progress report before the screen paints it; tests
  // use it to stop a copy part-way.
  std::function<void(qint64 done, qint64 total)> onProgress;

  QLineEdit *folderEdit() const { return mFolder; }
  QToolButton *browseButton() const { return mBrowse; }
  QPushButton *createButton() const { return mCreate; }
  QPushButton *stopButton() const { return mStop; }
  QPushButton *backButton() const { return mBack; }
  QProgressBar *progressBar() const { return mProgress; }

protected:
  void closeEvent(QCloseEvent *e) override;

private:
  bool handleKey(QKeyEvent *e) override;

  std::function<QString()> mConnectedPath;
  QLineEdit *mFolder = nullptr;
  QToolButton *mBrowse = nullptr;
  QPushButton *mCreate = nullptr;
  QPushButton *mStop = nullptr;
  QPushButton *mBack = nullptr;
  QProgressBar *mProgress = nullptr;
  CopyRunner *mRunner = nullptr;
};

} // namespace tarvand
