#include "templates/template_package.h"

#include "core/error.h"
#include "data/access_reader.h"
#include "data/child_reader.h"
#include "data/database.h"
#include "data/dataset.h"
#include "platform/bounded_file.h"
#include "platform/file_texts.h"
#include "templates/template_row.h"
#include "templates/template_writer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace tarvand::templates {
namespace {

// Where each value of a package's XY row goes: the package is read by column
// position, because packages in circulation were written by versions whose
// column names differ from ours.
struct Position {
  int index;
  const char *column;
};
constexpr Position kPositions[] = {
    {5, "On_Date_x"},    {6, "On_Date_y"},    {7, "On_Date_Size"},  {14, "Posht_x"},
    {15, "Posht_y"},     {16, "M_H_x"},       {17, "M_H_W"},        {18, "M_H_Size"},
    {19, "M_H_y"},       {20, "M_A_x"},       {21, "M_A_y"},        {22, "M_A_x_tah"},
    {26, "Hamel_x"},     {27, "Hame_Size"},   {28, "Hamel_y"},      {29, "Hamel_x_tah"},
    {30, "Hamel_y_tah"}, {31, "Date_Adad_x"}, {32, "Date_Adad_y"},  {33, "Date_Adad_Size"},
    {34, "Name_Bank"},   {35, "Tarikh"},      {36, "Mablagh"},      {37, "Name_hamel"},
    {40, "On_Date_F"},   {43, "Hamel_W"},     {45, "Posht_F"},      {46, "M_H_F"},
    {48, "M_A_F"},       {51, "Hamel_F"},     {52, "Date_Adade_F"}, {53, "h_page"},
    {54, "w_page"},      {57, "M_A_tah_txt"}, {60, "XXX_x"},        {61, "XXX_y"},
    {62, "XXX_W"},       {63, "Image"},
};
constexpr int kNameIndex = 34;
constexpr int kColumnsNeeded = kPackageColumns;

// Sixty seconds are many times what the largest package allowed (its
// database entry is at most kMaxEntrySize) needs to be read. The program
// stops its child reader after this time, and the reading itself stops
// SQLite's work on a package after the same time, wherever it runs.
constexpr int kReadLimitMs = 60 * 1000;

// What the user is told when a package's database is not the table we read.
const QString kNotATable = QStringLiteral("در بسته، XY جدول نيست و خوانده نمي شود");
const QString kRowTooLarge = QStringLiteral("رديف XY بسته بيش از اندازه بزرگ است");

struct ArchiveCloser {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
struct EntryCloser {
  void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

QString entryName(zip_t *archive, zip_uint64_t index) {
  const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  return raw ? QString::fromUtf8(raw) : QString();
}

bool isLink(zip_t *archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// A name that would land outside the folder it is unpacked into.
bool escapes(const QString &name) {
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (n.startsWith(QLatin1Char('/'))) return true;
  if (n.size() >= 2 && n.at(1) == QLatin1Char(':')) return true; // a drive letter
  return n.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool isAes(const zip_stat_t &st) {
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
         (st.encryption_method == ZIP_EM_AES_128 || st.encryption_method == ZIP_EM_AES_192 ||
          st.encryption_method == ZIP_EM_AES_256);
}

bool tooLarge(const zip_stat_t &st) {
  if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) return true;
  if (st.size > zip_uint64_t(kMaxEntrySize)) return true;
  return st.size > zip_uint64_t(kMaxRatio) * std::max<zip_uint64_t>(st.comp_size, 1);
}

// Whether libzip can undo the entry's compression and encryption. Asked
// before opening: libzip 1.7 leaks the decryption layer it has already made
// when the compression method then turns out to be unknown.
bool methodsSupported(const zip_stat_t &st) {
  if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) return false;
  return !(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE ||
         zip_encryption_method_supported(st.encryption_method, 0);
}

// Reads exactly `size` bytes of `entry` into `buffer`.
bool readExactly(zip_file_t *entry, char *buffer, zip_uint64_t size) {
  while (size > 0) {
    const zip_int64_t n = zip_fread(entry, buffer, size);
    if (n <= 0) return false;
    buffer += n;
    size -= zip_uint64_t(n);
  }
  return true;
}

// Whether a WinZip AES entry's authentication code matches its data. The
// entry's stored bytes are a salt, two bytes that check the password, the
// encrypted data and the first ten bytes of an HMAC-SHA1 of that encrypted
// data, keyed from the password (PBKDF2-HMAC-SHA1, 1000 rounds: the AES key,
// the HMAC key, the check). libzip 1.7 checks the code too, but reports a
// mismatch as the same CRC error that every good AE-2 entry ends with (it
// compares the data with the CRC field that AE-2 leaves 0), so a tampered
// package could not be told from a good one by what libzip says.
bool aesAuthentic(zip_t *archive, zip_uint64_t index, const zip_stat_t &st, const QByteArray &password) {
  qsizetype keyLength = 0;
  switch (st.encryption_method) {
  case ZIP_EM_AES_128:
    keyLength = 16;
    break;
  case ZIP_EM_AES_192:
    keyLength = 24;
    break;
  case ZIP_EM_AES_256:
    keyLength = 32;
    break;
  default:
    return false;
  }
  const qsizetype saltLength = keyLength / 2;
  constexpr qsizetype kCheckLength = 2;
  constexpr qsizetype kCodeLength = 10;
  const auto overhead = zip_uint64_t(saltLength + kCheckLength + kCodeLength);
  if (!(st.valid & ZIP_STAT_COMP_SIZE) || st.comp_size < overhead) return false;
  // The stored bytes as they are: no decryption, no decompression, and no
  // CRC check, which only comes after the last byte, never asked for here.
  Entry raw(zip_fopen_index(archive, index, ZIP_FL_ENCRYPTED));
  if (!raw) return false;
  QByteArray head(saltLength + kCheckLength, Qt::Uninitialized);
  if (!readExactly(raw.get(), head.data(), zip_uint64_t(head.size()))) return false;
  const QByteArray keys = QPasswordDigestor::deriveKeyPbkdf2(
      QCryptographicHash::Sha1, password, head.left(saltLength), 1000, quint64(2 * keyLength + kCheckLength));
  if (keys.size() != 2 * keyLength + kCheckLength || keys.right(kCheckLength) != head.mid(saltLength))
    return false;
  QMessageAuthenticationCode mac(QCryptographicHash::Sha1, keys.mid(keyLength, keyLength));
  char buffer[64 * 1024];
  for (zip_uint64_t left = st.comp_size - overhead; left > 0;) {
    const zip_uint64_t piece = std::min<zip_uint64_t>(left, sizeof buffer);
    if (!readExactly(raw.get(), buffer, piece)) return false;
    mac.addData(buffer, qsizetype(piece));
    left -= piece;
  }
  char code[kCodeLength];
  if (!readExactly(raw.get(), code, kCodeLength)) return false;
  return mac.result().left(kCodeLength) == QByteArray::fromRawData(code, kCodeLength);
}

// Writes one entry to `target`, at most its declared size; false (and no
// file) when it cannot be read whole, or its CRC or authentication code does
// not match.
bool unpack(zip_t *archive, zip_uint64_t index, const zip_stat_t &st, const QByteArray &password,
            const QString &target) {
  if (!methodsSupported(st)) return false;
  if (isAes(st) && !aesAuthentic(archive, index, st, password)) return false;
  Entry entry(zip_fopen_index_encrypted(archive, index, 0, password.constData()));
  if (!entry) return false;
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  char buffer[64 * 1024];
  zip_uint64_t total = 0;
  bool whole = false;
  for (;;) {
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n == 0) {
      whole = total == st.size;
      break;
    }
    if (n < 0) {
      // libzip before 1.9 checks the CRC of AES entries written in the AE-2
      // form (CRC field 0; the authentication code protects the data instead)
      // and reports a mismatch once every byte has been given. With the code
      // checked above, that report is the end of a good entry, but only where
      // the archive stores no CRC: a CRC that is there must match. (libzip
      // keeps the AES extra field, and with it the AE-1/AE-2 version, to
      // itself; the CRC field is what tells.)
      const int code = zip_error_code_zip(zip_file_get_error(entry.get()));
      whole = code == ZIP_ER_CRC && isAes(st) && (st.valid & ZIP_STAT_CRC) && st.crc == 0 && total == st.size;
      break;
    }
    total += zip_uint64_t(n);
    // A header that understates the size must not let more through.
    if (total > st.size || out.write(buffer, n) != n) break;
  }
  out.close();
  if (!whole) out.remove();
  return whole;
}

struct Extraction {
  bool failed = false;
  QList<SkippedEntry> skipped;
};

// Unpacks the entry named `wanted` (compared without case) of `package` as
// `target`; every other entry stays in the archive. Entries that would be
// dangerous to unpack are named, whether wanted or not.
Extraction extractDatabase(const QString &package, const QString &wanted, const QByteArray &password,
                           const QString &target) {
  Extraction result;
  int errorCode = 0;
  Archive archive(zip_open(QFile::encodeName(package).constData(), ZIP_RDONLY, &errorCode));
  if (!archive) {
    result.failed = true;
    return result;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  QStringList links;
  for (zip_int64_t i = 0; i < count; ++i)
    if (isLink(archive.get(), zip_uint64_t(i))) links << entryName(archive.get(), zip_uint64_t(i));

  bool found = false;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = zip_uint64_t(i);
    const QString name = entryName(archive.get(), index);
    zip_stat_t st;
    zip_stat_init(&st);
    const bool statted = zip_stat_index(archive.get(), index, 0, &st) == 0;
    QString reason;
    if (escapes(name))
      reason = QStringLiteral("بيرون از پوشه");
    else if (links.contains(name))
      reason = QStringLiteral("پيوند");
    else if (std::any_of(links.cbegin(), links.cend(),
                         [&name](const QString &link) { return name.startsWith(link + QLatin1Char('/')); }))
      reason = QStringLiteral("از راه پيوند");
    else if (!statted || tooLarge(st))
      reason = QStringLiteral("بيش از اندازه");
    const bool isWanted = !found && name.compare(wanted, Qt::CaseInsensitive) == 0;
    if (!reason.isEmpty()) {
      result.skipped.append({quotedInput(name), reason});
      continue;
    }
    if (!isWanted) continue;
    found = true;
    if (!unpack(archive.get(), index, st, password, target)) result.failed = true;
  }
  if (!found) result.failed = true;
  return result;
}

struct SqliteCloser {
  void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// A value as Qt's SQLite driver gives it, so that a package reads the same
// as it did through the driver.
QVariant columnValue(sqlite3_stmt *statement, int i) {
  switch (sqlite3_column_type(statement, i)) {
  case SQLITE_INTEGER:
    return qlonglong(sqlite3_column_int64(statement, i));
  case SQLITE_FLOAT:
    return sqlite3_column_double(statement, i);
  case SQLITE_BLOB: {
    const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, i));
    return QByteArray(data, sqlite3_column_bytes(statement, i));
  }
  case SQLITE_TEXT: {
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, i));
    return QString(text, sqlite3_column_bytes16(statement, i) / qsizetype(sizeof(QChar)));
  }
  default:
    return QVariant();
  }
}

