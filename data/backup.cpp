#include "data/backup.h"

#include "core/error.h"
#include "data/database.h"
#include "data/database_copy.h"
#include "data/database_file.h"
#include "data/table_catalog.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/file_sync.h"
#include "platform/file_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace tarvand {

namespace {

// Pages copied between two progress reports: about a megabyte, so the bar
// moves smoothly and stopping is quick.
constexpr int kPagesPerStep = 256;

class Connection final {
public:
  Connection(const QString &path, int flags) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &mDb, flags, nullptr);
    if (rc != SQLITE_OK) {
      const QString why =
          mDb ? QString::fromUtf8(sqlite3_errmsg(mDb)) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_close(mDb);
      mDb = nullptr;
      throw Error(QStringLiteral("%1: %2").arg(path, why));
    }
    sqlite3_busy_timeout(mDb, 2000);
  }
  ~Connection() { sqlite3_close(mDb); }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;
  sqlite3 *get() const { return mDb; }
  QString error() const { return QString::fromUtf8(sqlite3_errmsg(mDb)); }

private:
  sqlite3 *mDb = nullptr;
};

QString systemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

bool sameFile(const QString &a, const QString &b) {
  const QFileInfo fa(a), fb(b);
  return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

QString stoppedText() {
  return copyStoppedText();
}

// What a copy of the register replaced by a restore is called beside it.
const QString kBeforeRestore = QStringLiteral("before-restore");

bool isThere(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// Copies the database `source` into the empty file `temp` page by page with
// the engine's online backup: a reader of its own sees one consistent state,
// and the pages written meanwhile by the program make the copy start again.
void copyPages(const QString &source, const QString &temp, const CopyProgress &progress) {
  Connection from(source, SQLITE_OPEN_READONLY);
  Connection to(temp, SQLITE_OPEN_READWRITE);
  sqlite3_backup *backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
  if (!backup) throw Error(to.error());
  qint64 pageSize = 4096;
  sqlite3_stmt *stmt = nullptr;
  if (sqlite3_prepare_v2(from.get(), "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0)
    pageSize = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  int rc = SQLITE_OK;
  bool stopped = false;
  int busyRetries = 0;
  if (progress && !progress(0, QFileInfo(source).size())) stopped = true;
  while (!stopped) {
    rc = sqlite3_backup_step(backup, kPagesPerStep);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      // The program holds a write lock for a moment; wait for it a while.
      if (++busyRetries > 200) break;
      QThread::msleep(10);
      continue;
    }
    busyRetries = 0;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) break;
    const qint64 total = qint64(sqlite3_backup_pagecount(backup)) * pageSize;
    const qint64 done = total - qint64(sqlite3_backup_remaining(backup)) * pageSize;
    if (progress && !progress(done, total)) stopped = true;
    if (rc == SQLITE_DONE) break;
  }
  const int finish = sqlite3_backup_finish(backup);
  if (stopped) throw Error(stoppedText());
  if (rc != SQLITE_DONE)
    throw Error(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + to.error());
  if (finish != SQLITE_OK) throw Error(to.error());
}

// Makes `target` a copy of the database `source`: written under a temporary
// name beside it (readable by its owner only) and flushed, then renamed over
// it with the old file taken out of use (replaceDatabaseFile), kept as
// `keepAs` when that is given.
void copyFileDatabase(const QString &source, const QString &target, const CopyProgress &progress,
                      const QString &keepAs = QString()) {
  platform::AtomicFile file(target, platform::FileAccess::OwnerOnly);
  try {
    copyPages(source, file.temporaryPath(), progress);
    file.prepare();
  } catch (const Error &e) {
    // A copy stopped by the user says so; any other failure (a full disk) is
    // told as the write that failed, with the old file kept.
    if (e.message() == stoppedText()) throw;
    throw file.failure(e.message());
  }
  file.commitWith(
      [&keepAs](const QString &made, const QString &final) { replaceDatabaseFile(made, final, keepAs); });
}

// A copy of the register `file` as it is now, kept beside it under a free
// name (keptCopyPath), which is given back. Never over another file.
QString keepCopy(const QString &file) {
  platform::AtomicFile copy(keptCopyPath(file, kBeforeRestore), platform::FileAccess::OwnerOnly);
  try {
    copyPages(file, copy.temporaryPath(), {});
  } catch (const Error &e) {
    throw copy.failure(e.message());
  }
  QString kept;
  copy.commitWith([&](const QString &made, const QString &) {
    // The name is taken only when it is free; one taken meanwhile makes
    // the next free one the name.
    for (;;) {
      kept = keptCopyPath(file, kBeforeRestore);
      const int error = platform::renameNoReplace(made, kept);
      if (error == 0) return;
      if (error != EEXIST) throw Error(filetexts::cannotCreate(kept) + u'\n' + systemText(error));
    }
  });
  return kept;
}

// A connection to the register at `file` when it is a sound register of
// ours (the engine's check passes, the register's tables are there), else
// nothing. Opening it for writing plays back a journal that a killed writer
// left beside it.
std::unique_ptr<Database> openSoundRegister(const QString &file) {
  if (Database::fileKind(file) != Database::FileKind::SQLite) return nullptr;
  auto db = std::make_unique<Database>();
  try {
    db->open(file);
    QSqlQuery check = db->query(QStringLiteral("PRAGMA quick_check"));
    if (!check.next() || check.value(0).toString() != QLatin1String("ok")) return nullptr;
    check.finish();
    for (const catalog::Table &t : catalog::tables()) {
      // The messages table is the one an older register may lack.
      if (t.name != QLatin1String("SMS_Send") && !t.added && !db->hasTable(t.name)) return nullptr;
    }
  } catch (const Error &) {
    return nullptr;
  }
  return db;
}

qint64 rowsOf(Database &db, const QString &table) {
  if (!db.hasTable(table)) return 0;
  QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db.quote(table)));
  return q.next() ? q.value(0).toLongLong() : 0;
}

