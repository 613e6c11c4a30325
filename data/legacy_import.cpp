#include "data/legacy_import.h"

#include "core/error.h"
#include "data/access_reader.h"
#include "data/child_reader.h"
#include "data/database.h"
#include "data/database_file.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/table_catalog.h"
#include "data/tdm_1.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/file_sync.h"
#include "platform/file_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvand {

namespace {

QString declaredType(const AccessReader::Column &c, const catalog::Column *known) {
  if ((known && known->identity) || c.autonumber) return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
  switch (c.type) {
  case AccessReader::Type::Integer:
  case AccessReader::Type::Boolean:
    return QStringLiteral("int");
  case AccessReader::Type::Real:
    return QStringLiteral("float");
  case AccessReader::Type::Binary:
    return QStringLiteral("image");
  case AccessReader::Type::Text:
    // A memo has no width of its own.
    return c.textLength > 0 ? QStringLiteral("nvarchar(%1)").arg(c.textLength) : QStringLiteral("ntext");
  case AccessReader::Type::Other:
    break;
  }
  return known ? known->type : QStringLiteral("nvarchar(255)");
}

// What the new database refused (a full disk, most often), told apart from
// what the Access file could not give.
struct WriteRefused {
  QString reason;
};

// The engine's own text of what `sql` (the connection or a statement) just
// refused. It is read here, after the call: read beside the call, as an
// argument of its own, it could be read first and was empty.
template <typename Sql> void check(bool ok, const Sql &sql) {
  if (!ok) throw WriteRefused{sql.lastError().text()};
}

// Copies the register's tables from `reader` into the empty file `file`, in
// one transaction on a connection of its own (Database refuses a file that is
// not yet a database).
void copyTables(AccessReader &reader, const QString &file, LegacyImport &result) {
  static int counter = 0;
  const QString name = QStringLiteral("tarvand-import-%1").arg(++counter);
  const QStringList present = reader.tables();
  // A file whose table list is damaged (its catalog page or that page's map
  // gone) lists no table at all: it would come over as an empty register.
  const bool anyOfOurs = std::any_of(present.begin(), present.end(),
                                     [](const QString &t) { return catalog::table(t) != nullptr; });
  if (!anyOfOurs)
    throw Error(
        QStringLiteral("فايل Access %1 هيچ يک از جدول هاي بانک اطلاعاتي چک را ندارد: آسيب ديده است يا بانک "
                       "اطلاعاتي اين برنامه نيست.")
            .arg(paths::quoted(reader.path())));
  const QStringList emptyTables = schema::createAllTables();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    try {
      check(db.open(), db);
      QSqlQuery pragma(db);
      // The file is thrown away unless it is finished, so it needs no journal
      // of its own; it is flushed to disk once, before it is renamed.
      check(pragma.exec(QStringLiteral("PRAGMA journal_mode = OFF")), pragma);
      check(pragma.exec(QStringLiteral("PRAGMA synchronous = OFF")), pragma);
      check(db.transaction(), db);
      const QList<catalog::Table> &tables = catalog::tables();
      for (qsizetype ti = 0; ti < tables.size(); ++ti) {
        const catalog::Table &known = tables[ti];
        const bool there = std::any_of(present.begin(), present.end(), [&](const QString &t) {
          return t.compare(known.name, Qt::CaseInsensitive) == 0;
        });
        if (!there) {
          // The messages table is made by the schema upgrade, as for any old
          // database; any other missing table is made empty so that start works.
          if (known.name != QLatin1String("SMS_Send")) {
            QSqlQuery create(db);
            check(create.exec(emptyTables.at(ti)), create);
          }
          continue;
        }
        std::unique_ptr<AccessReader::Table> source = reader.table(known.name);
        QStringList defs, names, marks;
        for (const AccessReader::Column &c : source->columns()) {
          defs << Database::quoteName(c.name) + QLatin1Char(' ') + declaredType(c, known.column(c.name));
          names << Database::quoteName(c.name);
          marks << QStringLiteral("?");
        }
        QSqlQuery create(db);
        check(create.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                              .arg(Database::quoteName(known.name), defs.join(QStringLiteral(", ")))),
              create);
        QSqlQuery insert(db);
        check(insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(Database::quoteName(known.name), names.join(QStringLiteral(", ")),
                                      marks.join(QStringLiteral(", ")))),
              insert);
        int rows = 0;
        while (source->next()) {
          const QVariantList &row = source->row();
          for (qsizetype i = 0; i < row.size(); ++i)
            insert.bindValue(i, row.at(i));
          check(insert.exec(), insert);
          ++rows;
        }
        result.tables.append({known.name, rows});
      }
      for (const QString &t : present) {
        if (!catalog::table(t)) result.leftBehind << t;
      }
      check(db.commit(), db);
    } catch (...) {
      db.rollback();
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      throw;
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void upgrade(const QString &file) {
  TDM_1 dm;
  dm.connectTo(file);
  // The installation's widening flag belongs to the databases it has already
  // met; a file coming from Access is always brought to the full widths.
  int Update_db = 0;
  upgradeSchema(dm, Update_db);
  dm.Connection().close();
}

// Which file a name leads to, to know the Access file read is still the one
// at its name when the import is placed.
struct FileNumber {
  dev_t device = 0;
  ino_t number = 0;
  bool operator==(const FileNumber &) const = default;
};

std::optional<FileNumber> fileNumber(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return FileNumber{st.st_dev, st.st_ino};
}

// Gives the finished database `made` the name `dst`. In place, the Access
// original keeps its bytes under a second name, returned, and must still be
// the file that was read (`read`): another program that imported it meanwhile
// has put a register there that may be open already, and that is never
// replaced. Otherwise the name must still be free. A journal of an earlier
// register found under the name is set aside rather than played into the new
// one. `made` is gone under its own name when it was renamed; on failure it
// is where it was.
QString place(const QString &made, const QFileInfo &dst, bool inPlace,
              const std::optional<FileNumber> &read) {
  const QString target = databaseFileBehind(dst.absoluteFilePath());
  if (inPlace) {
    if (!read || fileNumber(target) != read)
      throw Error(QStringLiteral("فايل %1 در همين حال به دست برنامه ديگري عوض شد؛ چيزي تغيير نکرد.")
                      .arg(paths::quoted(dst.filePath())));
    const QString kept = accessBackupPath(target);
    replaceDatabaseFile(made, target, kept);
    return kept;
  }
  setAsideStaleCompanions(target);
  // Never over a file that appeared meanwhile: it is kept.
  if (const int error = platform::renameNoReplace(made, target)) {
    if (error == EEXIST) throw Error(filetexts::alreadyExists(dst.filePath()));
    throw Error(filetexts::cannotCreate(dst.filePath()) + u'\n' +
                QString::fromLocal8Bit(std::strerror(error)));
  }
  return QString();
}

// The import run by the child reader into the new file `made`: its standard
// output names the tables with their rows ("NAME<tab>ROWS") and, when there
// are any, the tables left behind ("left behind<tab>NAME<tab>...").
LegacyImport importInChild(const QString &source, const QString &made, const QString &workFolder) {
  const QString failure =
      QStringLiteral("فايل Access %1 خوانده نشد: برنامه خواندن آن از کار افتاد.").arg(paths::quoted(source));
  // A register of a million cheques is read in well under a minute; a reader
  // that is still busy after ten has met a file that keeps it going round.
  const QByteArray output =
      runChildReader({QStringLiteral("import"), source, made}, {}, workFolder, 10 * 60 * 1000, failure);
  LegacyImport result;
  for (const QByteArray &line : output.split('\n')) {
    if (line.isEmpty()) continue;
    const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
    bool number = false;
    const int rows = fields.size() == 2 ? fields.at(1).toInt(&number) : 0;
    if (fields.first() == QLatin1String("left behind"))
      result.leftBehind = fields.mid(1);
    else if (number && catalog::table(fields.first()))
      result.tables.append({fields.first(), rows});
    else
      throw Error(failure);
  }
  if (Database::fileKind(made) != Database::FileKind::SQLite) throw Error(failure);
  return result;
}

} // namespace

