#include "data/restore_screen.h"

#include "data/backup.h"
#include "data/backup_screen.h"
#include "data/backup_texts.h"
#include "data/database.h"
#include "data/tdm_1.h"
#include "platform/app_paths.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace tarvand {

namespace tx = backuptexts;

TUseback::TUseback(TDM_1 &dm, QWidget *parent) : KeyFirstDialog(parent), mDm(dm) {
  setObjectName(QStringLiteral("TUseback"));
  setWindowTitle(tx::kRestoreCaption);
  const CopyScreenParts parts = buildCopyScreen(this, tx::kFileAddress, tx::kReplace, tx::kRestoreBack);
  mFile = parts.path;
  mBrowse = parts.browse;
  mProgress = parts.progress;
  mReplace = parts.action;
  mStop = parts.stop;
  mBack = parts.back;
  mRunner = new CopyRunner(mProgress, mStop);

  connect(mBrowse, &QToolButton::clicked, this, &TUseback::browse);
  connect(mReplace, &QPushButton::clicked, this, &TUseback::restore);
  connect(mStop, &QPushButton::clicked, this, &TUseback::stop);
  connect(mBack, &QPushButton::clicked, this, &TUseback::back);
  installHelpKey(this, tx::kRestoreTopic);
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TUseback::~TUseback() {
  delete mRunner;
}

QString TUseback::standardDatabase() {
  return paths::inWorkingFolder(QStringLiteral("Date\\Cheek.mdb"));
}

void TUseback::showEvent(QShowEvent *e) {
  KeyFirstDialog::showEvent(e);
  mFile->clear();
  mRestored = false;
  mFile->setFocus();
}

void TUseback::browse() {
  const QString file =
      askFile ? askFile()
              : QFileDialog::getOpenFileName(this, tx::kRestoreCaption, QString(),
                                             tx::kDatabaseFilter.section(QLatin1Char('|'), 0, 0));
  if (!file.isEmpty()) mFile->setText(QDir::toNativeSeparators(file));
}

void TUseback::setControlsEnabled(bool enabled) {
  for (QWidget *w : {static_cast<QWidget *>(mReplace), static_cast<QWidget *>(mBack),
                     static_cast<QWidget *>(mBrowse), static_cast<QWidget *>(mFile)})
    w->setEnabled(enabled);
}

bool TUseback::restore() {
  if (mRunner->running()) return false;
  const QString chosen = QDir::fromNativeSeparators(mFile->text().trimmed());
  if (chosen.isEmpty()) return false;
  const QString previous = mDm.Connection().path();
  const bool wasOpen = mDm.Connection().isOpen();
  // On a server the register connected is the one replaced, in place; the
  // program's own server when it has lost its connection.
  QString server = wasOpen && Database::isServerAddress(previous) ? previous : QString();
  if (server.isEmpty() && serverAddress) server = serverAddress();
  const QString target = server.isEmpty() ? standardDatabase() : server;

  // The file is replaced with nobody holding it open; the core checks the
  // chosen file whole before it touches the target.
  mDm.closeDatasets();
  mDm.Connection().close();
  mProgress->setValue(0);
  mRunner->setRunning(true);
  setControlsEnabled(false);
  Restore done;
  // A file that would leave the register without its cheques or templates
  // is put in its place only when the user says so.
  const ConfirmLoss confirm = [this](const QString &whatGoes) {
    return ui::ask(this, tx::kRestoreCaption,
                   whatGoes +
                       QStringLiteral(" با اين حال جايگزين شود؟ نسخه اي از بانک اطلاعاتي جاري در کنار آن "
                                      "نگه داشته مي شود."));
  };
  const bool restored =
      ui::guarded(this, [&] { done = restoreDatabase(chosen, target, mRunner->progress(), confirm); });
  mRunner->setRunning(false);
  setControlsEnabled(true);
  if (!restored) {
    // Refused or failed: the program goes on with the database it had.
    if (wasOpen && !previous.isEmpty())
      ui::guarded(this, [&] {
        mDm.connectTo(previous);
        mDm.openDatasets();
      });
    return false;
  }
  mRestored = true;
  if (!server.isEmpty()) {
    // The same server at once, with the rows just put there; the path field
    // and the file setting stay as they were.
    ui::guarded(this, [&] {
      mDm.connectTo(server);
      mDm.openDatasets();
    });
  } else if (setDatabasePath) {
    setDatabasePath(QDir::toNativeSeparators(target));
  }
  if (done.imported) {
    QString message = done.import.message();
    if (!done.keptAs.isEmpty())
      message += u'\n' +
                 QStringLiteral("بانک اطلاعاتي قبلي با نام %1 نگه داشته شد.").arg(paths::quoted(done.keptAs));
    ui::inform(this, message);
  }
  return true;
}

void TUseback::stop() {
  mRunner->requestStop();
}

void TUseback::back() {
  reject();
}

void TUseback::reject() {
  if (mRunner->running()) return;
  KeyFirstDialog::reject();
  // However the screen is left, a restored file is connected: the program
  // must not stay without its database.
  if (mRestored && connectDatabase) connectDatabase();
  mRestored = false;
  mProgress->setValue(0);
}

void TUseback::closeEvent(QCloseEvent *e) {
  // The window stays until its copy has ended; closing it asks the copy to stop.
  if (mRunner->running()) {
    mRunner->requestStop();
    e->ignore();
    return;
  }
  KeyFirstDialog::closeEvent(e);
}

bool TUseback::handleKey(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_Escape:
    if (mRunner->running())
      stop();
    else
      mBack->click();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