// A restore must not put an empty register in the place of a full one
// unasked (a damaged backup, a file of the wrong office): when the chosen
// register `source` holds none of a kind that `current` holds, `confirm`
// is asked, and without it the restore is refused.
void confirmNothingLost(const QString &source, Database &current, const ConfirmLoss &confirm) {
  Database chosen;
  chosen.open(source, Database::Mode::ReadOnly);
  const struct {
    QString table;
    QString kind;
  } kinds[] = {{QStringLiteral("D_Pardakht"), QStringLiteral("چک صادر شده")},
               {QStringLiteral("CheekIn"), QStringLiteral("چک دريافتي")},
               {QStringLiteral("XY"), QStringLiteral("قالب چک")}};
  QStringList missing, held;
  for (const auto &k : kinds) {
    const qint64 there = rowsOf(current, k.table);
    if (there > 0 && rowsOf(chosen, k.table) == 0) {
      missing << k.kind;
      held << QStringLiteral("%1 %2").arg(there).arg(k.kind);
    }
  }
  if (missing.isEmpty()) return;
  const QString and_ = QStringLiteral(" و ");
  const QString whatGoes = QStringLiteral("فايل انتخاب شده هيچ %1 ندارد، ولي بانک اطلاعاتي جاري %2 دارد.")
                               .arg(missing.join(and_), held.join(and_));
  if (confirm && confirm(whatGoes)) return;
  throw Error(whatGoes + QStringLiteral(" بانک اطلاعاتي جايگزين نشد."));
}

// The rows of the sound register `current` (at `file`) replaced by those of
// the checked register `source`, in one transaction, a copy of the register
// as it was kept beside it first; gives where that copy is.
QString replaceRegisterRows(Database &current, const QString &source, const QString &file,
                            const CopyProgress &progress) {
  Transaction transaction(current);
  // The write lock is taken before the copy is made, so that no other
  // program writes between the copy kept and the rows replaced.
  current.exec(QStringLiteral("DELETE FROM D_Pardakht WHERE 0"));
  const QString kept = keepCopy(file);
  try {
    replaceAllRows(source, current, progress);
    transaction.commit();
  } catch (...) {
    QFile::remove(kept);
    throw;
  }
  return kept;
}

