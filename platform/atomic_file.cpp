#include "platform/atomic_file.h"

#include "platform/app_paths.h"
#include "platform/file_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvand::platform {

namespace {

// What is held before it goes to the disk: large enough that a PDF's many
// small writes cost few system calls.
constexpr qsizetype kBufferBytes = 64 * 1024;

QString systemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// A name beside the target that nothing else uses; hidden, and named after
// the target so that whoever finds one left by a killed run knows what it was.
QString temporaryName(const QString &finalPath, int attempt) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString tag;
  for (int i = 0; i < 6; ++i)
    tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
  const QFileInfo info(finalPath);
  // A long name leaves room for the rest within the file system's limit.
  return info.absolutePath() + QStringLiteral("/.") + info.fileName().left(64) + QLatin1Char('.') + tag +
         QString::number(attempt) + QStringLiteral(".tmp");
}

// What SQLite keeps beside a database it writes, under its name: a builder
// that stopped half-way leaves them beside the temporary file.
const char *const kCompanions[] = {"-journal", "-wal", "-shm"};

// The file that a write of `target` replaces: a symbolic link is followed,
// even one whose file is not there yet.
QString finalPathOf(const QString &target) {
  const QFileInfo info(target);
  if (!info.isSymLink()) return info.absoluteFilePath();
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

bool closeChecked(int fd) {
  // After close() fails the descriptor is gone all the same; it is never retried.
  return ::close(fd) == 0 || errno == EINTR;
}

} // namespace

