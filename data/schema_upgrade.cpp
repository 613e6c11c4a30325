#include "data/schema_upgrade.h"

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/document_counter.h"
#include "data/register_totals.h"
#include "data/schema.h"
#include "data/tdm_1.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace tarvand {

namespace {

const QString kMessagesQuery = QStringLiteral("select * from SMS_Send");
const QString kIssuedQuery = QStringLiteral("Select * from  D_Pardakht  order by  DateSodorCheek");
const QString kCustomersQuery = QStringLiteral("Select * from Skin");
const QString kDescriptionsQuery = QStringLiteral("Select * from babat");
const QString kTemplatesQuery = QStringLiteral("Select * from  XY");

// The indexes of createRegisterIndexes() that `db` lacks, by name.
QStringList missingIndexes(Database &db) {
  QStringList names;
  for (const QString &statement : schema::createRegisterIndexes())
    names << statement.section(u' ', 5, 5);
  // The server gives the names back folded to lower case.
  for (const QString &present : db.indexes())
    names.removeIf([&](const QString &n) { return n.compare(present, Qt::CaseInsensitive) == 0; });
  return names;
}

QStringList laterColumnStatements(Database &db) {
  QStringList statements;
  for (const QString &table : {QStringLiteral("D_Pardakht"), QStringLiteral("Skin"), QStringLiteral("XY")}) {
    if (!db.hasTable(table)) continue;
    statements << schema::addMissingColumns(table, db.columns(table), db.engine());
  }
  return statements;
}

// Whether any step of upgradeSchema has something to write to this file.
bool upgradeWrites(Database &db, int Update_db) {
  if (Update_db == 0 || !db.hasTable(QStringLiteral("SMS_Send"))) return true;
  if (db.hasTable(QStringLiteral("XY")) &&
      !db.columns(QStringLiteral("XY")).contains(QStringLiteral("M_A_Size"), Qt::CaseInsensitive))
    return true;
  if (!laterColumnStatements(db).isEmpty()) return true;
  if (!schema::createMissingTables(db.tables(), db.engine()).isEmpty()) return true;
  return db.hasTable(QStringLiteral("D_Pardakht")) && db.hasTable(QStringLiteral("CheekIn")) &&
         !missingIndexes(db).isEmpty();
}

// The engine's own check of every page, before anything is written.
void checkBeforeWriting(Database &db) {
  const QString damaged = QStringLiteral("بانک اطلاعاتي آسيب ديده است؛ چيزي در آن نوشته نشد.");
  QString verdict;
  try {
    QSqlQuery check = db.query(QStringLiteral("PRAGMA quick_check"));
    verdict = check.next() ? check.value(0).toString() : QString();
  } catch (const Error &e) {
    throw Error(damaged + u'\n' + e.message());
  }
  if (verdict != QLatin1String("ok")) throw Error(damaged + u'\n' + verdict);
}

// A read-only register of an older version still opens, with tables of this
// connection's own (TEMP, which the engine looks at before the file's) where
// the file lacks what the datasets declare: an empty sent-messages table, and
// the templates with the two template columns empty.
void upgradeReadOnly(TDM_1 &dm) {
  Database &db = dm.Connection();
  if (!db.hasTable(QStringLiteral("SMS_Send"))) {
    Dataset *sms = dm.ADOSend_Sms();
    sms->close();
    sms->setSql(schema::createMessagesTable(db.engine())
                    .replace(QLatin1String("CREATE TABLE"), QLatin1String("CREATE TEMP TABLE")));
    try {
      sms->execSql();
    } catch (const Error &) {
      sms->setSql(kMessagesQuery);
      throw;
    }
    sms->setSql(kMessagesQuery);
  }
  if (db.hasTable(QStringLiteral("XY"))) {
    const QStringList columns = db.columns(QStringLiteral("XY"));
    QStringList added;
    for (const QString &c : {QStringLiteral("M_A_Align"), QStringLiteral("M_A_Size")})
      if (!columns.contains(c, Qt::CaseInsensitive)) added << QStringLiteral("NULL AS ") + c;
    if (added.isEmpty()) return;
    dm.xy()->close();
    db.exec(QStringLiteral("CREATE TEMP TABLE XY AS SELECT *, %1 FROM main.XY ORDER BY rowid")
                .arg(added.join(QStringLiteral(", "))));
  }
}

// Whether a declared type gives a column the engine's text affinity.
bool textAffinity(const QString &declared) {
  const QString t = declared.toUpper();
  return !t.contains(QLatin1String("INT")) &&
         (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
          t.contains(QLatin1String("TEXT")));
}

// On SQLite a column's declared type only names its affinity, and the narrow
// and the wide text types share theirs: the stored rows read the same either
// way. So the widening writes the wider type into the table's declaration in
// the schema instead of copying every row into a new table, which on a
// register of 100,000 cheques took seconds and tens of megabytes. Returns
// false, having changed nothing, where that is not plainly so (another
// engine, a missing table or column, a declaration not found exactly once as
// the engine reports it, a type of another affinity, a schema the engine will
// not let be written); the caller then rebuilds the table. Runs inside the
// caller's transaction.
bool widenDeclarations(Database &db, const QString &table, const QStringList &columns, const QString &wide) {
  if (db.engine() != Database::Engine::SQLite || !textAffinity(wide)) return false;
  QSqlQuery master = db.query(
      QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
      {table});
  if (!master.next()) return false;
  const QString name = master.value(0).toString();
  QString sql = master.value(1).toString();
  master.finish();
  for (const QString &column : columns) {
    QSqlQuery info =
        db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                 {name, column});
    if (!info.next()) return false;
    const QString declared = info.value(1).toString();
    const QString real = QRegularExpression::escape(info.value(0).toString());
    info.finish();
    if (!textAffinity(declared)) return false;
    // The column's name (bare or quoted) and its type, as the definition
    // after "(" or "," writes them.
    const QRegularExpression definition(
        QStringLiteral("([(,]\\s*(?:%1|\"%1\"|\\[%1\\]|`%1`)\\s+)%2(?=[\\s,)])")
            .arg(real, QRegularExpression::escape(declared)),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype found = 0;
    for (auto it = definition.globalMatch(sql); it.hasNext(); it.next())
      ++found;
    if (found != 1) return false;
    sql.replace(definition, QStringLiteral("\\1") + wide);
  }

  QSqlQuery version = db.query(QStringLiteral("PRAGMA schema_version"));
  if (!version.next()) return false;
  const qint64 schemaVersion = version.value(0).toLongLong();
  version.finish();
  try {
    db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    db.exec(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
            {sql, name});
    // Every connection, this one included, reads the schema again.
    db.exec(QStringLiteral("PRAGMA schema_version = %1").arg(schemaVersion + 1));
    db.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
  } catch (const Error &) {
    db.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    return false;
  }
  // What the engine now reads is what was meant, or the transaction goes.
  for (const QString &column : columns) {
    QSqlQuery info =
        db.query(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                 {name, column});
    if (!info.next() || info.value(0).toString().compare(wide, Qt::CaseInsensitive) != 0)
      throw Error(QStringLiteral("ستون %2 در جدول %1 بانک اطلاعاتي پهن نشد.").arg(name, column));
  }
  return true;
}

void widen(Database &db, const QString &table, const QStringList &columns) {
  const QString wide = QStringLiteral("nvarchar(255)");
  if (widenDeclarations(db, table, columns, wide)) return;
  QList<Database::ColumnInfo> types;
  for (const QString &column : columns)
    types.append({column, wide});
  db.changeColumnTypes(table, types);
}

} // namespace

