#pragma once

#include "core/error.h"

#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace tarvand::platform {

// Who may read the file a write leaves.
enum class FileAccess {
  // A new file as the user's umask makes any file; a replaced one keeps its permissions.
  Shared,
  // A new file is its owner's alone; a replaced one keeps the permissions it was given (Config.ini).
  OwnerOnlyWhenNew,
  // Its owner's alone, new or replaced (registers, keys).
  OwnerOnly,
};

// The one way a file of the program is written: whole, or not at all.
//
// Everything goes to a new temporary file in the target's own folder (so the
// rename never crosses file systems). commit() writes out what is buffered
// and checks it, syncs the file to the disk and checks that, closes it and
// checks that, and only then renames it over the target and syncs the folder.
// Any failure removes the temporary file, leaves the target exactly as it was
// and throws Error with writeFailedMessage(). An object dropped without
// commit() removes its temporary file too.
//
// Qt's QSaveFile is not enough: on a full disk its write() takes the bytes
// into a buffer, the flush at commit() fails, and it renames the empty or cut
// file over the good one all the same (Qt 6.4). Here every write, the flush,
// the sync and the close are checked before anything is renamed.
//
// A symbolic link as the target is followed: the file it names is replaced
// and the link stays.
class AtomicFile final {
public:
  // Makes the target's folder when it is missing and the temporary file in
  // it. Throws Error.
  explicit AtomicFile(const QString &target, FileAccess access = FileAccess::Shared);
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  // For a writer that takes a device (QPdfWriter, QImage::save). Writes are
  // buffered and every one is checked; the first failure stays, every later
  // write fails at once, and commit() throws it.
  QIODevice &device();
  // Writes all of `bytes` (buffered, as device()). Throws Error when an
  // earlier or this write failed.
  void write(const QByteArray &bytes);

  // For a library that opens the file by its name (libxlsxwriter, SQLite,
  // libzip): an empty file of ours that it may write, truncate or replace.
  // Not to be mixed with device() or write(). commit() refuses a file the
  // library left empty. What SQLite keeps beside it (its journal) is removed
  // with it, and before it is renamed.
  QString temporaryPath();
  // The same name with nothing under it yet, for a builder that makes the
  // file itself and refuses a name that is taken.
  QString unmadeTemporaryPath();

  // The Error for a failure that the caller saw (a library's return code, a
  // painter that did not finish), with `reason` as its second line; the
  // temporary file is removed at once. Use: throw file.failure(reason);
  [[nodiscard]] Error failure(const QString &reason);

  // Writes out, syncs and closes the temporary file and checks each step,
  // without renaming it yet. commit() does it when it has not been done; a
  // caller that replaces two files together prepares both first. Throws Error.
  void prepare();
  // The temporary file becomes the target. Throws Error.
  void commit();
  // As commit(), but never over a file that is there: that file is kept and
  // Error is thrown.
  void commitNew();
  // Gives the temporary file (`temporary`, prepared) the target's name
  // (`target`, a link followed) in a way of the caller's: a register is
  // replaced only once the old one is taken out of use (replaceDatabaseFile).
  // `placer` throws Error when it did not rename it; the temporary file is
  // then removed.
  using Placer = std::function<void(const QString &temporary, const QString &target)>;
  void commitWith(const Placer &placer);

private:
  class Device;
  enum class State { Open, ByName, Prepared, Done, Failed };

  [[noreturn]] void fail(const QString &reason);
  void removeTemporary();
  void removeCompanions();
  void place(const Placer &placer);

  QString mTarget;    // as the caller named it, for messages
  QString mFinal;     // the file that is replaced (a link followed)
  QString mTemporary; // the temporary file beside it
  std::unique_ptr<Device> mDevice;
  int mFd = -1;
  unsigned mMode = 0; // the permissions the file ends with
  bool mHadFile = false;
  State mState = State::Open;
};

// Renames `from` to `to` unless `to` is there (also when it appears
// meanwhile): 0, or the system's error number (EEXIST when the name is taken).
int renameNoReplace(const QString &from, const QString &to);

// Writes `bytes` to `target` through AtomicFile. Throws Error.
void writeFileAtomically(const QString &target, const QByteArray &bytes,
                         FileAccess access = FileAccess::Shared);

// «نوشتن فايل X ممکن نشد؛ فايل قبلي دست نخورده باقي ماند.», without its
// second clause when there was no file before, and with `reason` (the
// system's or a library's own text) on a second line when there is one.
QString writeFailedMessage(const QString &target, const QString &reason, bool hadFile);

} // namespace tarvand::platform