// The first row of an SQLite package's XY. A package is a file from anywhere:
// its XY must be a plain table (a view may recurse, sort or join without end
// and fill the memory or the disk with its temporary rows), no value and no
// row may be larger than the whole database entry may be, and SQLite's work
// on it stops at the time the program gives a package.
QVariantList firstSqliteRow(const QString &file) {
  sqlite3 *opened = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, SqliteCloser> db(opened);
  const auto failure = [&db] { return Error(QString::fromUtf8(sqlite3_errmsg(db.get()))); };
  if (rc != SQLITE_OK) {
    if (!db) throw Error(QString::fromUtf8(sqlite3_errstr(rc)));
    throw failure();
  }
  sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, int(kMaxEntrySize));
  // Functions in a package's schema (generated columns) run only when SQLite
  // knows them harmless.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  QDeadlineTimer deadline(kReadLimitMs);
  sqlite3_progress_handler(
      db.get(), 1000, [](void *timer) { return static_cast<QDeadlineTimer *>(timer)->hasExpired() ? 1 : 0; },
      &deadline);
  const auto prepare = [&](const char *sql) {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) != SQLITE_OK) throw failure();
    return Statement(statement);
  };
  const auto step = [&](sqlite3_stmt *statement) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_INTERRUPT) throw Error(packagetexts::kExtractFailed);
    if (result == SQLITE_TOOBIG) throw Error(kRowTooLarge);
    if (result != SQLITE_ROW && result != SQLITE_DONE) throw failure();
    return result == SQLITE_ROW;
  };

  // Names in SQLite are matched without regard to ASCII case, as the query
  // below finds its table.
  const Statement kind = prepare("select type, sql from sqlite_master where name = 'XY' collate nocase");
  if (step(kind.get())) {
    const auto *sql = reinterpret_cast<const char *>(sqlite3_column_text(kind.get(), 1));
    const bool virtualTable =
        sql && QByteArray(sql).simplified().toUpper().startsWith("CREATE VIRTUAL TABLE");
    if (qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(kind.get(), 0)), "table") != 0 ||
        virtualTable)
      throw Error(kNotATable);
  }
  const Statement rows = prepare("select * from XY");
  if (!step(rows.get())) throw Error(packagetexts::kNoTemplate);
  QVariantList row;
  qint64 total = 0;
  for (int i = 0; i < sqlite3_column_count(rows.get()); ++i) {
    row << columnValue(rows.get(), i);
    total += sqlite3_column_bytes(rows.get(), i);
    if (total > kMaxEntrySize) throw Error(kRowTooLarge);
  }
  // A text that could not be converted for want of memory reads as empty:
  // it must not install as such.
  if (sqlite3_errcode(db.get()) == SQLITE_NOMEM) throw failure();
  return row;
}

