#pragma once

#include <QString>
#include <optional>

namespace tarvand::platform {

// Which file a name leads to: its device and its number there. A file renamed
// over the name, or copied there anew, gets another identity; the same file
// written in place keeps its own.
struct FileIdentity {
  quint64 device = 0;
  quint64 number = 0;
  bool operator==(const FileIdentity &other) const = default;
};

// The identity of the file `path` names now; nothing when no file is there
// (or the system cannot say).
std::optional<FileIdentity> fileIdentity(const QString &path);

} // namespace tarvand::platform
