/*
 * Builds the Downloader window and runs its two activities: a one-second timer steps a Slideshow,
 * and each step that changes the picture reloads it scaled to the label; the download button
 * drives a SignedDownload. A click checks the connection, the update host and ver.ini, starts the
 * transfer and turns the button into a cancel button through mReady. The transfer's progress
 * signal fills the bar, and its finished signal leads to onFinished, which checks the saved
 * installer again, writes ver.ini, starts the installer and opens the vendor's site. Messages, the
 * browser and the connection check go through replaceable functions.
 */
#include "downloader/downloader_window.h"

#include "data/install_settings.h"
#include "downloader/downloader_texts.h"
#include "platform/app_paths.h"
#include "platform/network_state.h"
#include "updates/program_start.h"
#include "updates/signature.h"
#include "updates/signed_download.h"
#include "updates/update_texts.h"
#include "updates/version_check.h"
#include "widgets/message_dialog.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace tarvand {

namespace {

// Indexed by Slideshow::picture(), so the order here is the order of the show and the count has to
// stay kPictureCount.
const char *const kPictures[DownloaderWindow::kPictureCount] = {
    ":/downloader/pictures/01-shared-register.svg",    ":/downloader/pictures/02-charts.svg",
    ":/downloader/pictures/03-spreadsheet-export.svg", ":/downloader/pictures/04-sms-reminder.svg",
    ":/downloader/pictures/05-automatic-backup.svg",   ":/downloader/pictures/06-cheque-templates.svg",
};

// Turns the settings' update key text into bytes, giving signature::kPublicKeySize as the size;
// the download and both later checks use it.
QByteArray vendorKey(const InstallSettings &s) {
  return signature::decode(s.updatePublicKey.toLatin1(), signature::kPublicKeySize);
}

} // namespace

// The three function members start as the system connection check, QDesktopServices and a message
// dialog; the set functions in the header replace them.
DownloaderWindow::DownloaderWindow(QWidget *parent)
    : QWidget(parent), mTimer(new QTimer(this)), mTransfer(new SignedDownload(this)),
      mConnectionUp(&internetConnectionUp), mOpenUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      mInform([this](const QString &text) { ui::inform(this, text); }) {
  setObjectName(QStringLiteral("Downloader"));
  setWindowTitle(downloader_texts::kCaption);
  setLayoutDirection(Qt::RightToLeft);

  mPicture = new QLabel(this);
  mPicture->setObjectName(QStringLiteral("PictureArea"));
  mPicture->setAlignment(Qt::AlignCenter);
  mPicture->setMinimumSize(480, 300);
  mPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  mSwitch = new QPushButton(this);
  mSwitch->setObjectName(QStringLiteral("SlideSwitch"));
  mSwitch->setCheckable(true);
  mSwitch->setChecked(true);
  mSwitch->setText(downloader_texts::kSwitchOn);
  connect(mSwitch, &QPushButton::clicked, this, &DownloaderWindow::onSwitchClicked);
  auto *top = new QHBoxLayout;
  top->addWidget(mSwitch);
  top->addStretch(1);

  mBar = new QProgressBar(this);
  mBar->setObjectName(QStringLiteral("DownloadBar"));
  mBar->setRange(0, 100);
  mBar->setValue(0);
  mBar->hide();
  mDownload = new QPushButton(downloader_texts::kDownloadAdvanced, this);
  mDownload->setObjectName(QStringLiteral("DownloadButton"));
  mDownload->setIcon(QIcon::fromTheme(QStringLiteral("cloud-download")));
  mDownload->setToolTip(
      QStringLiteral("<p dir=\"rtl\"><b>%1</b><br>%2</p>")
          .arg(downloader_texts::kHintTitle.toHtmlEscaped(), downloader_texts::kHintBody.toHtmlEscaped()));
  mDownload->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  auto *strip = new QHBoxLayout;
  strip->addWidget(mDownload);
  strip->addWidget(mBar, 1);
  strip->addStretch(0);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(mPicture, 1);
  layout->addLayout(strip);

  connect(mDownload, &QPushButton::clicked, this, &DownloaderWindow::onDownloadClicked);
  // Only a known total moves the bar: 512 of 2048 bytes shows 25, and a total of 0 or less leaves
  // it as it was. The product is taken in qint64 before the division.
  connect(mTransfer, &SignedDownload::progress, mBar, [this](qint64 received, qint64 total) {
    if (total > 0) {
      mBar->setRange(0, 100);
      mBar->setValue(int(received * 100 / total));
    }
  });
  connect(mTransfer, &SignedDownload::finished, this, &DownloaderWindow::onFinished);

  mTimer->setInterval(1000);
  connect(mTimer, &QTimer::timeout, this, &DownloaderWindow::slideTick);
  mTimer->start();
  // Drawn once here at the label's current size; resizeEvent redraws it at the final size.
  updatePicture();
  resize(640, 480);
}

