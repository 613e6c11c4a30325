#include "data/schema.h"

#include "core/error.h"
#include "data/database.h"
#include "data/table_catalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace tarvand::schema {

QString createMessagesTable() {
  return QStringLiteral(
      "CREATE TABLE SMS_Send(ID_sms INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, Mtn nvarchar(255),cost "
      "nvarchar(255), Darvajh nvarchar(255),Date_Send nvarchar(10),Time_Send nvarchar(30),Date_Res "
      "nvarchar(10),Time_Res nvarchar(30),ID_Payam int ,Tell_Send nvarchar(25),Date_Check nvarchar(10) "
      ",Tell_Res nvarchar(25))");
}

QStringList addTemplateColumns() {
  return {QStringLiteral("ALTER TABLE XY ADD COLUMN M_A_Align nvarchar(255)"),
          QStringLiteral("ALTER TABLE XY ADD COLUMN M_A_Size int")};
}

QStringList createAllTables() {
  QStringList statements;
  for (const catalog::Table &t : catalog::tables()) {
    if (t.name == QLatin1String("SMS_Send")) {
      statements << createMessagesTable();
      continue;
    }
    QStringList defs;
    for (const catalog::Column &c : t.columns) {
      // A running number is the engine's row id under the column's own name.
      defs << Database::quoteName(c.name) + QLatin1Char(' ') +
                  (c.identity ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : c.type);
    }
    statements << QStringLiteral("CREATE TABLE %1 (%2)")
                      .arg(Database::quoteName(t.name), defs.join(QStringLiteral(", ")));
  }
  return statements;
}

namespace {

// Runs `statements` on a file the engine may treat as new. Kept apart from
// Database, which refuses anything but an existing database of ours.
void buildInto(const QString &file, const QStringList &statements) {
  static int counter = 0;
  const QString name = QStringLiteral("tarvand-create-%1").arg(++counter);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    QString failure;
    if (!db.open()) {
      failure = db.lastError().text();
    } else if (!db.transaction()) {
      failure = db.lastError().text();
    } else {
      for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
          failure = q.lastError().text();
          break;
        }
      }
      if (failure.isEmpty() && !db.commit()) failure = db.lastError().text();
      if (!failure.isEmpty()) db.rollback();
    }
    db.close();
    if (!failure.isEmpty()) {
      QSqlDatabase::removeDatabase(name);
      throw Error(failure);
    }
  }
  QSqlDatabase::removeDatabase(name);
}

} // namespace

QStringList createRegisterIndexes() {
  return {
      // The amount rides along, so that totals are read from the indexes
      // alone: a month's from the date index, the whole table's from the
      // amount index.
      QStringLiteral(
          "CREATE INDEX IF NOT EXISTS ix_D_Pardakht_Date_Mablagh ON D_Pardakht (DateSodorCheek, Mablagh)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_D_Pardakht_Mablagh ON D_Pardakht (Mablagh)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_D_Pardakht_Sh_Cheek ON D_Pardakht (Sh_Cheek)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_D_Pardakht_Condition ON D_Pardakht (Condition)"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CheekIn_tarikhsodor ON CheekIn (tarikhsodor)"),
      // The due-date chart sums a year of cheques by day and status from
      // this index alone, in its order, without touching or sorting rows.
      QStringLiteral(
          "CREATE INDEX IF NOT EXISTS ix_D_Pardakht_due ON D_Pardakht (DateSodorCheek, Condition, Mablagh)"),
  };
}

void createEmptyDatabase(const QString &path, const std::function<void(const QString &)> &fill) {
  const QFileInfo target(path);
  if (target.exists() || target.isSymLink()) throw Error(QStringLiteral("'%1' already exists.").arg(path));
  if (!QDir().mkpath(target.absolutePath()))
    throw Error(QStringLiteral("Cannot create the folder '%1'.").arg(target.absolutePath()));
  // Made only by its owner's rights (the register holds payees and amounts),
  // and removed by its destructor on every way out before the rename.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.tarvand-new-XXXXXX.db"));
  if (!temp.open())
    throw Error(QStringLiteral("Cannot write in '%1': %2").arg(target.absolutePath(), temp.errorString()));
  temp.close();
  const QString journal = temp.fileName() + QStringLiteral("-journal");
  try {
    buildInto(temp.fileName(), createAllTables());
    if (fill) fill(temp.fileName());
  } catch (...) {
    QFile::remove(journal);
    throw;
  }
  QFile::remove(journal);
  if (!QFile::setPermissions(temp.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw Error(QStringLiteral("Cannot create '%1'.").arg(path));
  // rename() refuses an existing target, so a file that appeared meanwhile is kept.
  if (!QFile::rename(temp.fileName(), path)) throw Error(QStringLiteral("Cannot create '%1'.").arg(path));
  temp.setAutoRemove(false);
}

} // namespace tarvand::schema