int LegacyImport::rows(const QString &table) const {
  for (const Table &t : tables) {
    if (t.name.compare(table, Qt::CaseInsensitive) == 0) return t.rows;
  }
  return -1;
}

QString LegacyImport::message() const {
  QStringList lines;
  lines << (keptOriginal.isEmpty()
                ? QStringLiteral("بانک اطلاعاتي قديمي به بانک اطلاعاتي جديد منتقل شد:")
                : QStringLiteral(
                      "بانک اطلاعاتي قديمي به بانک اطلاعاتي جديد منتقل شد؛ فايل قديمي بدون تغيير با "
                      "نام %1 نگه داشته شد:")
                      .arg(paths::quoted(keptOriginal)));
  for (const Table &t : tables)
    lines << QStringLiteral("%1: %2 رديف").arg(t.name).arg(t.rows);
  // Tables the program never used stay only in the kept original.
  if (!leftBehind.isEmpty())
    lines << QStringLiteral("جدولهاي منتقل نشده: %1").arg(leftBehind.join(QStringLiteral("، ")));
  return lines.join(u'\n');
}

QString accessBackupPath(const QString &path) {
  return keptCopyPath(path, QStringLiteral("access-backup"));
}

LegacyImport importAccessDatabase(const QString &source, const QString &target) {
  const QFileInfo src(source);
  const QFileInfo dst(target);
  const bool inPlace = dst.exists() && src.exists() && src.canonicalFilePath() == dst.canonicalFilePath();
  if (!inPlace && (dst.exists() || dst.isSymLink())) throw Error(filetexts::alreadyExists(target));
  const std::optional<FileNumber> read = inPlace ? fileNumber(source) : std::nullopt;
  if (!childReader().isEmpty()) {
    // Not even opened here: the child reads it, and what it wrote is ours.
    // Looked at here too, so that a FIFO or a device is refused before a
    // child is started for it.
    platform::checkFileOfKind(platform::ReadKind::AccessFile, source);
    if (!QDir().mkpath(dst.absolutePath())) throw Error(filetexts::cannotCreateFolder(dst.absolutePath()));
    QTemporaryDir work(dst.absolutePath() + QStringLiteral("/.tarvand-import-XXXXXX"));
    if (!work.isValid()) throw Error(filetexts::cannotWriteIn(dst.absolutePath(), work.errorString()));
    const QString made = work.filePath(QStringLiteral("import.db"));
    LegacyImport result = importInChild(src.absoluteFilePath(), made, work.path());
    result.keptOriginal = place(made, dst, inPlace, read);
    platform::flushFolder(dst.absolutePath());
    return result;
  }

  AccessReader reader(source);
  if (!QDir().mkpath(dst.absolutePath())) throw Error(filetexts::cannotCreateFolder(dst.absolutePath()));
  // Built under a temporary name beside the target, readable by its owner
  // only; removed with its journal on every way out before it is placed.
  platform::AtomicFile file(databaseFileBehind(dst.absoluteFilePath()), platform::FileAccess::OwnerOnly);
  const QString temp = file.temporaryPath();

  // What the new file could not take (a full disk) is told as a write that
  // failed; the Access file, in place or not, is untouched.
  const auto writeFailed = [&](const QString &reason) {
    return Error(platform::writeFailedMessage(target, reason, inPlace));
  };
  LegacyImport result;
  try {
    copyTables(reader, temp, result);
  } catch (const WriteRefused &refused) {
    throw writeFailed(refused.reason);
  }
  try {
    upgrade(temp);
  } catch (const Error &e) {
    throw writeFailed(e.message());
  }
  // Flushed to the disk, or told as the write that failed.
  file.prepare();
  file.commitWith(
      [&](const QString &made, const QString &) { result.keptOriginal = place(made, dst, inPlace, read); });
  return result;
}

} // namespace tarvand
