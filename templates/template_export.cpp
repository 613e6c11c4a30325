/*
 * Turns one row of table XY into an installable package. packageLayout orders the row's columns
 * into the package positions. writeDatabase creates a SQLite file whose table XY holds that one
 * row, and writeArchive puts the file in a zip entry encrypted with AES-256. exportPackage runs
 * these steps in a temporary folder and writes the archive to the temporary path of an AtomicFile,
 * committing only once the archive has closed. Sqlite holds one connection and at most one
 * statement, and turns every failing result code into an Error carrying SQLite's message.
 */
#include "templates/template_export.h"

#include "core/error.h"
#include "data/database.h"
#include "platform/atomic_file.h"
#include "templates/template_package.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <zip.h>

#include <memory>

namespace tarvand::templates {
namespace {

// A column name with the row's value. An empty name marks a position nothing has filled yet.
struct Column {
  QString name;
  QVariant value;
};

// The package's XY: the columns installers read at their positions, our
// other columns in the free positions and after the last read one, in the
// order our table has them.
QList<Column> packageLayout(const QSqlQuery &row) {
  const QSqlRecord record = row.record();
  // Starts with kPackageColumns empty entries, so any fixed position can be assigned directly.
  QList<Column> layout(kPackageColumns);
  QStringList placed;
  for (const auto &[index, column] : packagePositions()) {
    layout[index] = {column, row.value(column)};
    // Names are kept in lower case, so the skip below matches columns without regard to case. A
    // fixed column the row lacks still takes its position, with an invalid value, which bind
    // writes as NULL.
    placed << column.toLower();
  }
  // The cursor only moves forward, so the other columns fill the lowest free positions in table
  // order. For example, with 0, 1 and 3 fixed, the first two go to 2 and 4. Once every position is
  // taken, the rest are appended.
  qsizetype free = 0;
  for (int i = 0; i < record.count(); ++i) {
    const QString column = record.fieldName(i);
    if (placed.contains(column.toLower())) continue;
    while (free < kPackageColumns && !layout.at(free).name.isEmpty())
      ++free;
    if (free < kPackageColumns)
      layout[free] = {column, row.value(i)};
    else
      layout.append({column, row.value(i)});
  }
  // A table of ours with fewer columns than the positions still gives the
  // installer all 64; the spare ones stay empty.
  for (qsizetype i = 0; i < layout.size(); ++i)
    if (layout.at(i).name.isEmpty()) layout[i].name = QStringLiteral("Spare_%1").arg(i);
  return layout;
}

class Sqlite final {
public:
  explicit Sqlite(const QString &path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
      fail();
  }
  ~Sqlite() {
    // Finalizes any statement left by an insert that threw, before the connection is closed.
    sqlite3_finalize(mStmt);
    sqlite3_close(mDb);
  }
  Sqlite(const Sqlite &) = delete;
  Sqlite &operator=(const Sqlite &) = delete;

