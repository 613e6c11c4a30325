// Moving a register with copy-db: every table and row arrives with its running
// number, or nothing does; a destination holding rows is only replaced when
// asked; an Access file is read through the import.

#include "core/error.h"
#include "data/database.h"
#include "data/database_copy.h"
#include "data/legacy_import.h"
#include "data/register_totals.h"
#include "tests/data/data_fixtures.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// A register of ours made from the newer Access fixture, with a gap in the
// issued cheques' row numbers (a deleted cheque) that a copy must keep.
QString sourceRegister(const QString &folder) {
  const QString mdb = copyFixture(QStringLiteral("Cheek-new.mdb"), folder, QStringLiteral("old.mdb"));
  const QString path = folder + QStringLiteral("/source.db");
  importAccessDatabase(mdb, path);
  rawExec(path, {QStringLiteral("DELETE FROM D_Pardakht WHERE rowid = 3"),
                 QStringLiteral("INSERT INTO Skin (skin) VALUES ('مشتري تازه')")});
  return path;
}

// Every table's rows with their row numbers, in order.
QStringList rowNumbers(const QString &path) {
  return rawColumnValues(path, QStringLiteral("SELECT rowid FROM D_Pardakht ORDER BY rowid")) +
         QStringList{QStringLiteral("|")} +
         rawColumnValues(path, QStringLiteral("SELECT ID FROM Skin ORDER BY ID"));
}

// The rows of `path` laid out as dumpDatabase lays out `reference`: each of
// the reference's tables with only the reference's columns, so that a
// destination of a newer schema (more tables or columns) compares equal when
// everything the reference holds arrived. A table or column of the reference
// that `path` lacks fails the query.
QStringList dumpAs(const QString &path, const QString &reference) {
  Database ref;
  ref.open(reference, Database::Mode::ReadOnly);
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  QStringList lines;
  QStringList tables = ref.tables();
  tables.sort();
  for (const QString &table : tables) {
    const QStringList columns = ref.columns(table);
    lines << QStringLiteral("table %1: %2").arg(table, columns.join(QLatin1Char(',')));
    QStringList quoted;
    for (const QString &c : columns)
      quoted << Database::quoteName(c);
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(quoted.join(QStringLiteral(", ")), Database::quoteName(table)));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        cells << (v.isNull()                            ? QStringLiteral("<null>")
                  : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                        : v.toString());
      }
      lines << cells.join(QLatin1Char('|'));
    }
  }
  return lines;
}

// The tables of `path` that `reference` does not have, each with its rows.
QStringList extraTables(const QString &path, const QString &reference) {
  Database ref;
  ref.open(reference, Database::Mode::ReadOnly);
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  QStringList extra;
  for (const QString &table : db.tables())
    if (!ref.hasTable(table))
      extra << QStringLiteral("%1: %2").arg(table).arg(
          rawColumnValues(path, QStringLiteral("SELECT COUNT(*) FROM %1").arg(Database::quoteName(table)))
              .first());
  return extra;
}

QMap<QString, qint64> counts(const QList<CopiedTable> &tables) {
  QMap<QString, qint64> m;
  for (const CopiedTable &t : tables)
    m.insert(t.name.toLower(), t.rows);
  return m;
}

} // namespace

class TestDatabaseCopy : public QObject {
  Q_OBJECT

private slots:
  void intoNewFile() {
    TempHome home;
    const QString from = sourceRegister(home.path());
    const QString to = home.file(QStringLiteral("copy/Cheek.mdb"));
    const QList<CopiedTable> copied = copyDatabase(from, to, false);
    QCOMPARE(dumpDatabase(to), dumpDatabase(from));
    QCOMPARE(rowNumbers(to), rowNumbers(from));
    QCOMPARE(counts(copied).value(QStringLiteral("d_pardakht")),
             rawColumnValues(from, QStringLiteral("SELECT COUNT(*) FROM D_Pardakht")).first().toLongLong());
    // The next cheque and the next customer are numbered after the copied ones.
    rawExec(to, {QStringLiteral("INSERT INTO Skin (skin) VALUES ('بعدي')")});
    const QStringList ids = rawColumnValues(to, QStringLiteral("SELECT ID FROM Skin ORDER BY ID"));
    QVERIFY(ids.last().toLongLong() > ids.at(ids.size() - 2).toLongLong());
  }

  // A destination holding rows: refused and left as it was, unless
  // --replace, which empties it in the copy's transaction. The destination
  // may be of a newer schema (Ch_In has an ID there); a column the source
  // kept that the destination lacks is added to it with its values.
  void existingDestination() {
    TempHome home;
    const QString from = sourceRegister(home.path());
    rawExec(from, {QStringLiteral("ALTER TABLE XY ADD COLUMN Extra nvarchar(10)"),
                   QStringLiteral("UPDATE XY SET Extra = 'kept' || rowid")});
    const QString to = freshDatabase(home);
    rawExec(to, {QStringLiteral("INSERT INTO babat (Sharh) VALUES ('از قبل')")});
    const QStringList before = dumpDatabase(to);
    QString told;
    try {
      copyDatabase(from, to, false);
    } catch (const Error &e) {
      told = e.message();
    }
    QVERIFY2(told.contains(QLatin1String("--replace")), qPrintable(told));
    QCOMPARE(dumpDatabase(to), before);

    copyDatabase(from, to, true);
    QCOMPARE(dumpAs(to, from), dumpDatabase(from));
    QCOMPARE(rowNumbers(to), rowNumbers(from));
    // What the source does not have was emptied, not left behind.
    for (const QString &extra : extraTables(to, from))
      QVERIFY2(extra.endsWith(QLatin1String(": 0")), qPrintable(extra));
  }

