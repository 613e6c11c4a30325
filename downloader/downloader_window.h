#pragma once

#include "downloader/downloader_rules.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvand {

class SignedDownload;

// Downloader's one window: the advanced edition's pictures in a slideshow
// with its on/off switch, and a strip with the progress bar and the button
// that downloads the installer (or cancels the download under way). After a
// download whose signed manifest matches (the installer, no older than the
// version ver.ini records), ver.ini records 22, the installer starts and the
// vendor's site opens; the window stays.
class DownloaderWindow final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kPictureCount = 6;

  explicit DownloaderWindow(QWidget *parent = nullptr);
  ~DownloaderWindow() override;

  // True when the button starts a download, false while one runs.
  bool ready() const { return mReady; }
  int picture() const { return mSlides.picture(); }
  int slideCounter() const { return mSlides.counter(); }
  QTimer *slideTimer() const { return mTimer; }
  QPushButton *slideSwitch() const { return mSwitch; }
  QPushButton *downloadButton() const { return mDownload; }
  QProgressBar *progressBar() const { return mBar; }
  QLabel *pictureArea() const { return mPicture; }
  SignedDownload *download() const { return mTransfer; }

  // One tick of the slideshow timer.
  void slideTick();
  // Shows picture `index` (0..5) at once (screenshots).
  void showPicture(int index);

  // For tests: the system's connection check, the browser and messages.
  void setConnectionCheck(std::function<bool()> check) { mConnectionUp = std::move(check); }
  void setOpenUrl(std::function<void(const QUrl &)> open) { mOpenUrl = std::move(open); }
  void setInform(std::function<void(const QString &)> inform) { mInform = std::move(inform); }

Q_SIGNALS:
  // The installer passed its check and was started.
  void installerStarted(const QString &path);

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void onDownloadClicked();
  void onSwitchClicked();
  void onFinished(bool ok, const QString &error);
  void setReady(bool ready);
  void updatePicture();

  Slideshow mSlides{kPictureCount};
  QLabel *mPicture;
  QPushButton *mSwitch;
  QProgressBar *mBar;
  QPushButton *mDownload;
  QTimer *mTimer;
  SignedDownload *mTransfer;
  std::function<bool()> mConnectionUp;
  std::function<void(const QUrl &)> mOpenUrl;
  std::function<void(const QString &)> mInform;
  bool mReady = true;
};

} // namespace tarvand
