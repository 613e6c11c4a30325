#include "platform/bounded_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvand::platform {
namespace {

BoundedFile failed() {
  BoundedFile file;
  file.error = QString::fromLocal8Bit(std::strerror(errno));
  return file;
}

BoundedFile notAFile() {
  BoundedFile file;
  file.outcome = BoundedRead::NotAFile;
  return file;
}

} // namespace

BoundedFile readBoundedFile(const QString &path, qint64 limit) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  // Before opening: opening some devices already does something.
  if (::stat(name.constData(), &st) != 0) return failed();
  if (!S_ISREG(st.st_mode)) return notAFile();
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed();
  BoundedFile file;
  // Replaced between the look and the opening.
  if (::fstat(fd, &st) != 0) {
    file = failed();
  } else if (!S_ISREG(st.st_mode)) {
    file = notAFile();
  } else {
    file.outcome = BoundedRead::Read;
    // In pieces, as the file grows: a small file never sets the whole
    // limit aside.
    char piece[64 * 1024];
    while (file.bytes.size() <= limit) {
      const auto wanted = std::min<qint64>(qint64(sizeof piece), limit + 1 - file.bytes.size());
      const ssize_t n = ::read(fd, piece, size_t(wanted));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file = failed();
        break;
      }
      if (n == 0) break;
      file.bytes.append(piece, qsizetype(n));
    }
  }
  ::close(fd);
  return file;
}

} // namespace tarvand::platform
