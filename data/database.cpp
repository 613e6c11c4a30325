#include "data/database.h"

#include "core/error.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvand {

namespace {

QAtomicInt gConnectionCounter;

QSqlDatabase handle(const QString &name) {
  return QSqlDatabase::database(name, false);
}

} // namespace

Database::Database(QObject *parent)
    : QObject(parent),
      mConnectionName(QStringLiteral("tarvand-db-%1").arg(gConnectionCounter.fetchAndAddRelaxed(1) + 1)) {}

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

void Database::open(const QString &path, Mode mode) {
  close();
  switch (fileKind(path)) {
  case FileKind::Missing:
    throw Error(QStringLiteral("Could not find file '%1'.").arg(path));
  case FileKind::Jet:
    throw Error(QStringLiteral("'%1' is an Access (Jet) database and must be imported first.").arg(path));
  case FileKind::Other:
    throw Error(QStringLiteral("'%1' is not a database.").arg(path));
  case FileKind::SQLite:
    break;
  }
  QSqlDatabase db = QSqlDatabase::contains(mConnectionName)
                        ? handle(mConnectionName)
                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnectionName);
  db.setDatabaseName(path);
  db.setConnectOptions(mode == Mode::ReadOnly
                           ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                           : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
  if (!db.open()) throw Error(db.lastError().text());
  mPath = path;
  // A header alone does not make a database: reading the catalog does.
  try {
    query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  } catch (const Error &) {
    close();
    throw;
  }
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
}

bool Database::isOpen() const {
  return QSqlDatabase::contains(mConnectionName) && handle(mConnectionName).isOpen();
}

void Database::check(bool ok, const QSqlQuery &query) const {
  if (!ok) throw Error(query.lastError().text());
}

QSqlQuery Database::query(const QString &sql, const QVariantList &binds, bool forwardOnly) {
  if (!isOpen()) throw Error(QStringLiteral("The database is not connected."));
  QSqlQuery q(handle(mConnectionName));
  q.setForwardOnly(forwardOnly);
  check(q.prepare(sql), q);
  for (const QVariant &v : binds)
    q.addBindValue(v);
  check(q.exec(), q);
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

void Database::beginTransaction() {
  if (!isOpen()) throw Error(QStringLiteral("The database is not connected."));
  if (mTransactionDepth++ > 0) return;
  emit aboutToModify();
  QSqlDatabase db = handle(mConnectionName);
  if (!db.transaction()) {
    mTransactionDepth = 0;
    throw Error(db.lastError().text());
  }
}

void Database::commit() {
  if (mTransactionDepth <= 0) throw Error(QStringLiteral("No transaction is active."));
  if (--mTransactionDepth > 0) return;
  QSqlDatabase db = handle(mConnectionName);
  if (!db.commit()) {
    const QString text = db.lastError().text();
    db.rollback();
    throw Error(text);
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

QList<Database::ColumnInfo> Database::columnInfo(const QString &table) {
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

std::optional<Database::IdentifiedSelect> Database::withRowIdentity(const QString &sql) const {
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
  rewritten.replace(s.capturedStart(), s.capturedLength(),
                    QStringLiteral("SELECT *, rowid AS %1").arg(rowIdentityColumn()));
  return IdentifiedSelect{m.captured(1), rewritten};
}

void Database::changeColumnTypes(const QString &table, const QList<ColumnInfo> &newTypes) {
  Transaction t(*this);
  QSqlQuery master =
      query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                           "COLLATE NOCASE"),
            {table});
  if (!master.next()) throw Error(QStringLiteral("no such table: %1").arg(table));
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
    if (it == cols.end()) throw Error(QStringLiteral("no such column: %1.%2").arg(realName, change.name));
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
