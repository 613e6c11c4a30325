#include "data/database.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "data/table_catalog.h"
#include "platform/app_paths.h"
#include "platform/file_texts.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace tarvand {

namespace {

const QString kNotConnected = QStringLiteral("برنامه به بانک اطلاعاتي وصل نيست.");

// The engine's own text is for whoever looks into the failure; the clerk
// reads first what it means for the work: nothing of it was written.
Error engineError(const QString &firstLine, const QString &engineText) {
  return Error(engineText.isEmpty() ? firstLine : firstLine + u'\n' + engineText);
}

const QString kNotConnecting = QStringLiteral("اتصال به بانک اطلاعاتي برقرار نشد.");
const QString kNotDone = QStringLiteral("بانک اطلاعاتي اين کار را انجام نداد؛ چيزي از آن ثبت نشد.");

QAtomicInt gConnectionCounter;

QSqlDatabase handle(const QString &name) {
  return QSqlDatabase::database(name, false);
}

// The connection under `name` with `driver`, made anew when it was made for
// the other engine.
QSqlDatabase connection(const QString &name, const QString &driver) {
  if (QSqlDatabase::contains(name)) {
    if (handle(name).driverName() == driver) return handle(name);
    QSqlDatabase::removeDatabase(name);
  }
  return QSqlDatabase::addDatabase(driver, name);
}

// The schema's spelling of a name the server gave back folded to lower case;
// the name itself when the schema does not know it.
QString schemaSpelling(const catalog::Table *table, const QString &name) {
  if (table) {
    if (const catalog::Column *c = table->column(name)) return c->name;
  }
  return name;
}

const QString kHiddenRowId = QStringLiteral("rowid");

} // namespace

Database::Database(QObject *parent)
    : QObject(parent),
      mConnectionName(QStringLiteral("tarvand-db-%1").arg(gConnectionCounter.fetchAndAddRelaxed(1) + 1)) {
  // Every write of ours says so first; on a server that is all there is to
  // tell a write by (a file's statements also say it themselves, in query()).
  connect(this, &Database::aboutToModify, this, [this] { ++mOwnWrites; });
}

Database::~Database() {
  close();
  QSqlDatabase::removeDatabase(mConnectionName);
}

Database::FileKind Database::fileKind(const QString &path) {
  QFile file(path);
  if (!QFileInfo(path).isFile()) return FileKind::Missing;
  if (!file.open(QIODevice::ReadOnly)) return FileKind::Other;
  const QByteArray head = file.read(32);
  if (head.startsWith(QByteArray("SQLite format 3\0", 16))) return FileKind::SQLite;
  // A Jet 3/4 (and ACE) file: a four-byte page header, then its format name.
  if (head.size() >= 19 && head.mid(4, 15) == "Standard Jet DB") return FileKind::Jet;
  if (head.size() >= 19 && head.mid(4, 15) == "Standard ACE DB") return FileKind::Jet;
  return FileKind::Other;
}

