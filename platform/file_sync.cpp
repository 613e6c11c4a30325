/*
 * Forces a file's or folder's contents to disk with POSIX open and fsync; a file that fails throws
 * a write-failed Error, while a folder that fails is passed over silently.
 */
#include "platform/file_sync.h"

#include "core/error.h"
#include "platform/atomic_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tarvand::platform {

void flushFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  const bool ok = fd >= 0 && ::fsync(fd) == 0;
  // Read before close, which could change errno.
  const QString why = QString::fromLocal8Bit(std::strerror(errno));
  if (fd >= 0) ::close(fd);
  if (!ok) throw Error(writeFailedMessage(path, why, false));
}

void flushFolder(const QString &folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace tarvand::platform