bool isReadOnlyConnection(Database &db) {
  if (db.engine() != Database::Engine::SQLite || !db.isOpen()) return false;
  const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
  sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
  return connection && sqlite3_db_readonly(connection, "main") == 1;
}

void creat_Table(TDM_1 &dm) {
  Dataset *sms = dm.ADOSend_Sms();
  sms->close();
  // One statement at a time: on PostgreSQL the table's column comments follow it.
  for (const QString &statement :
       schema::createMessagesTable(dm.Connection().engine()).split(QStringLiteral(";\n"))) {
    sms->setSql(statement);
    sms->execSql();
  }
  sms->setSql(kMessagesQuery);
}

void alter_Table(TDM_1 &dm, int &Update_db) {
  // The engine has no ALTER COLUMN: each column gets the wider declared type
  // in the table's declaration (widenDeclarations) or, where that does not
  // plainly hold, by rebuilding the table; all in one transaction, so a
  // refusal (read-only file, lock, missing table) leaves every table as it
  // was.
  Database &db = dm.Connection();
  Transaction t(db);
  dm.Dastorpardakht()->close();
  widen(db, QStringLiteral("D_Pardakht"), {QStringLiteral("Darvajh"), QStringLiteral("Babat")});
  dm.Dastorpardakht()->setSql(kIssuedQuery);
  dm.ADOmosh()->close();
  widen(db, QStringLiteral("Skin"), {QStringLiteral("skin")});
  dm.ADOmosh()->setSql(kCustomersQuery);
  dm.ADObabat()->close();
  widen(db, QStringLiteral("babat"), {QStringLiteral("Sharh")});
  dm.ADObabat()->setSql(kDescriptionsQuery);
  t.commit();
  Update_db = 1;
}

