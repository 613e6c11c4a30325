/*
 * Downloads a program into a hidden temporary file beside its target, then fetches url + ".sig",
 * and renames the program into place only after checkBytes() accepts the bytes read back from that
 * file. start() opens the temporary file and the first reply; onProgramDone() decides whether the
 * transfer was complete and sends the second request; onSignatureDone() checks, writes NAME.sig
 * and renames. mReply holds the only live reply at any time, and each failure after the temporary
 * file opens goes through fail(), which removes that file before finished(false, …). When the
 * target's program is running, the copy goes to the pending path, which swapInPending() later
 * moves over it.
 */
#include "updates/signed_download.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "platform/file_sync.h"
#include "platform/process_list.h"
#include "updates/signature.h"
#include "updates/update_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tarvand {

const QByteArray SignedDownload::kUserAgent =
    QByteArrayLiteral("Mozilla/4.0 (compatible; Clever Internet Suite)");

namespace {

// A signed manifest is a few short lines; a longer answer is not one.
constexpr qint64 kMaxSignatureBytes = signature::kMaxSignatureFileBytes;

bool replaceFile(const QString &from, const QString &to) {
  std::error_code ec;
  // The error_code overload reports a failed rename through ec instead of throwing.
  std::filesystem::rename(std::filesystem::path(from.toStdString()), std::filesystem::path(to.toStdString()),
                          ec);
  return !ec;
}

bool programRunning(const QString &program) {
  // Only the file name is passed to count_process(), so a process whose executable has the same
  // name counts as the target running.
  return count_process(QFileInfo(program).fileName()) > 0;
}

} // namespace

SignedDownload::SignedDownload(QObject *parent)
    : QObject(parent), mNetwork(new QNetworkAccessManager(this)) {}

SignedDownload::~SignedDownload() {
  cancel();
}

QString SignedDownload::pendingPath(const QString &target) {
  return target + QStringLiteral(".new");
}

bool SignedDownload::swapInPending(const QString &target) {
  const QString pending = pendingPath(target);
  // Nothing pending counts as success; a running target returns false and leaves the pending files
  // for a later call.
  if (!QFileInfo::exists(pending)) return true;
  if (programRunning(target)) return false;
  if (!replaceFile(pending, target)) return false;
  const QString pendingSig = signature::signaturePath(pending);
  // The program is moved before its signature; when no pending signature exists, the target keeps
  // its old NAME.sig.
  if (QFileInfo::exists(pendingSig)) return replaceFile(pendingSig, signature::signaturePath(target));
  return true;
}

QNetworkReply *SignedDownload::get(const QUrl &url) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
  // The timeout counts a stall, not the whole transfer; Qt ends a stalled reply with
  // OperationCanceledError, which onProgramDone() treats as cut off.
  request.setTransferTimeout(mTimeoutMs);
  return mNetwork->get(request);
}

void SignedDownload::start(const QUrl &url, const QString &target, const QByteArray &publicKey,
                           const signature::Wanted &wanted) {
  // A download already running is stopped first without a finished() signal, and every member is
  // reset so nothing from it reaches this check.
  cancel();
  mUrl = url;
  mTarget = target;
  mSavedPath.clear();
  mPublicKey = publicKey;
  mWanted = wanted;
  mSignature.clear();
  mWriteFailed = false;
  const QString folder = QFileInfo(target).absolutePath();
  // The folder is created so the temporary file can sit beside the target; being in the same
  // folder keeps the final rename on one file system.
  QDir().mkpath(folder);
  // For a target Downloader.exe the template is .Downloader.exe.XXXXXX.part, and QTemporaryFile
  // replaces the X's.
  mPart = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') + QLatin1Char('.') +
                                           QFileInfo(target).fileName() + QStringLiteral(".XXXXXX.part"));
  if (!mPart->open()) {
    mPart.reset();
    // Reported from the event loop, as every other outcome is.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT finished(false, texts::kSaveFailed); }, Qt::QueuedConnection);
    return;
  }
  mReply = get(url);
  connect(mReply, &QNetworkReply::downloadProgress, this, &SignedDownload::progress);
  connect(mReply, &QNetworkReply::readyRead, this, [this] {
    const QByteArray chunk = mReply->readAll();
    // A short write only sets mWriteFailed; the transfer goes on and the failure is reported once
    // the reply has finished.
    if (mPart->write(chunk) != chunk.size()) mWriteFailed = true;
  });
  connect(mReply, &QNetworkReply::finished, this, &SignedDownload::onProgramDone);
}

