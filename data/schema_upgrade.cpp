#include "data/schema_upgrade.h"

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/document_counter.h"
#include "data/register_totals.h"
#include "data/schema.h"
#include "data/tdm_1.h"

#include <QSqlQuery>

namespace tarvand {

namespace {

const QString kMessagesQuery = QStringLiteral("select * from SMS_Send");
const QString kIssuedQuery = QStringLiteral("Select * from  D_Pardakht  order by  DateSodorCheek");
const QString kCustomersQuery = QStringLiteral("Select * from Skin");
const QString kDescriptionsQuery = QStringLiteral("Select * from babat");
const QString kTemplatesQuery = QStringLiteral("Select * from  XY");

} // namespace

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
  const QStringList statements = schema::createRegisterIndexes();
  // Nothing is written (and no dataset disturbed) when every index is there.
  QStringList names;
  for (const QString &statement : statements)
    names << statement.section(u' ', 5, 5);
  // The server gives the names back folded to lower case.
  for (const QString &present : db.indexes())
    names.removeIf([&](const QString &n) { return n.compare(present, Qt::CaseInsensitive) == 0; });
  if (names.isEmpty()) return;
  try {
    db.execAll(statements);
  } catch (const Error &) {
    // A read-only or locked file: the registers search without the indexes.
  }
}

void addLaterColumns(TDM_1 &dm) {
  Database &db = dm.Connection();
  QStringList statements;
  for (const QString &table : {QStringLiteral("D_Pardakht"), QStringLiteral("Skin"), QStringLiteral("XY")}) {
    if (!db.hasTable(table)) continue;
    statements << schema::addMissingColumns(table, db.columns(table), db.engine());
  }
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
  if (!dm.Connection().hasTable(QStringLiteral("SMS_Send"))) creat_Table(dm);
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