bool Database::isServerAddress(const QString &location) {
  return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
         location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString Database::displayLocation(const QString &location) {
  if (!isServerAddress(location)) return location;
  // Cut by hand rather than through QUrl, which gives back an address it
  // cannot parse (a password with a blank or an unencoded '@') as it was,
  // password and all. The user information ends at the last '@'; everything
  // after its first ':' is the password. The rest stays as typed.
  const qsizetype start = location.indexOf(QLatin1String("://")) + 3;
  const qsizetype at = location.lastIndexOf(u'@');
  if (at < start) return location;
  const qsizetype colon = location.indexOf(u':', start);
  if (colon < 0 || colon > at) return location;
  return location.left(colon) + location.mid(at);
}

void Database::openServer(const QString &address, Mode mode) {
  const QUrl url(address);
  const QString name = url.path().mid(1);
  if (!url.isValid() || name.isEmpty() || name.contains(u'/'))
    throw Error(QStringLiteral("«%1» نشاني سرور بانک اطلاعاتي نيست؛ نشاني به اين شکل است:\n"
                               "postgresql://user@host:port/name")
                    .arg(displayLocation(address)));
  QSqlDatabase db = connection(mConnectionName, QStringLiteral("QPSQL"));
  db.setDatabaseName(name);
  db.setHostName(url.host());
  db.setPort(url.port(-1));
  db.setUserName(url.userName(QUrl::FullyDecoded));
  // Without a password libpq reads PGPASSWORD or ~/.pgpass itself.
  db.setPassword(url.password(QUrl::FullyDecoded));
  QStringList options{QStringLiteral("connect_timeout=5")};
  if (mode == Mode::ReadOnly) options << QStringLiteral("options='-c default_transaction_read_only=on'");
  db.setConnectOptions(options.join(u';'));
  // Sums come back as numeric: as text they keep every digit of a 64-bit total.
  db.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!db.open()) {
    const QString text = db.lastError().text();
    db.close();
    throw engineError(kNotConnecting, text);
  }
  mEngine = Engine::PostgreSQL;
  mMode = mode;
  mPath = address;
}

void Database::open(const QString &path, Mode mode) {
  close();
  if (isServerAddress(path)) {
    openServer(path, mode);
    return;
  }
  switch (fileKind(path)) {
  case FileKind::Missing:
    throw Error(filetexts::notFound(path));
  case FileKind::Jet:
    throw Error(QStringLiteral("فايل %1 بانک اطلاعاتي Access است و اول بايد وارد برنامه شود.")
                    .arg(paths::quoted(path)));
  case FileKind::Other:
    throw Error(QStringLiteral("فايل %1 بانک اطلاعاتي نيست.").arg(paths::quoted(path)));
  case FileKind::SQLite:
    break;
  }
  openFile(path, mode);
}

