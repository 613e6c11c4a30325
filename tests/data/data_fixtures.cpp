/*
 * Gives tests a database to work on and reads it back directly, without going through the
 * application's own data screens. withConnection opens a short-lived named connection for one
 * call, choosing PostgreSQL or SQLite by whether the path is a server address. freshDatabase
 * builds an empty schema, either in a temporary server database or in Date/Cheek.mdb under the
 * temporary home. legacyDatabase then uses rawExec to reshape that schema into an older table
 * layout with sample rows. The readers return one column's declared type, a table's column names,
 * or one query's first-column values.
 */
#include "tests/data/data_fixtures.h"

#include "data/database.h"
#include "data/schema.h"
#include "tests/test_support.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <list>

namespace tarvand::test {

namespace {

template <typename F> void withConnection(const QString &path, F &&body) {
  static int counter = 0;
  const QString name = QStringLiteral("fixture-%1").arg(++counter);
  {
    const bool server = Database::isServerAddress(path);
    QSqlDatabase db =
        QSqlDatabase::addDatabase(server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (server) {
      const QUrl url(path);
      db.setHostName(url.host());
      db.setPort(url.port(-1));
      db.setUserName(url.userName());
      db.setPassword(url.password());
      db.setDatabaseName(url.path().mid(1));
    } else {
      db.setDatabaseName(path);
    }
    if (!db.open()) qFatal("fixture: cannot open %s", qPrintable(path));
    body(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

} // namespace

bool onServer() {
  return qEnvironmentVariable("TARVAND_TEST_ENGINE") == QLatin1String("postgresql");
}

// Server databases live in a static list, so a test may keep only the address. std::list keeps
// back() stable as more entries are added. The post routine is registered only while the list is
// empty, which happens on the first call alone.
QString freshDatabase(const TempHome &home) {
  if (onServer()) {
    // Kept while the application lives (the tests hold only the address),
    // dropped as it ends, while the SQL drivers are still there.
    static auto *made = new std::list<EngineDatabase>;
    if (made->empty()) qAddPostRoutine([] { made->clear(); });
    made->emplace_back(QStringLiteral("postgresql"), home);
    if (!made->back().ready()) qFatal("fixture: %s", qPrintable(made->back().failure()));
    schema::createEmptyDatabase(made->back().location());
    return made->back().location();
  }
  const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
  schema::createEmptyDatabase(path);
  return path;
}

// Starts from a fresh schema, drops SMS_Send and two XY columns, and recreates D_Pardakht, Skin
// and babat with fewer columns. It then inserts one row each into XY, D_Pardakht and Skin.
QString legacyDatabase(const TempHome &home) {
  const QString path = freshDatabase(home);
  rawExec(
      path,
      {
          QStringLiteral("DROP TABLE SMS_Send"),
          QStringLiteral("ALTER TABLE XY DROP COLUMN M_A_Align"),
          QStringLiteral("ALTER TABLE XY DROP COLUMN M_A_Size"),
          QStringLiteral("DROP TABLE D_Pardakht"),
          QStringLiteral("CREATE TABLE D_Pardakht (Bank nvarchar(50), Sh_Cheek nvarchar(50), Mablagh "
                         "nvarchar(50), Mablagh_S nvarchar(50), Darvajh nvarchar(50), Babat nvarchar(50), "
                         "Sh_Elampardakht int, Taeed nvarchar(50), Chapshod nvarchar(50), Condition "
                         "nvarchar(50), DateSodorCheek nvarchar(10), Sharh_Cheek nvarchar(50), Date_S_Cheek "
                         "nvarchar(10))"),
          QStringLiteral("DROP TABLE Skin"),
          QStringLiteral("CREATE TABLE Skin (skin nvarchar(50), ID INTEGER PRIMARY KEY AUTOINCREMENT)"),
          QStringLiteral("DROP TABLE babat"),
          QStringLiteral("CREATE TABLE babat (Sharh nvarchar(50))"),
          QStringLiteral("INSERT INTO XY (Name_Bank, Date_x) VALUES ('Melli', 120)"),
          QStringLiteral("INSERT INTO D_Pardakht (Bank, Darvajh, Babat, Mablagh, DateSodorCheek) VALUES "
                         "('Melli', 'Ali', 'Rent', '1000', '1402/01/05')"),
          QStringLiteral("INSERT INTO Skin (skin) VALUES ('Reza')"),
      });
  return path;
}

void rawExec(const QString &path, const QStringList &statements, const QVariantList &binds) {
  withConnection(path, [&](QSqlDatabase &db) {
    for (const QString &s : statements) {
      QSqlQuery q(db);
      // Only the last statement takes the binds, and only when there are any. The match is by
      // text, so an earlier statement identical to the last one is bound as well.
      const bool bound = s == statements.last() && !binds.isEmpty();
      // The server prepares no DDL: a statement without values goes as it is.
      bool ok = true;
      if (bound) {
        q.prepare(s);
        for (const QVariant &v : binds)
          q.addBindValue(v);
        ok = q.exec();
      } else {
        ok = q.exec(s);
      }
      // Any failing statement ends the whole run, so a fixture never stops half-built without
      // notice.
      if (!ok) qFatal("fixture: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
    }
  });
}

// Returns an empty string when the table or column is not found. On a server the last
// case-insensitive name match wins; on SQLite the NOCASE comparison does the same matching.
QString declaredType(const QString &path, const QString &table, const QString &column) {
  QString type;
  if (Database::isServerAddress(path)) {
    Database db;
    db.open(path);
    for (const Database::ColumnInfo &c : db.columnInfo(table))
      if (c.name.compare(column, Qt::CaseInsensitive) == 0) type = c.type;
    return type;
  }
  withConnection(path, [&](QSqlDatabase &db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    q.addBindValue(column);
    if (q.exec() && q.next()) type = q.value(0).toString();
  });
  return type;
}

QStringList rawColumns(const QString &path, const QString &table) {
  QStringList names;
  if (Database::isServerAddress(path)) {
    Database db;
    db.open(path);
    return db.columns(table);
  }
  withConnection(path, [&](QSqlDatabase &db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.addBindValue(table);
    if (q.exec())
      while (q.next())
        names << q.value(0).toString();
  });
  return names;
}

// Reads the first column only. NULL comes back as "<null>", so it stays distinct from an empty
// string.
QStringList rawColumnValues(const QString &path, const QString &sql) {
  QStringList values;
  withConnection(path, [&](QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec(sql)) qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    while (q.next())
      values << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
  });
  return values;
}

} // namespace tarvand::test
