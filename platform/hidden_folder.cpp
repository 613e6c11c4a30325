/*
 * Sets the Windows hidden attribute on a path by OR-ing it onto the current attributes, so the
 * others are kept; elsewhere the call does nothing.
 */
#include "platform/hidden_folder.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#endif

namespace tarvand::paths {

void setHidden(const QString &path) {
#ifdef Q_OS_WIN
  const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
  const DWORD attributes = GetFileAttributesW(native.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES)
    SetFileAttributesW(native.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#else
  Q_UNUSED(path);
#endif
}

} // namespace tarvand::paths