void Database::openFile(const QString &path, Mode mode) {
  QSqlDatabase db = connection(mConnectionName, QStringLiteral("QSQLITE"));
  db.setDatabaseName(path);
  // Another program writing to the same file holds its lock for milliseconds;
  // a busy machine can stretch that, so we wait long before giving up.
  const QString timeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(mBusyTimeout);
  db.setConnectOptions(mode == Mode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;") + timeout : timeout);
  if (!db.open()) throw engineError(kNotConnecting, db.lastError().text());
  mEngine = Engine::SQLite;
  mMode = mode;
  mPath = path;
  mFileIdentity = platform::fileIdentity(path);
  // Lists compare marks taken before with marks taken after: a connection
  // anew starts SQLite's data_version again.
  ++mOwnWrites;
  // A header alone does not make a database: reading the catalog does.
  try {
    query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // Searches find a Latin name as it is written, as LIKE does on the
    // server: SQLite would otherwise take "ali" for "Ali".
    query(QStringLiteral("PRAGMA case_sensitive_like = ON"));
  } catch (const Error &) {
    close();
    throw;
  }
  if (mode == Mode::ReadOnly) return;
  // A file that another tool left in WAL mode is put back to the rollback
  // journal, which works on a network share; while another program has it
  // open the switch is refused, and the file is used as it is.
  try {
    QSqlQuery mode = query(QStringLiteral("PRAGMA journal_mode"));
    const bool wal =
        mode.next() && mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    mode = QSqlQuery();
    if (wal) query(QStringLiteral("PRAGMA journal_mode = DELETE"));
  } catch (const Error &) {
  }
}

void Database::setBusyTimeout(int milliseconds) {
  mBusyTimeout = milliseconds;
  if (mEngine == Engine::SQLite && isOpen())
    query(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

Database::ChangeStamp Database::changeStamp() {
  ChangeStamp stamp;
  stamp.own = mOwnWrites;
  if (mEngine == Engine::SQLite && isOpen()) {
    QSqlQuery q = query(QStringLiteral("PRAGMA data_version"));
    if (q.next()) stamp.others = q.value(0).toLongLong();
  }
  return stamp;
}

void Database::checkSameFile() {
  if (mEngine != Engine::SQLite || mPath.isEmpty() || !isOpen()) return;
  if (platform::fileIdentity(mPath) != mFileIdentity) followReplacedFile();
}

void Database::followReplacedFile() {
  // No file there, or not one of ours (yet: a copy still being written): the
  // open one stays for reading, and writes wait for the file to be back.
  if (fileKind(mPath) != FileKind::SQLite) throw Error(texts::kDatabaseGone);
  const QString path = mPath;
  const Mode mode = mMode;
  close();
  try {
    openFile(path, mode);
  } catch (const Error &) {
    throw Error(texts::kDatabaseGone);
  }
  emit reopened();
  throw Error(texts::kDatabaseReplaced);
}

bool Database::writesFile(const QSqlQuery &query) const {
  if (mEngine != Engine::SQLite || !query.result()) return false;
  const QVariant handle = query.result()->handle();
  // A statement the driver does not show is taken for a write.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return true;
  sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
  return statement && !sqlite3_stmt_readonly(statement);
}

void Database::close() {
  if (!QSqlDatabase::contains(mConnectionName)) return;
  emit aboutToClose();
  QSqlDatabase db = handle(mConnectionName);
  if (db.isOpen()) {
    if (mTransactionDepth > 0) db.rollback();
    db.close();
  }
  mTransactionDepth = 0;
  mPath.clear();
  mFileIdentity.reset();
}

bool Database::isOpen() const {
  return QSqlDatabase::contains(mConnectionName) && handle(mConnectionName).isOpen();
}

void Database::check(bool ok, const QSqlQuery &query) const {
  if (ok) return;
  if (mEngine == Engine::PostgreSQL) mCheckConnection = true;
  fail(query.lastError().text(), query.lastError().nativeErrorCode());
}

void Database::fail(const QString &driverText, const QString &nativeCode) const {
  if (mEngine == Engine::SQLite) {
    bool number = false;
    const int primary = nativeCode.toInt(&number) & 0xff;
    if (number && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) throw Error(texts::kDatabaseBusy);
  }
  throw engineError(kNotDone, driverText);
}

void Database::reconnectIfLost() {
  if (mEngine != Engine::PostgreSQL || !mCheckConnection || mTransactionDepth > 0 || mPath.isEmpty()) return;
  QSqlDatabase db = handle(mConnectionName);
  if (db.isOpen()) {
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1"))) {
      mCheckConnection = false;
      return;
    }
    db.close();
  }
  if (!db.open()) throw engineError(kNotConnecting, db.lastError().text());
  mCheckConnection = false;
}

QSqlQuery Database::query(const QString &sql, const QVariantList &binds, bool forwardOnly) {
  reconnectIfLost();
  if (!isOpen()) throw Error(kNotConnected);
  QSqlQuery q(handle(mConnectionName));
  if (mEngine == Engine::PostgreSQL) {
    // A forward-only query would hold the server's connection in single-row
    // mode until it is read to its end, and the datasets read theirs lazily
    // between other queries: the whole answer is taken at once instead. A
    // statement without values is sent as it is, since the server prepares
    // no DDL.
    q.setForwardOnly(false);
    if (binds.isEmpty()) {
      check(q.exec(sql), q);
      return q;
    }
  } else {
    q.setForwardOnly(forwardOnly);
  }
  check(q.prepare(sql), q);
  const bool writes = writesFile(q);
  if (writes && mTransactionDepth == 0 && platform::fileIdentity(mPath) != mFileIdentity) {
    q = QSqlQuery(); // the statement goes before its connection does
    followReplacedFile();
  }
  for (const QVariant &v : binds)
    q.addBindValue(v);
  check(q.exec(), q);
  if (writes) ++mOwnWrites;
  return q;
}

void Database::exec(const QString &sql, const QVariantList &binds) {
  emit aboutToModify();
  QSqlQuery q = query(sql, binds);
  q.finish();
}

void Database::execAll(const QStringList &statements) {
  Transaction t(*this);
  for (const QString &s : statements)
    exec(s);
  t.commit();
}

QVariant Database::lastInsertId(const QSqlQuery &query) const {
  return query.lastInsertId();
}

qint64 Database::insertRow(const QString &sql, const QVariantList &binds) {
  emit aboutToModify();
  if (mEngine == Engine::PostgreSQL) {
    QSqlQuery q = query(sql + QStringLiteral(" RETURNING rowid"), binds);
    if (!q.next()) throw Error(QStringLiteral("رکورد تازه ثبت نشد."));
    return q.value(0).toLongLong();
  }
  QSqlQuery q = query(sql, binds);
  const qint64 id = q.lastInsertId().toLongLong();
  q.finish();
  return id;
}

void Database::beginTransaction() {
  reconnectIfLost();
  if (!isOpen()) throw Error(kNotConnected);
  if (mTransactionDepth++ > 0) return;
  emit aboutToModify();
  QSqlDatabase db = handle(mConnectionName);
  if (mEngine == Engine::SQLite) {
    // The write lock from the start: a transaction that read first would be
    // refused at once, not after a wait, when another program wrote meanwhile.
    try {
      checkSameFile();
    } catch (const Error &) {
      mTransactionDepth = 0;
      throw;
    }
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
      mTransactionDepth = 0;
      fail(begin.lastError().text(), begin.lastError().nativeErrorCode());
    }
    return;
  }
  if (!db.transaction()) {
    mTransactionDepth = 0;
    if (mEngine == Engine::PostgreSQL) mCheckConnection = true;
    throw engineError(kNotDone, db.lastError().text());
  }
}

void Database::commit() {
  if (mTransactionDepth <= 0) throw Error(QStringLiteral("تراکنشي باز نيست."));
  if (--mTransactionDepth > 0) return;
  QSqlDatabase db = handle(mConnectionName);
  if (mEngine == Engine::SQLite) {
    // What was written must not go into a file that was replaced meanwhile.
    if (platform::fileIdentity(mPath) != mFileIdentity) {
      db.rollback();
      followReplacedFile();
    }
    QSqlQuery commit(db);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
      const QSqlError error = commit.lastError();
      commit = QSqlQuery();
      db.rollback();
      fail(error.text(), error.nativeErrorCode());
    }
    return;
  }
  if (!db.commit()) {
    const QString text = db.lastError().text();
    db.rollback();
    if (mEngine == Engine::PostgreSQL) mCheckConnection = true;
    throw engineError(kNotDone, text);
  }
}

