#include "data/database_copy.h"

#include "core/error.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "data/document_counter.h"
#include "data/legacy_import.h"
#include "data/register_totals.h"
#include "data/schema.h"
#include "data/table_catalog.h"
#include "data/users.h"
#include "platform/file_texts.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <optional>

namespace tarvand {

namespace {

bool onServer(const Database &db) {
  return db.engine() == Database::Engine::PostgreSQL;
}

QString named(const Database &db, const QString &name) {
  return db.quote(name);
}

// The tables of the register, without the server's own: the shared document
// counter (a file keeps its counter in Config.ini, so the counter is carried
// only from server to server, see copyCounter) and the registers' kept
// totals (the destination's triggers keep its own as the rows go in).
QStringList registerTables(Database &db) {
  QStringList tables = db.tables();
  if (onServer(db))
    tables.removeIf([](const QString &t) {
      return t.compare(DocumentCounter::tableName(), Qt::CaseInsensitive) == 0 ||
             t.compare(register_totals::tableName(), Qt::CaseInsensitive) == 0;
    });
  return tables;
}

// The destination's counter never goes back below the source's, so no number
// the source handed out is handed out again.
void copyCounter(Database &src, Database &dest) {
  if (!onServer(src) || !onServer(dest) || !src.hasTable(DocumentCounter::tableName())) return;
  const qint64 next = DocumentCounter(src, nullptr).next();
  dest.exec(DocumentCounter::createTable());
  DocumentCounter(dest, nullptr).raiseTo(next);
}

qint64 countRows(Database &db, const QString &table) {
  QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(named(db, table)));
  return q.next() ? q.value(0).toLongLong() : 0;
}

QString findTable(const QStringList &tables, const QString &name) {
  for (const QString &t : tables)
    if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
  return QString();
}

// A table whose running number is a column of its own: on SQLite that column
// is the row id itself, so the row id is not copied beside it.
QStringList identityColumns(const QString &table) {
  QStringList names;
  if (const catalog::Table *t = catalog::table(table))
    for (const catalog::Column &c : t->columns)
      if (c.identity) names << c.name;
  return names;
}

// Tells a copy's progress every so many rows, and stops the copy when told to.
class RowProgress final {
public:
  RowProgress(const CopyProgress &progress, qint64 total) : mProgress(progress), mTotal(total) { tell(); }
  void step() {
    // About as often as a file copy tells its blocks: the screen paints and
    // takes the stop button between them.
    if (++mDone % 2000 == 0) tell();
  }
  void finish() {
    mDone = mTotal;
    tell();
  }

private:
  void tell() {
    if (mProgress && !mProgress(qMin(mDone, mTotal), mTotal)) throw Error(copyStoppedText());
  }
  const CopyProgress &mProgress;
  qint64 mTotal = 0;
  qint64 mDone = 0;
};

void copyTable(Database &source, Database &target, const QString &table, const QString &targetTable,
               RowProgress *progress = nullptr) {
  const QStringList targetColumns = target.columns(targetTable);
  QStringList columns;
  for (const Database::ColumnInfo &c : source.columnInfo(table)) {
    // A column an older file kept (the import keeps what it does not know)
    // is added, so that nothing of the source is left behind.
    if (findTable(targetColumns, c.name).isEmpty())
      target.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(named(target, targetTable), named(target, c.name),
                           Database::engineType(target.engine(), c.type)));
    columns << c.name;
  }
  // The row id is the running number of the registers and their order.
  const bool withRowId = identityColumns(table).isEmpty();
  QStringList selected, inserted, marks;
  if (withRowId) {
    selected << QStringLiteral("rowid");
    inserted << QStringLiteral("rowid");
    marks << QStringLiteral("?");
  }
  for (const QString &c : columns) {
    selected << named(source, c);
    inserted << named(target, c);
    marks << QStringLiteral("?");
  }
  QSqlQuery rows = source.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                    .arg(selected.join(QStringLiteral(", ")), named(source, table)));
  // One statement prepared once for every row: a register of a hundred
  // thousand cheques is copied in seconds.
  QSqlQuery insert(QSqlDatabase::database(target.connectionName(), false));
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(named(target, targetTable), inserted.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", ")));
  if (!insert.prepare(sql)) throw Error(insert.lastError().text());
  const int n = int(selected.size());
  while (rows.next()) {
    for (int i = 0; i < n; ++i)
      insert.bindValue(i, rows.value(i));
    if (!insert.exec()) throw Error(insert.lastError().text());
    if (progress) progress->step();
  }
  insert.finish();

  if (onServer(target)) {
    // The next number the server hands out follows the highest copied one.
    QStringList numbered = identityColumns(table);
    if (withRowId) numbered << QStringLiteral("rowid");
    for (const QString &c : numbered) {
      target.query(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, "
                                  "false) FROM %2")
                       .arg(named(target, c), named(target, targetTable)),
                   {targetTable.toLower(), c.toLower()});
    }
  }
}

// Each table of `sourceTables` with its namesake of `dest`. One that `dest`
// lacks is made there as the source file declares it when `make` is set (a
// register of a newer version restored into ours), else refused.
QStringList pairTables(Database &src, Database &dest, const QStringList &sourceTables, bool make) {
  users::addUserTablesLike(src, dest);
  const QStringList targetTables = registerTables(dest);
  QStringList paired;
  for (const QString &t : sourceTables) {
    QString target = findTable(targetTables, t);
    if (target.isEmpty() && make && !onServer(src) && !onServer(dest)) {
      QSqlQuery ddl =
          src.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {t});
      if (ddl.next()) {
        const QString statement = ddl.value(0).toString();
        ddl.finish();
        dest.exec(statement);
        target = t;
      }
    }
    if (target.isEmpty())
      throw Error(QStringLiteral("بانک اطلاعاتي مقصد جدول %1 را ندارد؛ چيزي کپي نشد.").arg(t));
    paired << target;
  }
  return paired;
}

