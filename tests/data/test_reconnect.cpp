// A server connection lost in the middle of a session (the server restarted,
// or the connection was cut): the statement that meets it fails once with
// the driver's text, a transaction it was part of leaves nothing behind, and
// the next statement works again on a new connection.

#include "core/error.h"
#include "data/database.h"
#include "data/schema.h"
#include "tests/test_support.h"

#include <QProcess>
#include <QScopeGuard>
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

  // The server itself stopped and started again (TARVAND_TEST_PG_CLUSTER
  // names the test server's cluster to pg_ctlcluster; this test runs alone,
  // as the other tests share that server): while it is down each operation
  // fails with one error and writes nothing; once it is back the same
  // connection works again.
  void stoppedServerComesBack() {
    const QStringList cluster =
        qEnvironmentVariable("TARVAND_TEST_PG_CLUSTER").split(u' ', Qt::SkipEmptyParts);
    if (cluster.size() != 2) {
      if (qEnvironmentVariableIsSet("TARVAND_REQUIRE_PG")) QFAIL("TARVAND_TEST_PG_CLUSTER is not set");
      QSKIP("no cluster to stop (scripts/test.sh names it)");
    }
    TempHome home;
    EngineDatabase server(QStringLiteral("postgresql"), home);
    TARVAND_REQUIRE_DATABASE(server);
    schema::createEmptyDatabase(server.location());
    Database db;
    db.open(server.location());
    db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('يک')"));

    auto ctl = [&](const QString &action) {
      QProcess p;
      p.start(QStringLiteral("pg_ctlcluster"),
              cluster + QStringList{action, QStringLiteral("-m"), QStringLiteral("fast")});
      return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    QVERIFY(ctl(QStringLiteral("stop")));
    bool restarted = false;
    auto startAgain = qScopeGuard([&] {
      if (!restarted) ctl(QStringLiteral("start"));
    });
    for (int attempt = 0; attempt < 2; ++attempt) {
      QString failure;
      try {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('دو')"));
        db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('سه')"));
        t.commit();
      } catch (const Error &e) {
        failure = e.message();
      }
      QVERIFY2(!failure.isEmpty(), "a write to a stopped server reported no error");
      QVERIFY(!db.inTransaction());
    }
    restarted = ctl(QStringLiteral("start"));
    QVERIFY(restarted);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM babat")), 1);
    db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('چهار')"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM babat")), 2);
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