void alter_Table2(TDM_1 &dm) {
  Dataset *xy = dm.xy();
  xy->close();
  try {
    Transaction t(dm.Connection());
    for (const QString &statement : schema::addTemplateColumns(dm.Connection().engine())) {
      xy->setSql(statement);
      xy->execSql();
    }
    t.commit();
  } catch (const Error &) {
    // The template query must come back even when XY refused the columns, so
    // that opening the templates reports what XY lacks.
    xy->setSql(kTemplatesQuery);
    throw;
  }
  xy->setSql(kTemplatesQuery);
  xy->open();
}

void addRegisterIndexes(TDM_1 &dm) {
  Database &db = dm.Connection();
  if (!db.hasTable(QStringLiteral("D_Pardakht")) || !db.hasTable(QStringLiteral("CheekIn"))) return;
  // Nothing is written (and no dataset disturbed) when every index is there.
  if (missingIndexes(db).isEmpty()) return;
  try {
    db.execAll(schema::createRegisterIndexes());
  } catch (const Error &) {
    // A read-only or locked file: the registers search without the indexes.
  }
}

void addLaterColumns(TDM_1 &dm) {
  Database &db = dm.Connection();
  const QStringList statements = laterColumnStatements(db);
  if (statements.isEmpty()) return;
  // The template dataset may be open from the step before; it is opened again
  // so that it lists the new columns.
  Dataset *xy = dm.xy();
  const bool xyWasOpen = xy->isOpen();
  xy->close();
  try {
    db.execAll(statements);
  } catch (const Error &) {
    // A read-only or locked file keeps its older columns.
  }
  if (xyWasOpen) xy->open();
}

void addLaterTables(TDM_1 &dm) {
  Database &db = dm.Connection();
  const QStringList statements = schema::createMissingTables(db.tables(), db.engine());
  if (statements.isEmpty()) return;
  try {
    db.execAll(statements);
  } catch (const Error &) {
    // A read-only or locked file goes on without them; what needs them says so.
  }
}

void addSharedCounter(TDM_1 &dm) {
  Database &db = dm.Connection();
  if (db.engine() != Database::Engine::PostgreSQL || db.hasTable(DocumentCounter::tableName())) return;
  try {
    db.exec(DocumentCounter::createTable());
  } catch (const Error &) {
    // A read-only connection: the counter is made by the first clerk who may
    // write; until then taking a number reports the missing table.
  }
}

bool FindCulemn(const Dataset &dataset, const QString &column) {
  return dataset.fieldNames().contains(column, Qt::CaseInsensitive);
}

void upgradeSchema(TDM_1 &dm, int &Update_db) {
  Database &db = dm.Connection();
  if (isReadOnlyConnection(db)) {
    upgradeReadOnly(dm);
    return;
  }
  if (db.engine() == Database::Engine::SQLite && upgradeWrites(db, Update_db)) checkBeforeWriting(db);
  if (!db.hasTable(QStringLiteral("SMS_Send"))) creat_Table(dm);
  if (Update_db == 0) alter_Table(dm, Update_db);

  Dataset *xy = dm.xy();
  bool hasSize = true;
  try {
    xy->close();
    xy->open();
  } catch (const Error &) {
    hasSize = FindCulemn(*xy, QStringLiteral("M_A_Size"));
  }
  if (!hasSize) {
    try {
      alter_Table2(dm);
    } catch (const Error &) {
      // Left to the template dataset's own open, which names the missing field.
    }
  }
  addLaterColumns(dm);
  addLaterTables(dm);
  addRegisterIndexes(dm);
  addSharedCounter(dm);
  register_totals::ensure(dm.Connection());
}

} // namespace tarvand