  void exec(const QString &sql) {
    if (sqlite3_exec(mDb, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) fail();
  }
  void insert(const QString &sql, const QList<Column> &values) {
    // Binds the values in layout order at SQLite's 1-based parameter positions.
    if (sqlite3_prepare_v2(mDb, sql.toUtf8().constData(), -1, &mStmt, nullptr) != SQLITE_OK) fail();
    for (int i = 0; i < values.size(); ++i)
      bind(i + 1, values.at(i).value);
    if (sqlite3_step(mStmt) != SQLITE_DONE) fail();
    // Finalizing and clearing the handle after success lets a later insert prepare into mStmt
    // without leaking the earlier statement.
    sqlite3_finalize(mStmt);
    mStmt = nullptr;
  }

private:
  // Null becomes NULL, a QByteArray becomes a blob, and Int or LongLong become an integer. Every
  // other type, doubles and dates included, is stored as the UTF-8 text of toString.
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is gone when the
  // branch ends.
  void bind(int at, const QVariant &v) {
    int rc = SQLITE_OK;
    if (v.isNull()) {
      rc = sqlite3_bind_null(mStmt, at);
    } else if (v.typeId() == QMetaType::QByteArray) {
      const QByteArray bytes = v.toByteArray();
      rc = sqlite3_bind_blob64(mStmt, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
      rc = sqlite3_bind_int64(mStmt, at, v.toLongLong());
    } else {
      const QByteArray text = v.toString().toUtf8();
      rc = sqlite3_bind_text64(mStmt, at, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
    }
    if (rc != SQLITE_OK) fail();
  }
  [[noreturn]] void fail() const {
    // A null connection handle is reported as out of memory, the case where SQLite could not
    // allocate one.
    throw Error(mDb ? QString::fromUtf8(sqlite3_errmsg(mDb)) : QStringLiteral("out of memory"));
  }

  sqlite3 *mDb = nullptr;
  sqlite3_stmt *mStmt = nullptr;
};

void writeDatabase(const QString &file, const QList<Column> &layout) {
  QStringList names;
  for (const Column &c : layout)
    names << Database::quoteName(c.name);
  Sqlite db(file);
  // The columns are declared without types, so each value keeps the storage class it was bound
  // with.
  db.exec(QStringLiteral("CREATE TABLE XY (%1)").arg(names.join(QStringLiteral(", "))));
  db.insert(QStringLiteral("INSERT INTO XY VALUES (%1)")
                .arg(QString(QStringLiteral("?, ")).repeated(layout.size()).chopped(2)),
            layout);
}

QString zipError(zip_t *archive) {
  return QString::fromUtf8(zip_strerror(archive));
}

void writeArchive(const QString &archivePath, const QString &entry, const QString &database,
                  const QString &password) {
  int code = 0;
  zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t error;
    // zip_open gives only an error code when it fails, and this turns that code into libzip's
    // message.
    zip_error_init_with_code(&error, code);
    const QString why = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw Error(QStringLiteral("%1: %2").arg(archivePath, why));
  }
  const auto failWith = [archive](const QString &why) {
    // zip_discard closes the archive without writing anything, so a failed step leaves no archive
    // built from this call.
    zip_discard(archive);
    throw Error(why);
  };
  zip_source_t *source = zip_source_file(archive, QFile::encodeName(database).constData(), 0, -1);
  if (!source) failWith(zipError(archive));
  const zip_int64_t index = zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // zip_file_add takes the source only on success. On failure the source is still this code's to
    // free.
    zip_source_free(source);
    failWith(zipError(archive));
  }
  // The encryption applies to this one entry, with the password's UTF-8 bytes.
  if (zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password.toUtf8().constData()) !=
      0)
    failWith(zipError(archive));
  // The file is actually written at zip_close. If writing fails there, the still-open archive is
  // discarded.
  if (zip_close(archive) != 0) failWith(zipError(archive));
}

} // namespace

void exportPackage(Database &db, const QString &name, const QString &zipPath, const QString &password) {
  // A package nobody can open is worse than none.
  if (password.isEmpty())
    throw Error(QStringLiteral("رمز بسته هاي قالب در تنظيمات نصب برنامه (Install.ini) نيامده است."));
  QList<Column> layout;
  {
    // Only the first row with that name is exported. The block ends the query before the file work
    // starts.
    QSqlQuery row = db.query(QStringLiteral("select * from XY where Name_Bank = ?"), {name});
    if (!row.next()) throw Error(QStringLiteral("قالب %1 پيدا نشد.").arg(name));
    layout = packageLayout(row);
  }

  // The temporary folder, and the database written in it, are removed when work goes out of scope,
  // on success or after a throw.
  QTemporaryDir work;
  if (!work.isValid()) throw Error(work.errorString());
  const QString database = work.filePath(QStringLiteral("package.mdb"));
  writeDatabase(database, layout);

  // The package's database carries the archive's own name; installers look
  // for it by that name.
  const QString entry = QFileInfo(zipPath).completeBaseName() + QStringLiteral(".mdb");
  // A package is made to be handed on: readable by others, like any file the user saves.
  platform::AtomicFile file(zipPath, platform::FileAccess::Shared);
  try {
    writeArchive(file.temporaryPath(), entry, database, password);
  } catch (const Error &e) {
    // The archive's Error is rethrown as whatever file.failure makes of its message. commit is
    // reached only after writeArchive has closed the archive.
    throw file.failure(e.message());
  }
  file.commit();
}

} // namespace tarvand::templates
