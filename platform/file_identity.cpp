#include "platform/file_identity.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace tarvand::platform {

std::optional<FileIdentity> fileIdentity(const QString &path) {
#ifdef Q_OS_WIN
  // The volume's serial number and the file's index: what st_dev and st_ino
  // are elsewhere (the C library's st_ino is always 0 here).
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
#endif
}

} // namespace tarvand::platform