QString notOurDatabase(const QString &location) {
  return QStringLiteral("فايل %1 بانک اطلاعاتي اين برنامه نيست.")
      .arg(paths::quoted(Database::displayLocation(location)));
}

// A server's register has no pages to follow: the copy runs as one
// statement stream, so its progress is a start (where it may still be
// stopped) and an end.
bool reportStart(const CopyProgress &progress) {
  return !progress || progress(0, 1);
}

// The register on the server at `address` copied into `folder`/Cheek.mdb as
// a file of ours: made under a temporary name beside the target, flushed,
// then renamed over the old backup.
QString backupServer(const QString &address, const QString &folder, const CopyProgress &progress) {
  const QString target = QDir(folder).filePath(backupFileName());
  platform::AtomicFile file(target, platform::FileAccess::OwnerOnly);
  if (!reportStart(progress)) throw Error(stoppedText());
  // The copy makes its file itself.
  copyDatabase(address, file.unmadeTemporaryPath(), false);
  file.prepare();
  if (progress && !progress(1, 1)) throw Error(stoppedText());
  file.commitWith([](const QString &made, const QString &final) { replaceDatabaseFile(made, final); });
  return target;
}

// The rows of the register on the server at `address` replaced by those of
// the file `chosen`, in one transaction there: a refusal or a failure leaves
// the server's rows as they were.
Restore restoreServer(const QString &chosen, const QString &address, const CopyProgress &progress,
                      const ConfirmLoss &confirm) {
  Restore done;
  QTemporaryDir work;
  QString source = chosen;
  switch (Database::fileKind(chosen)) {
  case Database::FileKind::Jet:
    // Imported into a file of ours first; the chosen Access file is only read.
    if (!work.isValid()) throw Error(filetexts::noTemporaryFolder(work.errorString()));
    if (!reportStart(progress)) throw Error(stoppedText());
    source = work.filePath(backupFileName());
    done.import = importAccessDatabase(chosen, source);
    done.imported = true;
    break;
  case Database::FileKind::SQLite:
    checkOurDatabase(chosen);
    if (!reportStart(progress)) throw Error(stoppedText());
    break;
  case Database::FileKind::Missing:
  case Database::FileKind::Other:
    throw Error(notOurDatabase(chosen));
  }
  {
    Database current;
    current.open(address);
    confirmNothingLost(source, current, confirm);
  }
  copyDatabase(source, address, true);
  // The rows are in: the end is only told, it can no longer be stopped.
  if (progress) progress(1, 1);
  return done;
}

} // namespace

QString backupFileName() {
  return QStringLiteral("Cheek.mdb");
}

std::optional<LegacyImport> prepareConnect(const QString &path) {
  const QFileInfo info(path);
  if (!info.isFile()) throw Error(QStringLiteral("فايل مورد نظر پيدا نشد"));
  // Letter case included, as the user was always told.
  if (info.fileName() != backupFileName()) throw Error(QStringLiteral("فايل به درستي انتخاب نشده است"));
  if (Database::fileKind(path) == Database::FileKind::Jet) return importAccessDatabase(path, path);
  return std::nullopt;
}

void checkOurDatabase(const QString &path) {
  const QString notOurs = QStringLiteral("فايل %1 بانک اطلاعاتي اين برنامه نيست.").arg(paths::quoted(path));
  if (Database::fileKind(path) != Database::FileKind::SQLite) throw Error(notOurs);
  Connection db(path, SQLITE_OPEN_READONLY);
  sqlite3_stmt *stmt = nullptr;
  // A header alone, or a file cut short, fails the engine's own check.
  if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
    throw Error(notOurs + u'\n' + db.error());
  QString verdict;
  if (sqlite3_step(stmt) == SQLITE_ROW)
    verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
  else
    verdict = db.error();
  sqlite3_finalize(stmt);
  if (verdict != QLatin1String("ok")) throw Error(notOurs + u'\n' + verdict);

  QStringList tables;
  if (sqlite3_prepare_v2(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt,
                         nullptr) != SQLITE_OK)
    throw Error(notOurs + u'\n' + db.error());
  while (sqlite3_step(stmt) == SQLITE_ROW)
    tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).toLower();
  sqlite3_finalize(stmt);
  // The messages table and the later tables are what an older database may
  // lack; the upgrade makes them when the file is connected.
  for (const catalog::Table &t : catalog::tables()) {
    if (t.name == QLatin1String("SMS_Send") || t.added) continue;
    if (!tables.contains(t.name.toLower()))
      throw Error(notOurs + u'\n' + QStringLiteral("جدول %1 در آن نيست.").arg(t.name));
  }
}