  // A copy that fails part-way (the destination refuses the rows of the
  // source's last table holding any, after the earlier tables and the added
  // column went in) leaves the destination exactly as it was.
  void failedCopyWritesNothing() {
    TempHome home;
    const QString from = sourceRegister(home.path());
    rawExec(from, {QStringLiteral("ALTER TABLE XY ADD COLUMN Extra nvarchar(10)")});
    QString last;
    {
      Database src;
      src.open(from, Database::Mode::ReadOnly);
      for (const QString &t : src.tables())
        if (rawColumnValues(from, QStringLiteral("SELECT COUNT(*) FROM %1").arg(Database::quoteName(t)))
                .first()
                .toLongLong() > 0)
          last = t;
      QVERIFY(!last.isEmpty());
      QVERIFY2(src.tables().indexOf(last) > 0, "the refused table must not be the first one copied");
    }
    const QString to = freshDatabase(home);
    rawExec(to, {QStringLiteral("INSERT INTO babat (Sharh) VALUES ('از قبل')"),
                 QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                "'refused'); END")
                     .arg(Database::quoteName(last))});
    const QStringList before = dumpDatabase(to);
    QVERIFY_THROWS_EXCEPTION(Error, copyDatabase(from, to, true));
    QCOMPARE(dumpDatabase(to), before);
  }

  void fromAccess_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("older file") << QStringLiteral("Cheek-old.mdb");
    QTest::newRow("newer file") << QStringLiteral("Cheek-new.mdb");
  }
  void fromAccess() {
    QFETCH(QString, fixture);
    TempHome home;
    const QString mdb = copyFixture(fixture, home.path(), QStringLiteral("Cheek.mdb"));
    const QString to = home.file(QStringLiteral("copy.db"));
    const QMap<QString, qint64> got = counts(copyDatabase(mdb, to, false));
    const QJsonObject tables = expectedFile(fixture).value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it)
      QCOMPARE(got.value(it.key().toLower(), -1),
               qint64(it.value().toObject().value(QStringLiteral("rows")).toArray().size()));
  }

  // Through a PostgreSQL server and back, when the test run has one.
  void throughServer() {
    TempHome home;
    EngineDatabase server(QStringLiteral("postgresql"), home);
    TARVAND_REQUIRE_DATABASE(server);
    const QString from = sourceRegister(home.path());
    copyDatabase(from, server.location(), false);
    const QString back = home.file(QStringLiteral("back.db"));
    copyDatabase(server.location(), back, false);
    // The server's tables follow our schema, which has columns an old
    // register lacks (Ch_In.ID): they come back too, so compare on the
    // source's columns.
    QCOMPARE(dumpAs(back, from), dumpDatabase(from));
    QCOMPARE(rowNumbers(back), rowNumbers(from));
    // The server numbers its next customer after the copied ones.
    Database db;
    db.open(server.location());
    db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('بعدي')"));
    QSqlQuery q = db.query(QStringLiteral("SELECT MAX(ID), COUNT(*) FROM Skin"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), rowNumbers(from).last().toLongLong() + 1);

    // The registers' kept figures match the copied rows, also after a copy
    // over a register that held other rows.
    db.exec(QStringLiteral("INSERT INTO D_Pardakht (Mablagh) VALUES ('123')"));
    copyDatabase(from, server.location(), true);
    for (const QString &table : {QStringLiteral("D_Pardakht"), QStringLiteral("CheekIn")}) {
      const auto kept = register_totals::read(db, table);
      QVERIFY(kept);
      const QString amount =
          QLatin1String(table == QLatin1String("D_Pardakht") ? register_totals::kIssuedAmount
                                                             : register_totals::kReceivedAmount);
      QSqlQuery rows =
          db.query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(%1), 0) FROM %2").arg(amount, table));
      QVERIFY(rows.next());
      QCOMPARE(kept->count, rows.value(0).toLongLong());
      QCOMPARE(kept->amount, rows.value(1).toLongLong());
      QVERIFY(kept->count > 0);
    }
  }

  // The command prints each table with its rows, and says why it refuses.
  void command() {
    TempHome home;
    const QString from = sourceRegister(home.path());
    const QString to = home.file(QStringLiteral("cmd.db"));
    QProcess p;
    p.start(binary(QStringLiteral("tarvandctl")),
            {QStringLiteral("copy-db"), QStringLiteral("--from"), from, QStringLiteral("--to"), to});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.contains(
        QStringLiteral("D_Pardakht\t%1")
            .arg(rawColumnValues(from, QStringLiteral("SELECT COUNT(*) FROM D_Pardakht")).first())));

    p.start(binary(QStringLiteral("tarvandctl")),
            {QStringLiteral("copy-db"), QStringLiteral("--from"), from, QStringLiteral("--to"), to});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY(p.exitCode() != 0);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String("--replace")));
  }
};

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "test_database_copy.moc"