// Copies the rows of `sourceTables` into `pairedTargets` inside the caller's
// transaction, counting both sides of each table.
QList<CopiedTable> copyTables(Database &src, Database &dest, const QStringList &sourceTables,
                              const QStringList &pairedTargets, RowProgress *progress) {
  QList<CopiedTable> copied;
  for (qsizetype i = 0; i < sourceTables.size(); ++i) {
    copyTable(src, dest, sourceTables.at(i), pairedTargets.at(i), progress);
    const qint64 read = countRows(src, sourceTables.at(i));
    const qint64 written = countRows(dest, pairedTargets.at(i));
    if (read != written)
      throw Error(QStringLiteral("از جدول %1، %2 رکورد خوانده شد اما %3 رکورد نوشته شد؛ چيزي کپي نشد.")
                      .arg(sourceTables.at(i))
                      .arg(read)
                      .arg(written));
    copied.append({sourceTables.at(i), written});
  }
  return copied;
}

} // namespace

QString copyStoppedText() {
  return QStringLiteral("کپي فايل متوقف شد؛ فايل قبلي دست نخورده باقي ماند.");
}

QList<CopiedTable> replaceAllRows(const QString &from, Database &dest, const CopyProgress &progress) {
  Database src;
  src.open(from, Database::Mode::ReadOnly);
  // The trail goes on across a restore, which it records: the register's
  // own stays (a server refuses to empty it), the backup's is not brought in.
  QStringList sourceTables = registerTables(src);
  sourceTables.removeIf(audit::isTrailTable);
  qint64 total = 0;
  for (const QString &t : sourceTables)
    total += countRows(src, t);
  RowProgress rows(progress, total);
  QStringList targetTables = registerTables(dest);
  targetTables.removeIf(audit::isTrailTable);
  const QStringList pairedTargets = pairTables(src, dest, sourceTables, true);
  const bool bulk = register_totals::beginBulkWrite(dest);
  for (const QString &t : targetTables)
    dest.exec(QStringLiteral("DELETE FROM %1").arg(named(dest, t)));
  QList<CopiedTable> copied = copyTables(src, dest, sourceTables, pairedTargets, &rows);
  if (bulk) register_totals::endBulkWrite(dest);
  rows.finish();
  return copied;
}

QList<CopiedTable> copyDatabase(const QString &from, const QString &to, bool replace) {
  // An Access file is read through the import, into a file of ours first.
  QTemporaryDir work;
  QString source = from;
  if (!Database::isServerAddress(from) && Database::fileKind(from) == Database::FileKind::Jet) {
    if (!work.isValid()) throw Error(filetexts::noTemporaryFolder());
    source = work.filePath(QStringLiteral("imported.db"));
    importAccessDatabase(from, source);
  }
  if (!Database::isServerAddress(from) && !Database::isServerAddress(to) &&
      QFileInfo(source).canonicalFilePath() == QFileInfo(to).canonicalFilePath())
    throw Error(QStringLiteral("مبدا و مقصد يک بانک اطلاعاتي اند؛ چيزي کپي نشد."));

  Database src;
  src.open(source, Database::Mode::ReadOnly);
  // A server's register is read in one snapshot: a copy taken while clerks
  // work holds every cheque together with the rows that go with it.
  std::optional<Transaction> snapshot;
  if (onServer(src)) {
    snapshot.emplace(src);
    src.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
  }
  if (!Database::isServerAddress(to) && !QFileInfo::exists(to)) {
    if (src.engine() == Database::Engine::SQLite) {
      // A new file gets the source's own tables and indexes, column for column.
      QStringList statements;
      QSqlQuery ddl =
          src.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT "
                                   "LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type DESC, rowid"));
      while (ddl.next())
        statements << ddl.value(0).toString();
      schema::createEmptyDatabase(to, [&statements](const QString &file) {
        Database made;
        made.open(file);
        Transaction t(made);
        for (const QString &table : made.tables())
          made.exec(QStringLiteral("DROP TABLE %1").arg(Database::quoteName(table)));
        for (const QString &statement : statements)
          made.exec(statement);
        t.commit();
      });
    } else {
      schema::createEmptyDatabase(to);
    }
  }
  Database dest;
  dest.open(to);
  if (dest.tables().isEmpty()) {
    // A database made on the server for the register, still without tables.
    dest.close();
    schema::createEmptyDatabase(to);
    dest.open(to);
  }

  const QStringList sourceTables = registerTables(src);
  const QStringList targetTables = registerTables(dest);
  const QStringList pairedTargets = pairTables(src, dest, sourceTables, false);
  if (!replace) {
    for (const QString &t : targetTables) {
      const qint64 rows = countRows(dest, t);
      if (rows > 0)
        throw Error(QStringLiteral("بانک اطلاعاتي مقصد خالي نيست (جدول %1 %2 رکورد دارد)؛ چيزي کپي نشد.\n"
                                   "--replace empties it first.")
                        .arg(t)
                        .arg(rows));
    }
  }

  Transaction transaction(dest);
  const bool bulk = register_totals::beginBulkWrite(dest);
  if (replace)
    for (const QString &t : targetTables)
      dest.exec(QStringLiteral("DELETE FROM %1").arg(named(dest, t)));
  const QList<CopiedTable> copied = copyTables(src, dest, sourceTables, pairedTargets, nullptr);
  if (bulk) register_totals::endBulkWrite(dest);
  copyCounter(src, dest);
  transaction.commit();
  return copied;
}

} // namespace tarvand
