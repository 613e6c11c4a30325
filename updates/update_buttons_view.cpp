#include "updates/update_buttons_view.h"

#include "data/install_settings.h"
#include "messages/login_user_service.h"
#include "platform/app_paths.h"
#include "platform/network_state.h"
#include "updates/program_start.h"
#include "updates/signature.h"
#include "updates/signed_download.h"
#include "updates/update_offer_dialog.h"
#include "updates/update_texts.h"
#include "updates/version_check.h"
#include "widgets/message_dialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tarvand {

namespace {

QByteArray vendorKey(const InstallSettings &s) {
  return signature::decode(s.updatePublicKey.toLatin1(), signature::kPublicKeySize);
}

void bindBar(SignedDownload *download, QProgressBar *bar) {
  QObject::connect(download, &SignedDownload::progress, bar, [bar](qint64 received, qint64 total) {
    if (total > 0) {
      bar->setRange(0, 100);
      bar->setValue(int(received * 100 / total));
    } else {
      bar->setRange(0, 0); // size unknown: a busy bar
    }
  });
}

} // namespace

UpdateButtons::UpdateButtons(QWidget *window, bool &ifUpdateNeed, QProgressBar *downloadBar,
                             QProgressBar *remoteBar)
    : QObject(window), mWindow(window), mDownloadBar(downloadBar), mRemoteBar(remoteBar),
      mTimer(new QTimer(this)), mCheck(new UpdateCheck(ifUpdateNeed, this)),
      mDownloader(new SignedDownload(this)), mTool(new SignedDownload(this)),
      mInform([window](const QString &text) { ui::inform(window, text); }),
      mOpenUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      mConnectionUp(&internetConnectionUp) {
  mTimer->setSingleShot(true);
  mTimer->setInterval(1000);
  connect(mTimer, &QTimer::timeout, mCheck, &UpdateCheck::fetchAnnouncement);
  connect(mCheck, &UpdateCheck::stopTimer, mTimer, &QTimer::stop);
  connect(mCheck, &UpdateCheck::offerUpdate, this, &UpdateButtons::offer);
  connect(mCheck, &UpdateCheck::openAddress, this, [this](const QUrl &url) { mOpenUrl(url); });
  connect(mCheck, &UpdateCheck::upToDate, this, [this] { tell(texts::kUpToDate); });
  mCheck->setFetch([this](std::function<void(const QStringList &)> done, std::function<void()> failed) {
    const QString root = InstallSettings::load().serviceRoot;
    if (root.isEmpty()) {
      failed();
      return;
    }
    // One client per call, dropped with its answer.
    auto *service = new LoginUserService(root, this);
    service->info_velmira(
        [service, done](const QStringList &values) {
          service->deleteLater();
          done(values);
        },
        [service, failed](const ServiceFailure &) {
          service->deleteLater();
          failed();
        });
  });

  bindBar(mDownloader, mDownloadBar);
  connect(mDownloader, &SignedDownload::finished, this, [this](bool ok, const QString &error) {
    if (!ok) {
      mDownloadBar->hide();
      tell(error);
      return;
    }
    const QString why =
        startVerifiedProgram(downloaderPath(), vendorKey(InstallSettings::load()), kDownloaderName);
    if (!why.isEmpty()) {
      tell(why);
      return;
    }
    mDownloadBar->hide();
    Q_EMIT programStarted(downloaderPath());
  });
  bindBar(mTool, mRemoteBar);
  // The next press of the button starts the tool; only a failure is told.
  connect(mTool, &SignedDownload::finished, this, [this](bool ok, const QString &error) {
    if (ok) return;
    // No bar left standing as if the tool had come.
    mRemoteBar->hide();
    tell(error);
  });
}

UpdateButtons::~UpdateButtons() = default;

QString UpdateButtons::downloaderPath() {
  return paths::inWorkingFolder(paths::programFileName(kDownloaderName));
}

QString UpdateButtons::remoteToolPath() {
  return paths::inWorkingFolder(QStringLiteral("Tools/") + paths::programFileName(kRemoteToolName));
}

void UpdateButtons::tell(const QString &text) {
  if (!text.isEmpty()) mInform(text);
}

void UpdateButtons::startTimer() {
  mTimer->start();
}

void UpdateButtons::manualCheck() {
  // The button asks the vendor's service; an installation that names none is
  // told so rather than a button that does nothing.
  QString root;
  try {
    root = InstallSettings::load().serviceRoot;
  } catch (const Error &) {
  }
  if (root.isEmpty()) {
    tell(texts::kServiceNoHost);
    return;
  }
  mCheck->manualCheck();
}

void UpdateButtons::offer(const QString &announced, const QString &installed) {
  mAnnounced = announced;
  mInstalled = installed;
  if (!mOffer) {
    mOffer = new UpdateOfferDialog(mWindow);
    connect(mOffer, &UpdateOfferDialog::updateRequested, this, &UpdateButtons::downloadDownloader);
  }
  mOffer->updateButton()->setEnabled(!mDownloader->isRunning());
  mOffer->open();
}

void UpdateButtons::downloadDownloader() {
  const InstallSettings s = InstallSettings::load();
  if (s.updateRoot.isEmpty()) {
    tell(texts::kDownloadNoHost);
    return;
  }
  // The offer follows any difference from ver.ini; going back is refused
  // before anything is fetched, as the download would refuse it after.
  if (signature::compareVersions(mAnnounced, mInstalled) < 0) {
    tell(texts::kOlderVersion);
    return;
  }
  mDownloadBar->setRange(0, 100);
  mDownloadBar->setValue(0);
  mDownloadBar->show();
  mDownloader->start(QUrl(s.updateRoot + QStringLiteral("ver/") + paths::programFileName(kDownloaderName)),
                     downloaderPath(), vendorKey(s), {kDownloaderName, mAnnounced, mInstalled});
}

void UpdateButtons::remoteSupport() {
  const QString path = remoteToolPath();
  const InstallSettings s = InstallSettings::load();
  if (isVerifiedProgram(path, vendorKey(s), kRemoteToolName)) {
    startTool(path);
    return;
  }
  if (mTool->isRunning()) return;
  // The system's word, as the Downloader asks it: the test address of the
  // message screens need serve nothing that a download would use.
  if (!mConnectionUp()) {
    tell(texts::kCheckConnection);
    return;
  }
  downloadTool();
}

void UpdateButtons::startTool(const QString &path) {
  const QString why = startVerifiedProgram(path, vendorKey(InstallSettings::load()), kRemoteToolName);
  if (!why.isEmpty()) {
    tell(why);
    return;
  }
  Q_EMIT programStarted(path);
}

void UpdateButtons::downloadTool() {
  const InstallSettings s = InstallSettings::load();
  if (s.toolsRoot.isEmpty()) {
    tell(texts::kDownloadNoHost);
    return;
  }
  mRemoteBar->setRange(0, 100);
  mRemoteBar->setValue(0);
  mRemoteBar->show();
  QDir().mkpath(QFileInfo(remoteToolPath()).path());
  // Any version of the tool the vendor signed will do: it keeps no version of its own here.
  mTool->start(QUrl(s.toolsRoot + QStringLiteral("Tools/") + paths::programFileName(kRemoteToolName)),
               remoteToolPath(), vendorKey(s), {kRemoteToolName, {}, {}});
}

} // namespace tarvand
