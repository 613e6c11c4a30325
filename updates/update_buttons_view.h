#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QProgressBar;
class QTimer;
class QWidget;

namespace tarvand {

class SignedDownload;
class UpdateCheck;
class UpdateOfferDialog;

// What the main window's update and remote-support buttons do, and the
// version check a second after each showing: the announcement, the offer,
// the download of Downloader and of the remote-support tool into their
// progress bars, and the start of what was downloaded once its signature
// matches the vendor's key.
class UpdateButtons final : public QObject {
  Q_OBJECT
public:
  // `window` owns the dialogs; `downloadBar` shows Downloader's download,
  // `remoteBar` the remote-support tool's. `ifUpdateNeed` is the window's flag.
  UpdateButtons(QWidget *window, bool &ifUpdateNeed, QProgressBar *downloadBar, QProgressBar *remoteBar);
  ~UpdateButtons() override;

  // The one-shot timer (1000 ms) started at each showing of the window.
  QTimer *timer() const { return mTimer; }
  void startTimer();
  // The manual check (the update button).
  void manualCheck();
  // The remote-support button.
  void remoteSupport();

  UpdateCheck *check() const { return mCheck; }
  // Made with the first offer and reused.
  UpdateOfferDialog *offerDialog() const { return mOffer; }
  SignedDownload *downloaderDownload() const { return mDownloader; }
  SignedDownload *toolDownload() const { return mTool; }

  // Where the programs go, in the working folder.
  static QString downloaderPath();
  static QString remoteToolPath();
  // The names their signed manifests must bear (without the platform suffix).
  static inline const QString kDownloaderName = QStringLiteral("Downloader");
  static inline const QString kRemoteToolName = QStringLiteral("RemoteSupport");

  // For tests: how messages reach the user (default: the standard one-line
  // box), how the browser is opened, and how the system is asked whether a
  // connection is up (before the remote-support tool is fetched).
  void setInform(std::function<void(const QString &)> inform) { mInform = std::move(inform); }
  void setOpenUrl(std::function<void(const QUrl &)> open) { mOpenUrl = std::move(open); }
  void setConnectionUp(std::function<bool()> up) { mConnectionUp = std::move(up); }

Q_SIGNALS:
  // A downloaded program was started (after its check).
  void programStarted(const QString &path);

private:
  void offer(const QString &announced, const QString &installed);
  void downloadDownloader();
  void startTool(const QString &path);
  void downloadTool();
  void tell(const QString &text);

  QWidget *mWindow;
  QProgressBar *mDownloadBar;
  QProgressBar *mRemoteBar;
  QTimer *mTimer;
  UpdateCheck *mCheck;
  UpdateOfferDialog *mOffer = nullptr;
  // What the offer on screen is for: the Downloader fetched must be of the
  // announced version, and that no older than the installed one.
  QString mAnnounced;
  QString mInstalled;
  SignedDownload *mDownloader;
  SignedDownload *mTool;
  std::function<void(const QString &)> mInform;
  std::function<void(const QUrl &)> mOpenUrl;
  std::function<bool()> mConnectionUp;
};

} // namespace tarvand
