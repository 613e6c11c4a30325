#pragma once

#include "updates/signature.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace tarvand {

// Fetches one program and its signed manifest (NAME.sig beside it on the
// site) and puts the program under its final name only once the manifest's
// signature matches the vendor's public key, the manifest names the program
// and version asked for, and the bytes are the ones it describes. Until then
// the bytes live in a temporary file beside the target, so a cancelled,
// cut-off, tampered, unsigned or substituted download (another program, an
// older version) leaves nothing under the final name. The manifest is kept
// beside the program (NAME.sig), so the program can be checked again before
// each start.
//
// A program that is running cannot be replaced safely (on Windows not at all):
// the new copy then goes to pendingPath() and swapInPending() puts it in place
// once the old one has ended.
class SignedDownload final : public QObject {
  Q_OBJECT
public:
  // Every download introduces itself the way the vendor's site knows it.
  static const QByteArray kUserAgent;

  explicit SignedDownload(QObject *parent = nullptr);
  ~SignedDownload() override;
  SignedDownload(const SignedDownload &) = delete;
  SignedDownload &operator=(const SignedDownload &) = delete;

  // How long the transfer may stall before it counts as failed (default 60 s).
  void setTransferTimeout(int milliseconds) { mTimeoutMs = milliseconds; }

  // Starts fetching `url` (and `url` + ".sig") for `target`; `publicKey` is
  // the raw 32-byte key, `wanted` the program and version the manifest must
  // name. finished() follows unless cancel() comes first.
  void start(const QUrl &url, const QString &target, const QByteArray &publicKey,
             const signature::Wanted &wanted);
  // Stops a running download and removes what it had written; no finished().
  void cancel();
  bool isRunning() const { return mReply != nullptr; }
  // Where the finished program went (the target, or its pending copy).
  QString savedPath() const { return mSavedPath; }

  static QString pendingPath(const QString &target);
  // Moves a pending copy (and its signature) over `target` when no process
  // runs `target`'s program. Returns whether `target` is now the newest copy
  // there is (true also when nothing was pending).
  static bool swapInPending(const QString &target);

Q_SIGNALS:
  void progress(qint64 received, qint64 total);
  // `error` is the Persian reason when `ok` is false.
  void finished(bool ok, const QString &error);

private:
  void onProgramDone();
  void onSignatureDone();
  void fail(const QString &error);
  void cleanUp();
  QNetworkReply *get(const QUrl &url);

  QNetworkAccessManager *mNetwork;
  QNetworkReply *mReply = nullptr;
  std::unique_ptr<QTemporaryFile> mPart;
  QUrl mUrl;
  QString mTarget;
  QString mSavedPath;
  QByteArray mPublicKey;
  signature::Wanted mWanted;
  QByteArray mSignature;
  int mTimeoutMs = 60000;
  bool mWriteFailed = false;
};

} // namespace tarvand