DownloaderWindow::~DownloaderWindow() = default;

void DownloaderWindow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  mReady = true;
}

void DownloaderWindow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  updatePicture();
}

void DownloaderWindow::slideTick() {
  if (mSlides.tick()) updatePicture();
}

void DownloaderWindow::showPicture(int index) {
  // Ticks the real Slideshow until it stands at the wanted picture with counter 0, so later timer
  // ticks carry on from there; from picture 0 at counter 0, index 2 takes eight ticks of 25, and
  // index 8 also lands on picture 2.
  while (mSlides.picture() != index % kPictureCount || mSlides.counter() != 0)
    mSlides.tick();
  updatePicture();
}

void DownloaderWindow::updatePicture() {
  const QSize area = mPicture->contentsRect().size();
  QPixmap picture(QString::fromLatin1(kPictures[mSlides.picture()]));
  mPicture->setPixmap(picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  mPicture->setProperty("picture", mSlides.picture());
}

void DownloaderWindow::onSwitchClicked() {
  // The button is checkable, so a click has already toggled it; the check state is set again from
  // the timer so the two agree.
  if (mTimer->isActive()) {
    mTimer->stop();
    mSwitch->setChecked(false);
    mSwitch->setText(downloader_texts::kSwitchOff);
  } else {
    mTimer->start();
    mSwitch->setChecked(true);
    mSwitch->setText(downloader_texts::kSwitchOn);
  }
}

void DownloaderWindow::setReady(bool ready) {
  mReady = ready;
  mDownload->setText(ready ? downloader_texts::kDownloadAdvanced : downloader_texts::kCancelDownload);
}

void DownloaderWindow::onDownloadClicked() {
  // Not ready means a transfer is running, so the same button cancels it and becomes a download
  // button again.
  if (!mReady) {
    mTransfer->cancel();
    setReady(true);
    return;
  }
  // Each failed check shows its message and returns before anything starts, so the button stays
  // ready.
  if (!mConnectionUp()) {
    mInform(downloader_texts::kCheckConnection);
    return;
  }
  const InstallSettings s = InstallSettings::load();
  if (s.updateRoot.isEmpty()) {
    mInform(texts::kDownloadNoHost);
    return;
  }
  // The installer may not take the user back behind the version ver.ini
  // records (22 once an installer of ours has run); without ver.ini there is
  // nothing to go back behind.
  std::optional<QString> installed;
  try {
    installed = installedVersion(paths::inWorkingFolder(QStringLiteral("ver.ini")));
  } catch (const std::exception &e) {
    mInform(QString::fromUtf8(e.what()));
    return;
  }
  mBar->setRange(0, 100);
  mBar->setValue(0);
  mBar->show();
  // The URL is plain concatenation, so updateRoot has to end with a slash; the installer is saved
  // in the working folder under the same file name.
  mTransfer->start(QUrl(s.updateRoot + QStringLiteral("Download/") + installerFileName()),
                   paths::inWorkingFolder(installerFileName()), vendorKey(s),
                   {installerName(), {}, installed.value_or(QString())});
  setReady(false);
}

void DownloaderWindow::onFinished(bool ok, const QString &error) {
  // Made ready first, so every outcome below leaves the button able to start a new download.
  setReady(true);
  if (!ok) {
    // The bar is hidden only on failure; after a success it keeps its last value.
    mBar->hide();
    mInform(error);
    return;
  }
  const InstallSettings s = InstallSettings::load();
  const QString installer = mTransfer->savedPath();
  // The installer is checked once more as it is started; ver.ini only says
  // 22 when the installer that brings it is the vendor's.
  if (!isVerifiedProgram(installer, vendorKey(s), installerName())) {
    mInform(texts::kSignatureWrong);
    return;
  }
  try {
    // Written only after the check passes and before the installer starts; if ver.ini cannot be
    // written, the installer is not started.
    recordAdvancedVersion(paths::inWorkingFolder(QStringLiteral("ver.ini")));
  } catch (const std::exception &e) {
    mInform(QString::fromUtf8(e.what()));
    return;
  }
  // An empty text means the installer started; any other text is the reason it did not.
  const QString why = startVerifiedProgram(installer, vendorKey(s), installerName());
  if (!why.isEmpty()) {
    mInform(why);
    return;
  }
  Q_EMIT installerStarted(installer);
  mOpenUrl(QUrl(s.updateRoot));
}

} // namespace tarvand
