/*
 * The backup screen, plus the layout and copy driver it shares with the restore screen.
 * buildCopyScreen makes the widgets, and CopyRunner turns progress reports into bar moves and a
 * stop answer. TBackSave::create disables the inputs and takes a fresh callback from the runner.
 * It then runs backupDatabase and enables the inputs again. Because the callback processes events,
 * the stop button, Esc and closing the window can set the runner's stop flag during the copy, and
 * the next report returns false to end it.
 */
#include "data/backup_screen.h"

#include "data/backup.h"
#include "data/backup_texts.h"
#include "data/database.h"
#include "widgets/alert_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace tarvand {

namespace tx = backuptexts;

CopyRunner::CopyRunner(QProgressBar *bar, QPushButton *stop) : mBar(bar), mStopButton(stop) {
  mStopButton->hide();
}

void CopyRunner::setRunning(bool running) {
  mRunning = running;
  mStopButton->setVisible(running);
  if (running) mStopButton->setFocus();
}

// Each call clears the stop flag and the unit shift, so it must be taken once per run: a stop
// asked for during an earlier copy does not end the next one.
std::function<bool(qint64, qint64)> CopyRunner::progress() {
  mStopRequested = false;
  mShift = 0;
  return [this](qint64 done, qint64 total) {
    // The bar counts bytes, as long as they fit its range.
    int shift = 0;
    // Example: a total of 5,368,709,120 bytes exceeds INT_MAX (2,147,483,647); one shift gives
    // 2,684,354,560, still too big; two give 1,342,177,280, so the bar runs to that and `done` is
    // divided by four as well.
    while ((total >> shift) > INT_MAX)
      ++shift;
    // The range is set again only when it changes, not on every block.
    if (shift != mShift || mBar->maximum() != int(total >> shift)) {
      mShift = shift;
      mBar->setRange(0, int(total >> shift));
    }
    mBar->setValue(int(done >> mShift));
    // The screen paints and takes the stop button between blocks.
    QCoreApplication::processEvents();
    // False tells the copy to stop; the header promises the old backup stays whole then.
    return !mStopRequested;
  };
}

CopyScreenParts buildCopyScreen(QDialog *screen, const QString &pathLabel, const QString &action,
                                const QString &back) {
  screen->setLayoutDirection(Qt::RightToLeft);
  screen->setModal(true);
  CopyScreenParts parts{};
  parts.path = new QLineEdit(screen);
  parts.path->setLayoutDirection(Qt::LeftToRight);
  parts.path->setMinimumWidth(320);
  parts.browse = new QToolButton(screen);
  parts.browse->setText(QStringLiteral("..."));
  auto *pathRow = new QHBoxLayout;
  pathRow->addWidget(parts.path, 1);
  pathRow->addWidget(parts.browse);
  auto *form = new QFormLayout;
  form->addRow(pathLabel, pathRow);

  parts.progress = new QProgressBar(screen);
  parts.progress->setRange(0, 100);
  parts.progress->setValue(0);

  parts.action = new QPushButton(action, screen);
  parts.stop = new QPushButton(tx::kStopCopy, screen);
  parts.back = new QPushButton(back, screen);
  // Without this, Enter in the path field would press a dialog's default button.
  for (QPushButton *b : {parts.action, parts.stop, parts.back})
    b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(parts.action);
  buttons->addWidget(parts.stop);
  buttons->addStretch();
  buttons->addWidget(parts.back);

  auto *root = new QVBoxLayout(screen);
  root->addLayout(form);
  root->addWidget(parts.progress);
  root->addStretch();
  root->addLayout(buttons);
  return parts;
}

TBackSave::TBackSave(std::function<QString()> connectedPath, QWidget *parent)
    : KeyFirstDialog(parent), mConnectedPath(std::move(connectedPath)) {
  setObjectName(QStringLiteral("TBackSave"));
  setWindowTitle(tx::kBackupCaption);

  const CopyScreenParts parts = buildCopyScreen(this, tx::kBackupFolder, tx::kCreateF3, tx::kBackupBack);
  mFolder = parts.path;
  mBrowse = parts.browse;
  mProgress = parts.progress;
  mCreate = parts.action;
  mStop = parts.stop;
  mBack = parts.back;
  mRunner = new CopyRunner(mProgress, mStop);

  connect(mBrowse, &QToolButton::clicked, this, &TBackSave::browse);
  connect(mCreate, &QPushButton::clicked, this, &TBackSave::create);
  connect(mStop, &QPushButton::clicked, this, &TBackSave::stop);
  connect(mBack, &QPushButton::clicked, this, &QDialog::reject);
  installHelpKey(this, tx::kBackupTopic);
  // Every child present now is filtered through this dialog, so F3 and Esc reach handleKey
  // whichever child has focus; widgets added later are not covered.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

// The runner is a plain object, not a Qt child of the dialog, so it is deleted here.
TBackSave::~TBackSave() {
  delete mRunner;
}

void TBackSave::browse() {
  const QString folder =
      askFolder ? askFolder() : QFileDialog::getExistingDirectory(this, tx::kBackupCaption);
  if (!folder.isEmpty()) mFolder->setText(QDir::toNativeSeparators(folder));
}

bool TBackSave::create() {
  // The callback processes events during a copy, so a second click or F3 could call this again;
  // the running flag turns that away.
  if (mRunner->running()) return false;
  const QString folder = QDir::fromNativeSeparators(mFolder->text().trimmed());
  if (folder.isEmpty()) {
    ui::inform(this, tx::kChooseFolder);
    mFolder->setFocus();
    return false;
  }
  mProgress->setValue(0);
  mRunner->setRunning(true);
  for (QWidget *w : {static_cast<QWidget *>(mCreate), static_cast<QWidget *>(mBack),
                     static_cast<QWidget *>(mBrowse), static_cast<QWidget *>(mFolder)})
    w->setEnabled(false);
  auto bar = mRunner->progress();
  const QString connected = mConnectedPath();
  // A server address is passed as typed; only a file path has its separators converted.
  const QString database =
      Database::isServerAddress(connected) ? connected : QDir::fromNativeSeparators(connected);
  const bool written = ui::guarded(this, [&] {
    backupDatabase(database, folder, [&](qint64 done, qint64 total) {
      if (onProgress) onProgress(done, total);
      // Each report goes to onProgress first, then to the bar, whose answer decides whether the
      // copy goes on.
      return bar(done, total);
    });
  });
  mRunner->setRunning(false);
  for (QWidget *w : {static_cast<QWidget *>(mCreate), static_cast<QWidget *>(mBack),
                     static_cast<QWidget *>(mBrowse), static_cast<QWidget *>(mFolder)})
    w->setEnabled(true);
  if (written) alertWindow().showMessage(tx::kSaved);
  return written;
}

void TBackSave::stop() {
  mRunner->requestStop();
}

void TBackSave::closeEvent(QCloseEvent *e) {
  // The window stays until its copy has ended; closing it asks the copy to stop.
  if (mRunner->running()) {
    mRunner->requestStop();
    e->ignore();
    return;
  }
  KeyFirstDialog::closeEvent(e);
}

bool TBackSave::handleKey(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_F3:
    // F3 is taken even while copying, but then does nothing.
    if (!mRunner->running()) mCreate->click();
    return true;
  case Qt::Key_Escape:
    // During a copy Esc stops it instead of leaving the screen.
    if (mRunner->running())
      stop();
    else
      mBack->click();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
