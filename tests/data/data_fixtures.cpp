#include "tests/data/data_fixtures.h"

#include "data/schema.h"
#include "tests/test_support.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tarvand::test {

namespace {

template <typename F> void withConnection(const QString &path, F &&body) {
  static int counter = 0;
  const QString name = QStringLiteral("fixture-%1").arg(++counter);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) qFatal("fixture: cannot open %s", qPrintable(path));
    body(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

} // namespace

QString freshDatabase(const TempHome &home) {
  const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
  schema::createEmptyDatabase(path);
  return path;
}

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
      q.prepare(s);
      if (s == statements.last())
        for (const QVariant &v : binds)
          q.addBindValue(v);
      if (!q.exec()) qFatal("fixture: %s: %s", qPrintable(s), qPrintable(q.lastError().text()));
    }
  });
}

QString declaredType(const QString &path, const QString &table, const QString &column) {
  QString type;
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