void SignedDownload::onProgramDone() {
  QNetworkReply *reply = mReply;
  mReply = nullptr;
  reply->deleteLater();
  // Bytes that arrived after the last readyRead are still in the reply and must be written before
  // the size is compared.
  if (reply->bytesAvailable() > 0) {
    const QByteArray rest = reply->readAll();
    if (mPart->write(rest) != rest.size()) mWriteFailed = true;
  }
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  // A closed connection, a cancelled or stalled transfer, or a byte count different from
  // Content-Length all count as cut off; with no Content-Length only the error codes decide.
  const bool cutOff = reply->error() == QNetworkReply::RemoteHostClosedError ||
                      reply->error() == QNetworkReply::OperationCanceledError ||
                      (length.isValid() && mPart->size() != length.toLongLong());
  if (reply->error() != QNetworkReply::NoError || cutOff) {
    // A cut-off is reported as such only when some bytes were saved; otherwise the plain failure
    // text is used.
    fail(cutOff && mPart->size() > 0 ? texts::kDownloadCutOff : texts::kDownloadFailed);
    return;
  }
  if (mWriteFailed || !mPart->flush()) {
    fail(texts::kSaveFailed);
    return;
  }
  QUrl sigUrl = mUrl;
  // The signature URL keeps the host and query and only appends .sig to the path.
  sigUrl.setPath(mUrl.path() + QStringLiteral(".sig"));
  mReply = get(sigUrl);
  connect(mReply, &QNetworkReply::readyRead, this, [this] {
    // At most one byte past the limit is kept, enough to show the answer was too long, and the
    // reply is then aborted.
    mSignature += mReply->read(kMaxSignatureBytes + 1 - mSignature.size());
    if (mSignature.size() > kMaxSignatureBytes) mReply->abort();
  });
  connect(mReply, &QNetworkReply::finished, this, &SignedDownload::onSignatureDone);
}

void SignedDownload::onSignatureDone() {
  QNetworkReply *reply = mReply;
  mReply = nullptr;
  reply->deleteLater();
  mSignature += reply->read(kMaxSignatureBytes + 1 - mSignature.size());
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // 404 and 410 mean the site has no signature, reported as Missing before the general error test.
  if (status == 404 || status == 410) {
    fail(signature::checkMessage(signature::Check::Missing));
    return;
  }
  // An error with an oversized answer is the abort above; it falls through to checkBytes(), which
  // refuses more than kMaxSignatureFileBytes as Wrong.
  if (reply->error() != QNetworkReply::NoError && mSignature.size() <= kMaxSignatureBytes) {
    fail(texts::kDownloadFailed);
    return;
  }
  // The check reads back what was written, so the bytes that are renamed into
  // place are the bytes that were checked.
  mPart->seek(0);
  const signature::Check check = signature::checkBytes(mPart->readAll(), mSignature, mPublicKey, mWanted);
  if (check != signature::Check::Good) {
    fail(signature::checkMessage(check));
    return;
  }
  mPart->close();
  // Chosen after the check; pendingPath() and signaturePath() together give NAME.new.sig, the name
  // swapInPending() looks for.
  const QString finalPath = programRunning(mTarget) ? pendingPath(mTarget) : mTarget;
  // The program and its signature are both on the disk, checked, before the
  // program takes its name; a full disk stops the update with the old
  // program and its signature in place.
  std::optional<platform::AtomicFile> sig;
  try {
    platform::flushFile(mPart->fileName());
    sig.emplace(signature::signaturePath(finalPath));
    // The kept signature file is the downloaded text trimmed to a single final line break.
    sig->write(mSignature.trimmed() + '\n');
    sig->prepare();
  } catch (const Error &) {
    fail(texts::kSaveFailed);
    return;
  }
  // Up to here the old program and its NAME.sig are untouched; the new signature is prepared but
  // not yet committed.
  if (!replaceFile(mPart->fileName(), finalPath)) {
    fail(texts::kSaveFailed);
    return;
  }
  // The bytes now live under finalPath, so the temporary file must not be removed when mPart is
  // reset.
  mPart->setAutoRemove(false);
  mPart.reset();
  // Execute bits are added for the owner because a temporary file is created without them.
  QFile::setPermissions(finalPath, QFile::permissions(finalPath) | QFile::ExeOwner | QFile::ExeUser);
  try {
    sig->commit();
  } catch (const Error &) {
    // Without its signature the program would never be started: take it away.
    QFile::remove(finalPath);
    fail(texts::kSaveFailed);
    return;
  }
  // savedPath() is set only on success, just before finished(true).
  mSavedPath = finalPath;
  Q_EMIT finished(true, QString());
}

void SignedDownload::fail(const QString &error) {
  cleanUp();
  Q_EMIT finished(false, error);
}

void SignedDownload::cleanUp() {
  mPart.reset(); // removes the temporary file
  mSignature.clear();
}

void SignedDownload::cancel() {
  if (mReply) {
    QNetworkReply *reply = mReply;
    mReply = nullptr;
    // Disconnecting before abort() keeps the reply's finished signal from reaching onProgramDone()
    // or onSignatureDone(), so cancel() emits nothing.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
  }
  cleanUp();
}

} // namespace tarvand
