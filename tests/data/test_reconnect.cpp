// A server connection lost in the middle of a session (the server restarted,
// or the connection was cut): the statement that meets it fails once with
// the driver's text, a transaction it was part of leaves nothing behind, and
// the next statement works again on a new connection.

#include "core/error.h"
#include "data/database.h"
#include "data/schema.h"
#include "tests/test_support.h"

#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

qint64 scalar(Database &db, const QString &sql) {
  QSqlQuery q = db.query(sql);
  return q.next() ? q.value(0).toLongLong() : -1;
}

// Cuts `db`'s connection from the server's side, as a restart does.
void cut(Database &db, Database &admin) {
  const qint64 pid = scalar(db, QStringLiteral("SELECT pg_backend_pid()"));
  QCOMPARE(scalar(admin, QStringLiteral("SELECT COUNT(*) FROM pg_terminate_backend(%1)").arg(pid)), 1);
}

} // namespace

class TestReconnect : public QObject {
  Q_OBJECT

private slots:
  void lostConnectionFailsOnceThenWorks() {
    TempHome home;
    EngineDatabase server(QStringLiteral("postgresql"), home);
    TARVAND_REQUIRE_DATABASE(server);
    schema::createEmptyDatabase(server.location());
    Database db, admin;
    db.open(server.location());
    admin.open(server.location());

    // Cut half-way through a transaction of two cheques.
    QString failure;
    try {
      Transaction t(db);
      db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('يک')"));
      cut(db, admin);
      db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('دو')"));
      t.commit();
    } catch (const Error &e) {
      failure = e.message();
    }
    QVERIFY(!failure.isEmpty());
    QVERIFY(!db.inTransaction());
    QCOMPARE(scalar(admin, QStringLiteral("SELECT COUNT(*) FROM babat")), 0);

    // The next statement runs on a new connection, without a second message.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM babat")), 0);
    db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('سه')"));
    QCOMPARE(scalar(admin, QStringLiteral("SELECT COUNT(*) FROM babat")), 1);

    // Cut while idle: the first statement after it fails, the one after works.
    cut(db, admin);
    QVERIFY_THROWS_EXCEPTION(Error, scalar(db, QStringLiteral("SELECT COUNT(*) FROM babat")));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM babat")), 1);
  }

  // A statement that fails for its own reasons does not cost a reconnection:
  // the connection, and what the session set on it, stays.
  void failedStatementKeepsTheConnection() {
    TempHome home;
    EngineDatabase server(QStringLiteral("postgresql"), home);
    TARVAND_REQUIRE_DATABASE(server);
    schema::createEmptyDatabase(server.location());
    Database db;
    db.open(server.location());
    const qint64 pid = scalar(db, QStringLiteral("SELECT pg_backend_pid()"));
    QVERIFY_THROWS_EXCEPTION(Error, db.exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)")));
    QCOMPARE(scalar(db, QStringLiteral("SELECT pg_backend_pid()")), pid);
  }
};

QTEST_GUILESS_MAIN(TestReconnect)
#include "test_reconnect.moc"