// Buffers what the writer gives and writes it out with every result checked.
// The first failure is kept: later writes fail at once, so a library that
// ignores one failed write still cannot make the file look whole.
class AtomicFile::Device final : public QIODevice {
public:
  explicit Device(int fd) : mFd(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  ~Device() override = default;

  bool isSequential() const override { return true; }
  int error() const { return mError; }
  // Writes out what is buffered; false (with error() set) when the system
  // refused part of it.
  bool drain() {
    const char *data = mBuffer.constData();
    qsizetype left = mBuffer.size();
    while (left > 0 && mError == 0) {
      const ssize_t n = ::write(mFd, data, size_t(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A regular file that takes nothing and says no error is full all the same.
        setFailed(n < 0 ? errno : ENOSPC);
        break;
      }
      data += n;
      left -= n;
    }
    mBuffer.clear();
    return mError == 0;
  }
  // A failure found outside the writes (the sync or the close).
  void setFailed(int error) {
    if (mError != 0) return;
    mError = error;
    setErrorString(systemText(error));
  }

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 len) override {
    if (mError != 0) return -1;
    mBuffer.append(data, len);
    if (mBuffer.size() >= kBufferBytes && !drain()) return -1;
    return len;
  }

private:
  int mFd;
  int mError = 0;
  QByteArray mBuffer;
};

AtomicFile::AtomicFile(const QString &target, FileAccess access) : mTarget(target) {
  mFinal = finalPathOf(target);
  const QString folder = QFileInfo(mFinal).absolutePath();
  struct stat old {};
  mHadFile = ::stat(QFile::encodeName(mFinal).constData(), &old) == 0;
  if (!QDir().mkpath(folder)) {
    mState = State::Failed;
    throw Error(writeFailedMessage(mTarget, systemText(errno ? errno : EACCES), mHadFile));
  }
  const mode_t created = access == FileAccess::Shared ? 0666 : 0600;
  for (int attempt = 0; mFd < 0; ++attempt) {
    mTemporary = temporaryName(mFinal, attempt);
    mFd = ::open(QFile::encodeName(mTemporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
    if (mFd < 0 && (errno != EEXIST || attempt >= 100)) {
      const int error = errno;
      mTemporary.clear();
      mState = State::Failed;
      throw Error(writeFailedMessage(mTarget, systemText(error), mHadFile));
    }
  }
  // A replaced file keeps what its owner gave it, unless it must be private.
  if (mHadFile && S_ISREG(old.st_mode) && access != FileAccess::OwnerOnly) ::fchmod(mFd, old.st_mode & 07777);
  struct stat made {};
  mMode = ::fstat(mFd, &made) == 0 ? made.st_mode & 07777 : created;
  mDevice = std::make_unique<Device>(mFd);
}

AtomicFile::~AtomicFile() {
  if (mState != State::Done) removeTemporary();
}

void AtomicFile::removeTemporary() {
  if (mFd >= 0) {
    ::close(mFd);
    mFd = -1;
  }
  if (!mTemporary.isEmpty()) {
    ::unlink(QFile::encodeName(mTemporary).constData());
    removeCompanions();
  }
  mTemporary.clear();
}

void AtomicFile::removeCompanions() {
  for (const char *suffix : kCompanions)
    ::unlink(QFile::encodeName(mTemporary + QLatin1String(suffix)).constData());
}

QIODevice &AtomicFile::device() {
  Q_ASSERT(mState == State::Open);
  return *mDevice;
}

void AtomicFile::write(const QByteArray &bytes) {
  if (mState != State::Open) fail(systemText(EBADF));
  if (mDevice->write(bytes) != bytes.size()) fail(mDevice->errorString());
}

QString AtomicFile::unmadeTemporaryPath() {
  const QString path = temporaryPath();
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) fail(systemText(errno));
  return path;
}

QString AtomicFile::temporaryPath() {
  if (mState == State::Open) {
    // The library opens it by its own means; ours would only hold the space.
    if (!closeChecked(mFd)) {
      mFd = -1;
      fail(systemText(errno));
    }
    mFd = -1;
    mState = State::ByName;
  }
  return mTemporary;
}

Error AtomicFile::failure(const QString &reason) {
  removeTemporary();
  mState = State::Failed;
  return Error(writeFailedMessage(mTarget, reason, mHadFile));
}

void AtomicFile::fail(const QString &reason) {
  throw failure(reason);
}

void AtomicFile::prepare() {
  switch (mState) {
  case State::Prepared:
    return;
  case State::Done:
  case State::Failed:
    fail(systemText(EBADF));
  case State::Open: {
    const int fd = mFd;
    mFd = -1;
    if (mDevice->drain() && ::fsync(fd) != 0) mDevice->setFailed(errno);
    if (!closeChecked(fd)) mDevice->setFailed(errno);
    if (mDevice->error() != 0) fail(mDevice->errorString());
    break;
  }
  case State::ByName: {
    // What the library wrote is looked at only as far as its size: an empty
    // file is what a library that ignored a failed write leaves. It may have
    // made the file anew (libzip replaces it), so it gets its permissions
    // here, before the sync. A journal SQLite left beside it belongs to
    // nothing that is kept.
    removeCompanions();
    const int fd = ::open(QFile::encodeName(mTemporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(systemText(errno));
    struct stat st {};
    QString reason;
    if (::fstat(fd, &st) != 0 || ::fchmod(fd, mMode) != 0)
      reason = systemText(errno);
    else if (st.st_size == 0)
      reason = QStringLiteral("nothing was written");
    else if (::fsync(fd) != 0)
      reason = systemText(errno);
    if (!closeChecked(fd) && reason.isEmpty()) reason = systemText(errno);
    if (!reason.isEmpty()) fail(reason);
    break;
  }
  }
  mState = State::Prepared;
}

int renameNoReplace(const QString &from, const QString &to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  // Refused by the system itself when the name is taken, so a file that
  // appears meanwhile is kept too. A file system without the flag takes a
  // hard link, which refuses a taken name as well.
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(source.constData(), target.constData()) != 0) return errno;
  ::unlink(source.constData());
  return 0;
}

void AtomicFile::place(const Placer &placer) {
  prepare();
  try {
    placer(mTemporary, mFinal);
  } catch (...) {
    // The temporary file is still under its name, and goes with the object.
    mState = State::Failed;
    throw;
  }
  mTemporary.clear();
  mState = State::Done;
  flushFolder(QFileInfo(mFinal).absolutePath());
}

void AtomicFile::commit() {
  place([this](const QString &temporary, const QString &target) {
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
      throw failure(systemText(errno));
  });
}

void AtomicFile::commitNew() {
  place([this](const QString &temporary, const QString &target) {
    if (const int error = renameNoReplace(temporary, target)) throw failure(systemText(error));
  });
}

void AtomicFile::commitWith(const Placer &placer) {
  place(placer);
}

void writeFileAtomically(const QString &target, const QByteArray &bytes, FileAccess access) {
  AtomicFile file(target, access);
  file.write(bytes);
  file.commit();
}

QString writeFailedMessage(const QString &target, const QString &reason, bool hadFile) {
  QString text = QStringLiteral("نوشتن فايل %1 ممکن نشد").arg(paths::quoted(target));
  text += hadFile ? QStringLiteral("؛ فايل قبلي دست نخورده باقي ماند.") : QStringLiteral(".");
  if (!reason.isEmpty()) text += u'\n' + reason;
  return text;
}

} // namespace tarvand::platform