// The first row of the package database's XY, Access or SQLite.
QVariantList firstRow(const QString &file) {
  if (Database::fileKind(file) == Database::FileKind::SQLite) return firstSqliteRow(file);
  AccessReader reader(file);
  auto table = reader.table(QStringLiteral("XY"));
  if (!table->next()) throw Error(packagetexts::kNoTemplate);
  return table->row();
}

void report(const InstallObserver &observer, int percent, const QString &status) {
  if (observer.progress) observer.progress(percent, status);
}

} // namespace

QList<QPair<int, QString>> packagePositions() {
  QList<QPair<int, QString>> list;
  for (const Position &p : kPositions)
    list.append({p.index, QString::fromLatin1(p.column)});
  return list;
}

QString skippedStatus(const QList<SkippedEntry> &skipped) {
  QStringList parts;
  for (const SkippedEntry &s : skipped)
    parts << QStringLiteral("%1 (%2)").arg(s.name, s.reason);
  return QStringLiteral("نوشته نشد: ") + parts.join(QStringLiteral("، "));
}

PackageRead readPackage(const QString &packagePath, const QString &password,
                        const std::function<void(const PackageRead &)> &extracted) {
  PackageRead read;
  // libzip opens it by its name: what stands there is looked at first.
  platform::checkFileOfKind(platform::ReadKind::Package, packagePath);
  // A folder of our own, removed on every way out: an earlier interrupted
  // installation can never hand its database to this one, and nothing lands
  // beside the package, whose folder may be shared or read-only.
  QTemporaryDir work;
  if (!work.isValid()) throw Error(work.errorString());
  const QString wanted = QFileInfo(packagePath).completeBaseName() + QStringLiteral(".mdb");
  const QString database = work.filePath(QStringLiteral("package.mdb"));

  const Extraction extraction = extractDatabase(packagePath, wanted, password.toUtf8(), database);
  read.skipped = extraction.skipped;
  read.extractionFailed = extraction.failed;
  if (extracted) extracted(read);
  try {
    if (!QFileInfo::exists(database)) throw Error(packagetexts::kNoDatabase.arg(wanted));
    read.row = firstRow(database);
  } catch (const Error &e) {
    // The user knows the package, not our temporary folder.
    read.error = QString(e.message()).replace(database, wanted);
  }
  return read;
}

