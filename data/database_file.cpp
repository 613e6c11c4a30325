#include "data/database_file.h"

#include "core/error.h"
#include "data/database.h"
#include "platform/app_paths.h"
#include "platform/file_sync.h"
#include "platform/file_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace tarvand {

namespace {

const char *const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

QString systemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

bool isThere(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool renamed(const QString &from, const QString &to) {
  return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString inUseText(const QString &path) {
  return QStringLiteral("بانک اطلاعاتي %1 را برنامه ديگري در دست دارد؛ آن را ببنديد و دوباره امتحان کنيد.")
      .arg(paths::quoted(path));
}

// A free name for a companion set aside: Cheek.mdb-journal.stale, then
// Cheek.mdb-journal.stale-2 and on.
QString staleName(const QString &companion) {
  for (int n = 1;; ++n) {
    const QString candidate =
        companion + QStringLiteral(".stale") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
    if (!isThere(candidate)) return candidate;
  }
}

// An SQLite file held with an exclusive lock. Taking it plays back a journal
// that a killed writer left beside the file (the engine does that whenever
// it first reads one), and while it is held no other program writes there.
// The lock goes with the object. A file the engine cannot lock or mend
// (damaged, read-only) is not held; a file another program keeps busy past
// the wait is refused.
//
// Nothing else may open and close the file while it is held: the system
// drops a process's locks on a file when any descriptor of it is closed.
class ExclusiveHold final {
public:
  explicit ExclusiveHold(const QString &path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &mDb, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      release();
      return;
    }
    // As long as a program of ours waits for a register's lock.
    sqlite3_busy_timeout(mDb, 10000);
    if (sqlite3_exec(mDb, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      mHeld = true;
      return;
    }
    const int code = sqlite3_errcode(mDb) & 0xff;
    release();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw Error(inUseText(path));
  }
  ~ExclusiveHold() { release(); }
  ExclusiveHold(const ExclusiveHold &) = delete;
  ExclusiveHold &operator=(const ExclusiveHold &) = delete;

private:
  void release() {
    if (!mDb) return;
    if (mHeld) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(mDb);
    mDb = nullptr;
    mHeld = false;
  }

  sqlite3 *mDb = nullptr;
  bool mHeld = false;
};

// Companions moved away before a rename, to be put back when it fails.
class MovedCompanions final {
public:
  MovedCompanions() = default;
  MovedCompanions(const MovedCompanions &) = delete;
  MovedCompanions &operator=(const MovedCompanions &) = delete;

  void move(const QString &from, const QString &to) {
    if (isThere(to)) throw Error(filetexts::alreadyExists(to));
    if (!renamed(from, to)) throw Error(filetexts::cannotMove(from, to, systemError()));
    mMoves.append({from, to});
  }
  void undo() noexcept {
    for (auto it = mMoves.crbegin(); it != mMoves.crend(); ++it)
      renamed(it->second, it->first);
    mMoves.clear();
  }
  void removeMoved() noexcept {
    for (const auto &m : std::as_const(mMoves))
      QFile::remove(m.second);
    mMoves.clear();
  }

private:
  QList<std::pair<QString, QString>> mMoves;
};

} // namespace

QStringList databaseCompanions(const QString &path) {
  QStringList names;
  for (const char *suffix : kCompanionSuffixes)
    names << path + QLatin1String(suffix);
  return names;
}

QString databaseFileBehind(const QString &path) {
  const QFileInfo info(path);
  if (!info.isSymLink()) return info.absoluteFilePath();
  if (info.exists()) return info.canonicalFilePath();
  // A link to a file not made yet: the name it points to.
  return QFileInfo(info.symLinkTarget()).absoluteFilePath();
}

QString keptCopyPath(const QString &path, const QString &what) {
  const QFileInfo info(path);
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  const QDir folder = info.absoluteDir();
  for (int n = 1;; ++n) {
    const QString name =
        base + QLatin1Char('.') + what + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
    const QString candidate = folder.filePath(name);
    if (!isThere(candidate)) return candidate;
  }
}

void setAsideStaleCompanions(const QString &path) {
  for (const QString &companion : databaseCompanions(path)) {
    if (!isThere(companion)) continue;
    const QString aside = staleName(companion);
    if (!renamed(companion, aside)) throw Error(filetexts::cannotMove(companion, aside, systemError()));
  }
}

void replaceDatabaseFile(const QString &made, const QString &target, const QString &keepAs) {
  const bool hadFile = isThere(target);
  // Judged before the lock is taken: reading the first bytes opens and closes
  // the file, which would let go of the lock.
  const bool hadDatabase = hadFile && Database::fileKind(target) == Database::FileKind::SQLite;
  std::optional<ExclusiveHold> hold;
  if (hadDatabase) hold.emplace(target);

  // Whatever still lies beside the file once its journal was played back
  // (a journal the engine could not play back, or one that was not hot)
  // goes with the old file; beside a file that is no database it is nobody's.
  MovedCompanions companions;
  bool linked = false;
  bool movedOld = false;
  const QByteArray targetName = QFile::encodeName(target);
  const QByteArray keptName = QFile::encodeName(keepAs);
  try {
    if (hadFile && !keepAs.isEmpty()) {
      // The old file gains a second name first; only then does the new one
      // take the first, so that at every moment a register is under both.
      if (::link(targetName.constData(), keptName.constData()) == 0) {
        linked = true;
      } else if (errno == EEXIST) {
        throw Error(filetexts::alreadyExists(keepAs));
      } else {
        // A file system without hard links: the old file moves aside.
        if (!renamed(target, keepAs)) throw Error(filetexts::cannotKeep(target, keepAs, systemError()));
        movedOld = true;
      }
    }
    for (const QString &companion : databaseCompanions(target)) {
      if (!isThere(companion)) continue;
      const QString suffix = companion.mid(target.size());
      if (hadDatabase && !keepAs.isEmpty())
        companions.move(companion, keepAs + suffix);
      else
        companions.move(companion, staleName(companion));
    }
    if (!renamed(made, target)) throw Error(filetexts::cannotReplace(target, systemError()));
  } catch (...) {
    companions.undo();
    if (linked) ::unlink(keptName.constData());
    if (movedOld) renamed(keepAs, target);
    throw;
  }
  // The journal of an old database that is gone went with it.
  if (hadDatabase && keepAs.isEmpty()) companions.removeMoved();
  platform::flushFolder(QFileInfo(target).absolutePath());
}

} // namespace tarvand
