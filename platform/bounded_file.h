#pragma once

#include <QByteArray>
#include <QString>

namespace tarvand::platform {

// What stood at a path that readBoundedFile was given.
enum class BoundedRead {
  Read,     // a regular file (through any links): `bytes`
  NotAFile, // a FIFO, a device, a socket or a folder: nothing was read
  Failed,   // missing, or the system refused it: `error`
};

struct BoundedFile {
  BoundedRead outcome = BoundedRead::Failed;
  // The file's bytes; its first `limit` + 1 when it is larger, so that the
  // caller sees it is and never holds more.
  QByteArray bytes;
  QString error; // the system's reason
};

// Reads a file of ours that anyone may have replaced with something else. A
// FIFO would block the reader until a writer comes, a link to /dev/zero never
// ends: only a regular file is opened for reading (its type is looked at
// before and again after the opening, which does not wait), and never more
// than `limit` + 1 bytes are read.
BoundedFile readBoundedFile(const QString &path, qint64 limit);

} // namespace tarvand::platform