void writePackageRead(const PackageRead &read, const QString &file) {
  if (QFileInfo::exists(file)) throw Error(filetexts::alreadyExists(file));
  static int counter = 0;
  const QString name = QStringLiteral("tarvand-package-read-%1").arg(++counter);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    QString failure;
    auto run = [&](const QString &sql, const QVariantList &binds = {}) {
      if (!failure.isEmpty()) return;
      QSqlQuery q(db);
      if (!q.prepare(sql)) {
        failure = q.lastError().text();
        return;
      }
      for (qsizetype i = 0; i < binds.size(); ++i)
        q.bindValue(int(i), binds.at(i));
      if (!q.exec()) failure = q.lastError().text();
    };
    if (!db.open()) failure = db.lastError().text();
    run(QStringLiteral("CREATE TABLE outcome (extraction_failed int, error ntext)"));
    run(QStringLiteral("CREATE TABLE skipped (name ntext, reason ntext)"));
    run(QStringLiteral("CREATE TABLE row_values (position int, value)"));
    run(QStringLiteral("INSERT INTO outcome VALUES (?, ?)"),
        {int(read.extractionFailed), read.error.isNull() ? QVariant(QString()) : QVariant(read.error)});
    for (const SkippedEntry &s : read.skipped)
      run(QStringLiteral("INSERT INTO skipped VALUES (?, ?)"), {s.name, s.reason});
    for (qsizetype i = 0; i < read.row.size(); ++i)
      run(QStringLiteral("INSERT INTO row_values VALUES (?, ?)"), {int(i), read.row.at(i)});
    db.close();
    if (!failure.isEmpty()) {
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      throw Error(failure);
    }
  }
  QSqlDatabase::removeDatabase(name);
}

