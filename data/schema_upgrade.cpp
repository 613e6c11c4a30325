#include "data/schema_upgrade.h"

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/document_counter.h"
#include "data/register_totals.h"
#include "data/schema.h"
#include "data/tdm_1.h"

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
  // The engine has no ALTER COLUMN: each table is rebuilt with the wider
  // declared type, all in one transaction, so a refusal (read-only file,
  // lock, missing table) leaves every table as it was.
  const QString wide = QStringLiteral("nvarchar(255)");
  Database &db = dm.Connection();
  Transaction t(db);
  dm.Dastorpardakht()->close();
  db.changeColumnTypes(QStringLiteral("D_Pardakht"),
                       {{QStringLiteral("Darvajh"), wide}, {QStringLiteral("Babat"), wide}});
  dm.Dastorpardakht()->setSql(kIssuedQuery);
  dm.ADOmosh()->close();
  db.changeColumnTypes(QStringLiteral("Skin"), {{QStringLiteral("skin"), wide}});
  dm.ADOmosh()->setSql(kCustomersQuery);
  dm.ADObabat()->close();
  db.changeColumnTypes(QStringLiteral("babat"), {{QStringLiteral("Sharh"), wide}});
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
  addRegisterIndexes(dm);
  addSharedCounter(dm);
  register_totals::ensure(dm.Connection());
}

} // namespace tarvand
