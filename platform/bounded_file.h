#pragma once

#include <QByteArray>
#include <QString>

namespace tarvand::platform {

// The kinds of file the program reads, each with the size beyond which a file
// is not one of its kind (readLimit). Every file is read through this one
// reader: a settings file, a template or a batch may have been replaced by
// anything, and a FIFO would keep the reader waiting for a writer, a link to
// /dev/zero would never end and a file of gigabytes would fill the memory
// before the parser refused it.
enum class ReadKind {
  Settings,       // Config.ini, Install.ini, ver.ini
  ReportTemplate, // Rep/*.fr3 and tempRep/*.fr3, pictures included
  BatchCsv,       // a batch of cheques for tarvandctl compose --batch
  Package,        // a template package (.zip), opened by libzip
  AccessFile,     // an old register (.mdb), opened by libmdb
  Statement,      // a bank statement
  Picture,        // a logo, a scanned leaf, a picture on a report
  Key,            // the key that protects stored passwords
  Shipped,        // a file shipped with the program, copied into the working folder
};

// The largest file of `kind` that is read, in bytes.
constexpr qint64 readLimit(ReadKind kind) {
  constexpr qint64 kKiB = 1024;
  constexpr qint64 kMiB = 1024 * kKiB;
  switch (kind) {
  case ReadKind::Settings:
    // Far beyond any settings file.
    return 4 * kMiB;
  case ReadKind::ReportTemplate:
    // Far larger than any template of ours with its pictures.
    return 16 * kMiB;
  case ReadKind::BatchCsv:
    // Some 40,000 cheques; a file of commas this large still parses in
    // about a hundred megabytes.
    return 4 * kMiB;
  case ReadKind::Package:
    // Its template's database is at most 64 MiB unpacked.
    return 128 * kMiB;
  case ReadKind::AccessFile:
    // Jet's own limit for a database.
    return 2048 * kMiB;
  case ReadKind::Statement:
    // A year of a busy account is a few megabytes.
    return 32 * kMiB;
  case ReadKind::Picture:
    // A leaf scanned at 600 DPI without compression is about 10 MiB.
    return 32 * kMiB;
  case ReadKind::Key:
    return 4 * kKiB;
  case ReadKind::Shipped:
    // The largest is a font of a few megabytes.
    return 64 * kMiB;
  }
  return 0;
}

// What stood at a path that readBoundedFile was given.
enum class BoundedRead {
  Read,     // a regular file (through any links) within the limit: `bytes`
  Missing,  // nothing there, or a link to nothing
  Folder,   // a folder: nothing was read
  NotAFile, // a FIFO, a device or a socket: nothing was read, nothing waited for
  TooLarge, // a regular file beyond the limit: nothing kept
  Failed,   // the system refused it (permissions, an I/O error): `error`
};

struct BoundedFile {
  BoundedRead outcome = BoundedRead::Failed;
  QByteArray bytes;    // the whole file when it was Read
  QString error;       // the system's reason
  int systemError = 0; // and its number (errno)
  qint64 limit = 0;    // the limit it was read within
};

// Reads a file that anyone may have replaced with something else. Only a
// regular file is opened for reading: its type is looked at before the
// opening (opening some devices already does something) and again on the
// opened descriptor, which is opened without waiting (O_NONBLOCK), so a FIFO
// put there meanwhile never blocks. A file whose size is beyond `limit` is
// refused before a byte is read, and never more than `limit` + 1 bytes are
// read of one that grows meanwhile.
BoundedFile readBoundedFile(const QString &path, qint64 limit);
BoundedFile readBoundedFile(const QString &path, ReadKind kind);

// The Persian sentence that says why `file` (read from `path`) was not read,
// see filetexts; empty when it was.
QString refusalText(const QString &path, const BoundedFile &file);

// The bytes of the file of `kind` at `path`. Throws Error(refusalText) when
// it is not read.
QByteArray readFileOfKind(ReadKind kind, const QString &path);

// For a library that opens a file by its name (libzip, libmdb): the checks
// readBoundedFile makes (a regular file within `limit`), made on the opened
// file, and its first `headBytes` bytes in `bytes`, without reading the rest.
BoundedFile checkBoundedFile(const QString &path, qint64 limit, qint64 headBytes = 0);
// The same for a file of `kind`: gives its first `headBytes` bytes, or throws
// Error(refusalText) when it would not be read.
QByteArray checkFileOfKind(ReadKind kind, const QString &path, qint64 headBytes = 0);

} // namespace tarvand::platform