QString backupDatabase(const QString &database, const QString &folder, const CopyProgress &progress) {
  const bool server = Database::isServerAddress(database);
  if (!server && Database::fileKind(database) != Database::FileKind::SQLite)
    throw Error(notOurDatabase(database));
  const QFileInfo dir(folder);
  if (!dir.isDir()) throw Error(QStringLiteral("پوشه %1 پيدا نشد.").arg(paths::quoted(folder)));
  if (server) return backupServer(database, dir.absoluteFilePath(), progress);
  // Refused before anything is written: the backup would take the place of
  // the database it copies.
  if (sameFile(dir.absoluteFilePath(), QFileInfo(database).absolutePath()))
    throw Error(
        QStringLiteral("فايل پشتيبان را نمي توان در پوشه بانک اطلاعاتي جاري ساخت؛ پوشه ديگري انتخاب کنيد."));
  const QString target = QDir(dir.absoluteFilePath()).filePath(backupFileName());
  copyFileDatabase(database, target, progress);
  return target;
}

Restore restoreDatabase(const QString &chosen, const QString &target, const CopyProgress &progress,
                        const ConfirmLoss &confirmLoss) {
  if (!QFileInfo(chosen).isFile()) throw Error(QStringLiteral("فايل مورد نظر پيدا نشد"));
  if (Database::isServerAddress(target)) return restoreServer(chosen, target, progress, confirmLoss);
  if (sameFile(chosen, target))
    throw Error(QStringLiteral("فايل انتخاب شده همان بانک اطلاعاتي جاري است و جايگزين خودش نمي شود."));
  const QString file = databaseFileBehind(target);
  const QFileInfo info(file);
  if (!QDir().mkpath(info.absolutePath())) throw Error(filetexts::cannotCreateFolder(info.absolutePath()));
  Restore done;
  // An Access file is imported into a private folder beside the target
  // first; the chosen file is only read.
  std::optional<QTemporaryDir> work;
  QString source = chosen;
  switch (Database::fileKind(chosen)) {
  case Database::FileKind::Jet:
    work.emplace(info.absolutePath() + QStringLiteral("/.tarvand-restore-XXXXXX"));
    if (!work->isValid()) throw Error(filetexts::cannotWriteIn(info.absolutePath(), work->errorString()));
    if (progress && !progress(0, QFileInfo(chosen).size())) throw Error(stoppedText());
    source = work->filePath(backupFileName());
    done.import = importAccessDatabase(chosen, source);
    done.imported = true;
    break;
  case Database::FileKind::SQLite:
    checkOurDatabase(chosen);
    break;
  case Database::FileKind::Missing:
  case Database::FileKind::Other:
    throw Error(notOurDatabase(chosen));
  }

  if (std::unique_ptr<Database> current = openSoundRegister(file)) {
    confirmNothingLost(source, *current, confirmLoss);
    done.keptAs = replaceRegisterRows(*current, source, file, progress);
    return done;
  }
  // No register of ours to take the rows: the file itself is replaced, and
  // what was there stays beside it.
  const QString keepAs = isThere(file) ? keptCopyPath(file, kBeforeRestore) : QString();
  if (done.imported) {
    const qint64 size = QFileInfo(source).size();
    if (progress && !progress(size, size)) throw Error(stoppedText());
    replaceDatabaseFile(source, file, keepAs);
  } else {
    copyFileDatabase(chosen, file, progress, keepAs);
  }
  done.keptAs = keepAs;
  return done;
}

} // namespace tarvand