PackageRead loadPackageRead(const QString &file) {
  PackageRead read;
  Database db;
  db.open(file, Database::Mode::ReadOnly);
  {
    QSqlQuery outcome = db.query(QStringLiteral("select extraction_failed, error from outcome"));
    if (!outcome.next()) throw Error(packagetexts::kReaderAnswerCut.arg(file));
    read.extractionFailed = outcome.value(0).toInt() != 0;
    read.error = outcome.value(1).toString();
    QSqlQuery skipped = db.query(QStringLiteral("select name, reason from skipped order by rowid"));
    while (skipped.next())
      read.skipped.append({skipped.value(0).toString(), skipped.value(1).toString()});
    QSqlQuery values = db.query(QStringLiteral("select position, value from row_values order by position"));
    while (values.next()) {
      if (values.value(0).toInt() != read.row.size()) throw Error(packagetexts::kReaderAnswerCut.arg(file));
      read.row << values.value(1);
    }
  }
  db.close();
  return read;
}

namespace {

// The reading half done by the child reader, which writes its PackageRead
// into a private folder of ours; the password goes over its standard input,
// never on a command line that others can list.
PackageRead readPackageInChild(const QString &packagePath, const QString &password) {
  QTemporaryDir work;
  if (!work.isValid()) throw Error(work.errorString());
  const QString file = work.filePath(QStringLiteral("package-read.db"));
  runChildReader({QStringLiteral("read-package"), QStringLiteral("--password-stdin"),
                  QFileInfo(packagePath).absoluteFilePath(), file},
                 password.toUtf8(), work.path(), kReadLimitMs, packagetexts::kExtractFailed);
  try {
    return loadPackageRead(file);
  } catch (const Error &) {
    throw Error(packagetexts::kExtractFailed);
  }
}

} // namespace

PackageInstall installPackage(Dataset &xy, const QString &packagePath, const QString &password,
                              const InstallObserver &observer) {
  PackageInstall result;
  // A FIFO, a device or a file far beyond any package is refused before
  // anything reads it, here or in the child reader.
  platform::checkFileOfKind(platform::ReadKind::Package, packagePath);
  report(observer, 10, packagetexts::kRecognised);

  const auto reportExtraction = [&observer](const PackageRead &r) {
    QString status = r.extractionFailed ? packagetexts::kExtractFailed : packagetexts::kExtracted;
    if (!r.skipped.isEmpty()) status += QLatin1Char('\n') + skippedStatus(r.skipped);
    report(observer, 37, status);
  };
  PackageRead read;
  if (childReader().isEmpty()) {
    read = readPackage(packagePath, password, reportExtraction);
  } else {
    try {
      read = readPackageInChild(packagePath, password);
    } catch (const Error &) {
      // Whatever stopped the child, the package could not be unpacked.
      report(observer, 37, packagetexts::kExtractFailed);
      throw;
    }
    reportExtraction(read);
  }
  result.skipped = read.skipped;
  result.extractionFailed = read.extractionFailed;

  if (!read.error.isEmpty()) throw Error(read.error);
  const QVariantList &row = read.row;
  if (row.size() < kColumnsNeeded)
    throw Error(packagetexts::kTooFewColumns.arg(row.size()).arg(kColumnsNeeded));

  result.templateName = row.at(kNameIndex).toString();
  // Two programs installing the same package at once: the look-up and the
  // insert are one step under the templates' write lock, so the second waits
  // for the first and then finds its row instead of adding a second one.
  Database &db = xy.database();
  Transaction transaction(db);
  if (db.engine() == Database::Engine::PostgreSQL)
    db.exec(QStringLiteral("LOCK TABLE XY IN SHARE ROW EXCLUSIVE MODE"));
  else
    db.exec(QStringLiteral("DELETE FROM XY WHERE 0 = 1")); // takes SQLite's write lock, changes nothing
  if (TemplateRow::fetch(xy, result.templateName)) return result;

  QHash<QString, QVariant> values;
  for (const Position &p : kPositions) {
    const QVariant v = row.at(p.index);
    if (v.isNull()) continue;
    const QString column = QString::fromLatin1(p.column);
    values.insert(column,
                  column == QLatin1String("Image") ? QVariant(v.toByteArray()) : QVariant(v.toString()));
    if (p.index == kNameIndex && observer.name) observer.name(result.templateName);
  }
  insertFromPackage(xy, values);
  transaction.commit();
  result.installed = true;
  report(observer, 63, packagetexts::kReadingData);
  report(observer, 100, packagetexts::kSavedStatus);
  return result;
}

} // namespace tarvand::templates