void Database::rollback() noexcept {
  if (mTransactionDepth <= 0) return;
  // An inner scope that fails takes the whole transaction with it; the outer
  // scope's commit then reports that nothing was committed.
  mTransactionDepth = 0;
  handle(mConnectionName).rollback();
}

QStringList Database::tables() {
  if (mEngine == Engine::PostgreSQL) {
    QSqlQuery q = query(
        QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relkind IN ('r', 'p') AND c.relnamespace = "
                       "current_schema()::regnamespace"));
    QStringList names;
    while (q.next()) {
      const catalog::Table *known = catalog::table(q.value(0).toString());
      names << (known ? known->name : q.value(0).toString());
    }
    // In the order SQLite's catalog gives them: by code point.
    std::sort(names.begin(), names.end());
    return names;
  }
  QSqlQuery q = query(
      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                     "ESCAPE '\\' ORDER BY name"));
  QStringList names;
  while (q.next())
    names << q.value(0).toString();
  return names;
}

bool Database::hasTable(const QString &name) {
  const QStringList names = tables();
  return std::any_of(names.begin(), names.end(),
                     [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

QStringList Database::indexes() {
  QSqlQuery q =
      mEngine == Engine::PostgreSQL
          ? query(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                 "ORDER BY indexname"))
          : query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
  QStringList names;
  while (q.next())
    names << q.value(0).toString();
  return names;
}

QList<Database::ColumnInfo> Database::serverColumnInfo(const QString &table) {
  // The type we declared is kept as the column's comment; the server's own
  // name of the type stands in for a column made by someone else.
  QSqlQuery q = query(
      QStringLiteral("SELECT a.attname, COALESCE(col_description(a.attrelid, a.attnum), "
                     "format_type(a.atttypid, a.atttypmod)) FROM pg_attribute a JOIN pg_class c ON c.oid = "
                     "a.attrelid WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace AND "
                     "c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> ? "
                     "ORDER BY a.attnum"),
      {table.toLower(), kHiddenRowId});
  const catalog::Table *known = catalog::table(table);
  QList<ColumnInfo> result;
  while (q.next())
    result.append({schemaSpelling(known, q.value(0).toString()), q.value(1).toString()});
  return result;
}

QList<Database::ColumnInfo> Database::columnInfo(const QString &table) {
  if (mEngine == Engine::PostgreSQL) return serverColumnInfo(table);
  // table_info takes its argument as a bound value, so any name is safe here.
  QSqlQuery q = query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
  QList<ColumnInfo> result;
  while (q.next())
    result.append({q.value(0).toString(), q.value(1).toString()});
  return result;
}

QStringList Database::columns(const QString &table) {
  QStringList names;
  for (const ColumnInfo &c : columnInfo(table))
    names << c.name;
  return names;
}

QString Database::rowIdentityColumn() {
  return QStringLiteral("tv_rowid");
}

QString Database::quoteName(const QString &name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString Database::textLiteral(const QString &text) {
  QString quoted = text;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString Database::quote(const QString &name) const {
  return quoteName(mEngine == Engine::PostgreSQL ? name.toLower() : name);
}

QString Database::engineType(Engine engine, const QString &declared) {
  if (engine == Engine::SQLite) return declared;
  const QString type = declared.trimmed().toLower();
  // Byte order, as SQLite compares texts, so that sorts agree on both engines
  // whatever the server's locale.
  if (type.startsWith(QLatin1String("nvarchar")) || type.startsWith(QLatin1String("varchar")) ||
      type == QLatin1String("text"))
    return QStringLiteral("text COLLATE \"C\"");
  if (type == QLatin1String("int") || type == QLatin1String("integer")) return QStringLiteral("integer");
  if (type == QLatin1String("image") || type == QLatin1String("blob")) return QStringLiteral("bytea");
  return declared;
}

std::optional<Database::IdentifiedSelect> Database::withRowIdentity(const QString &sql) {
  // Only the plain "select * from T [where ...] [order by ...]" that our
  // screens use for editable lists; joins, aggregates and column lists stay
  // read-only.
  static const QRegularExpression plain(
      QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)(\s+(where|order\s+by)\b.*|\s*)$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = plain.match(sql);
  if (!m.hasMatch()) return std::nullopt;
  static const QRegularExpression star(QStringLiteral(R"(^\s*select\s+\*)"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString rewritten = sql;
  const QRegularExpressionMatch s = star.match(rewritten);
  QString columnList = QStringLiteral("*");
  if (mEngine == Engine::PostgreSQL) {
    // The hidden rowid is left out of "*", and each column comes back under
    // the schema's spelling rather than folded.
    QStringList names;
    for (const ColumnInfo &c : serverColumnInfo(m.captured(1)))
      names << quote(c.name) + QStringLiteral(" AS ") + quoteName(c.name);
    if (names.isEmpty()) return std::nullopt;
    columnList = names.join(QStringLiteral(", "));
  }
  rewritten.replace(s.capturedStart(), s.capturedLength(),
                    QStringLiteral("SELECT %1, rowid AS %2").arg(columnList, rowIdentityColumn()));
  return IdentifiedSelect{m.captured(1), rewritten};
}

void Database::changeServerColumnTypes(const QString &table, const QList<ColumnInfo> &newTypes) {
  const QList<ColumnInfo> present = serverColumnInfo(table);
  if (present.isEmpty()) throw Error(QStringLiteral("جدول %1 در بانک اطلاعاتي نيست.").arg(table));
  Transaction t(*this);
  for (const ColumnInfo &change : newTypes) {
    const bool known = std::any_of(present.begin(), present.end(), [&](const ColumnInfo &c) {
      return c.name.compare(change.name, Qt::CaseInsensitive) == 0;
    });
    if (!known) throw Error(QStringLiteral("ستون %2 در جدول %1 بانک اطلاعاتي نيست.").arg(table, change.name));
    exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
             .arg(quote(table), quote(change.name), engineType(mEngine, change.type)));
    exec(QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
             .arg(quote(table), quote(change.name), textLiteral(change.type)));
  }
  t.commit();
}

void Database::changeColumnTypes(const QString &table, const QList<ColumnInfo> &newTypes) {
  if (mEngine == Engine::PostgreSQL) {
    changeServerColumnTypes(table, newTypes);
    return;
  }
  Transaction t(*this);
  QSqlQuery master =
      query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                           "COLLATE NOCASE"),
            {table});
  if (!master.next()) throw Error(QStringLiteral("جدول %1 در بانک اطلاعاتي نيست.").arg(table));
  const QString realName = master.value(0).toString();
  const bool autoIncrement =
      master.value(1).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
  master.finish();

  struct Col {
    QString name, type, dflt;
    bool notNull;
    int pk;
  };
  QList<Col> cols;
  QSqlQuery info = query(
      QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"), {realName});
  while (info.next())
    cols.append({info.value(0).toString(), info.value(1).toString(), info.value(3).toString(),
                 info.value(2).toInt() != 0, info.value(4).toInt()});
  info.finish();
  for (const ColumnInfo &change : newTypes) {
    auto it = std::find_if(cols.begin(), cols.end(), [&](const Col &c) {
      return c.name.compare(change.name, Qt::CaseInsensitive) == 0;
    });
    if (it == cols.end())
      throw Error(QStringLiteral("ستون %2 در جدول %1 بانک اطلاعاتي نيست.").arg(realName, change.name));
    it->type = change.type;
  }

  QStringList defs, names, pkNames;
  for (const Col &c : cols)
    if (c.pk > 0) pkNames << quoteName(c.name);
  const bool rowidAlias = pkNames.size() == 1;
  for (const Col &c : cols) {
    QString def = quoteName(c.name) + QLatin1Char(' ') + c.type;
    if (c.notNull) def += QStringLiteral(" NOT NULL");
    if (rowidAlias && c.pk > 0)
      def += autoIncrement ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QStringLiteral(" PRIMARY KEY");
    if (!c.dflt.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.dflt;
    defs << def;
    names << quoteName(c.name);
  }
  if (pkNames.size() > 1) defs << QStringLiteral("PRIMARY KEY(%1)").arg(pkNames.join(QLatin1Char(',')));

  QStringList indexes;
  QSqlQuery idx =
      query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql "
                           "IS NOT NULL"),
            {realName});
  while (idx.next())
    indexes << idx.value(0).toString();
  idx.finish();

  // The running number must not start again below numbers already handed out.
  QVariant sequence;
  if (autoIncrement) {
    QSqlQuery seq = query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {realName});
    if (seq.next()) sequence = seq.value(0);
  }

  const QString temp = quoteName(realName + QStringLiteral("_tv_rebuild"));
  exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(temp, defs.join(QStringLiteral(", "))));
  exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
           .arg(temp, names.join(QStringLiteral(", ")), quoteName(realName)));
  exec(QStringLiteral("DROP TABLE %1").arg(quoteName(realName)));
  exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, quoteName(realName)));
  for (const QString &create : indexes)
    exec(create);
  if (sequence.isValid()) {
    exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {realName});
    exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {realName, sequence});
  }
  t.commit();
}

Transaction::Transaction(Database &db) : mDb(db) {
  mDb.beginTransaction();
}

Transaction::~Transaction() {
  if (!mDone) mDb.rollback();
}

void Transaction::commit() {
  mDone = true;
  mDb.commit();
}

} // namespace tarvand
