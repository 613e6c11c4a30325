#include "platform/bounded_file.h"

#include "core/error.h"
#include "platform/file_texts.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvand::platform {
namespace {

QString systemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// What a failed stat() or open() says about the path.
BoundedRead outcomeOf(int error) {
  return error == ENOENT || error == ENOTDIR ? BoundedRead::Missing : BoundedRead::Failed;
}

BoundedRead typeOf(const struct stat &st) {
  if (S_ISREG(st.st_mode)) return BoundedRead::Read;
  return S_ISDIR(st.st_mode) ? BoundedRead::Folder : BoundedRead::NotAFile;
}

// An opened regular file within its limit, or why there is none. The
// descriptor goes with the object.
class OpenedFile final {
public:
  OpenedFile(const QString &path, qint64 limit) {
    mFile.limit = limit;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Before opening: opening some devices already does something.
    if (::stat(name.constData(), &st) != 0) {
      fail(errno);
      return;
    }
    if (typeOf(st) != BoundedRead::Read) {
      mFile.outcome = typeOf(st);
      return;
    }
    // Without waiting: a FIFO put there since the look opens at once.
    mFd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (mFd < 0) {
      fail(errno);
      return;
    }
    // What was opened, not what the name led to a moment ago.
    if (::fstat(mFd, &st) != 0) {
      fail(errno);
      return;
    }
    if (typeOf(st) != BoundedRead::Read) {
      mFile.outcome = typeOf(st);
      return;
    }
    if (st.st_size > limit) {
      mFile.outcome = BoundedRead::TooLarge;
      return;
    }
    mFile.outcome = BoundedRead::Read;
    mSize = st.st_size;
  }
  ~OpenedFile() {
    if (mFd >= 0) ::close(mFd);
  }
  OpenedFile(const OpenedFile &) = delete;
  OpenedFile &operator=(const OpenedFile &) = delete;

  bool ok() const { return mFile.outcome == BoundedRead::Read; }
  qint64 size() const { return mSize; }

  // Reads from where the last read ended, until the end of the file or
  // `wanted` bytes; more than the limit is never taken in. A file that grew
  // beyond the limit since it was looked at is TooLarge.
  void read(qint64 wanted) {
    // In pieces, as the file grows: a small file never sets the whole
    // limit aside.
    char piece[64 * 1024];
    const qint64 stop = std::min(wanted, mFile.limit + 1);
    while (mFile.bytes.size() < stop) {
      const auto asked = std::min<qint64>(qint64(sizeof piece), stop - mFile.bytes.size());
      const ssize_t n = ::read(mFd, piece, size_t(asked));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        fail(errno);
        return;
      }
      if (n == 0) break;
      mFile.bytes.append(piece, qsizetype(n));
    }
    if (mFile.bytes.size() > mFile.limit) {
      mFile.bytes.clear();
      mFile.outcome = BoundedRead::TooLarge;
    }
  }

  BoundedFile take() { return std::move(mFile); }

private:
  void fail(int error) {
    mFile.bytes.clear();
    mFile.outcome = outcomeOf(error);
    mFile.error = systemText(error);
    mFile.systemError = error;
  }

  BoundedFile mFile;
  int mFd = -1;
  qint64 mSize = 0;
};

} // namespace

BoundedFile readBoundedFile(const QString &path, qint64 limit) {
  OpenedFile file(path, limit);
  if (file.ok()) file.read(limit + 1);
  return file.take();
}

BoundedFile readBoundedFile(const QString &path, ReadKind kind) {
  return readBoundedFile(path, readLimit(kind));
}

QString refusalText(const QString &path, const BoundedFile &file) {
  switch (file.outcome) {
  case BoundedRead::Read:
    return QString();
  case BoundedRead::Missing:
    return filetexts::notFound(path);
  case BoundedRead::Folder:
  case BoundedRead::NotAFile:
    return filetexts::notARegularFile(path);
  case BoundedRead::TooLarge:
    return filetexts::tooLarge(path, file.limit);
  case BoundedRead::Failed:
    break;
  }
  return filetexts::cannotRead(path) + (file.error.isEmpty() ? QString() : u'\n' + file.error);
}

QByteArray readFileOfKind(ReadKind kind, const QString &path) {
  BoundedFile file = readBoundedFile(path, kind);
  if (file.outcome != BoundedRead::Read) throw Error(refusalText(path, file));
  return std::move(file.bytes);
}

BoundedFile checkBoundedFile(const QString &path, qint64 limit, qint64 headBytes) {
  OpenedFile opened(path, limit);
  if (opened.ok() && headBytes > 0) opened.read(std::min(headBytes, opened.size()));
  return opened.take();
}

QByteArray checkFileOfKind(ReadKind kind, const QString &path, qint64 headBytes) {
  BoundedFile file = checkBoundedFile(path, readLimit(kind), headBytes);
  if (file.outcome != BoundedRead::Read) throw Error(refusalText(path, file));
  return std::move(file.bytes);
}

} // namespace tarvand::platform
