#include "data/backup_screen.h"

#include "data/backup.h"
#include "data/backup_texts.h"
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

std::function<bool(qint64, qint64)> CopyRunner::progress() {
  mStopRequested = false;
  mShift = 0;
  return [this](qint64 done, qint64 total) {
    // The bar counts bytes, as long as they fit its range.
    int shift = 0;
    while ((total >> shift) > INT_MAX)
      ++shift;
    if (shift != mShift || mBar->maximum() != int(total >> shift)) {
      mShift = shift;
      mBar->setRange(0, int(total >> shift));
    }
    mBar->setValue(int(done >> mShift));
    // The screen paints and takes the stop button between blocks.
    QCoreApplication::processEvents();
    return !mStopRequested;
  };
}

TBackSave::TBackSave(std::function<QString()> connectedPath, QWidget *parent)
    : KeyFirstDialog(parent), mConnectedPath(std::move(connectedPath)) {
  setObjectName(QStringLiteral("TBackSave"));
  setWindowTitle(tx::kBackupCaption);
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  mFolder = new QLineEdit(this);
  mFolder->setLayoutDirection(Qt::LeftToRight);
  mFolder->setMinimumWidth(320);
  mBrowse = new QToolButton(this);
  mBrowse->setText(QStringLiteral("..."));
  auto *folderRow = new QHBoxLayout;
  folderRow->addWidget(mFolder, 1);
  folderRow->addWidget(mBrowse);
  auto *form = new QFormLayout;
  form->addRow(tx::kBackupFolder, folderRow);

  mProgress = new QProgressBar(this);
  mProgress->setRange(0, 100);
  mProgress->setValue(0);

  mCreate = new QPushButton(tx::kCreateF3, this);
  mStop = new QPushButton(tx::kStopCopy, this);
  mBack = new QPushButton(tx::kBackupBack, this);
  for (QPushButton *b : {mCreate, mStop, mBack})
    b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mCreate);
  buttons->addWidget(mStop);
  buttons->addStretch();
  buttons->addWidget(mBack);

  auto *root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addWidget(mProgress);
  root->addStretch();
  root->addLayout(buttons);
  mRunner = new CopyRunner(mProgress, mStop);

  connect(mBrowse, &QToolButton::clicked, this, &TBackSave::browse);
  connect(mCreate, &QPushButton::clicked, this, &TBackSave::create);
  connect(mStop, &QPushButton::clicked, this, &TBackSave::stop);
  connect(mBack, &QPushButton::clicked, this, &QDialog::reject);
  installHelpKey(this, tx::kBackupTopic);
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TBackSave::~TBackSave() {
  delete mRunner;
}

void TBackSave::browse() {
  const QString folder =
      askFolder ? askFolder() : QFileDialog::getExistingDirectory(this, tx::kBackupCaption);
  if (!folder.isEmpty()) mFolder->setText(QDir::toNativeSeparators(folder));
}

bool TBackSave::create() {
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
  const bool written = ui::guarded(this, [&] {
    backupDatabase(QDir::fromNativeSeparators(mConnectedPath()), folder, [&](qint64 done, qint64 total) {
      if (onProgress) onProgress(done, total);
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
    if (!mRunner->running()) mCreate->click();
    return true;
  case Qt::Key_Escape:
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
