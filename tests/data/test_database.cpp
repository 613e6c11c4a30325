// The database wrapper: what it refuses to open (and leaves untouched), the
// driver's text on failure, the transaction guard and bound values.

#include "core/error.h"
#include "data/database.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

class TestDatabase : public QObject {
  Q_OBJECT

private slots:
  // What titles and messages show of a location: never the password, the
  // rest as typed.
  void addressShownWithoutPassword_data() {
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << QStringLiteral("postgresql://clerk:secret@db.office:5432/cheques")
                                       << QStringLiteral("postgresql://clerk@db.office:5432/cheques");
    QTest::newRow("no port") << QStringLiteral("postgres://clerk:secret@localhost/cheques")
                             << QStringLiteral("postgres://clerk@localhost/cheques");
    QTest::newRow("encoded colon and at in the password")
        << QStringLiteral("postgresql://clerk:se%3Acr%40et@host:5433/cheques")
        << QStringLiteral("postgresql://clerk@host:5433/cheques");
    QTest::newRow("unencoded at and blank in the password")
        << QStringLiteral("postgresql://clerk:se cr@et@host/cheques")
        << QStringLiteral("postgresql://clerk@host/cheques");
    QTest::newRow("empty password") << QStringLiteral("postgresql://clerk:@host/cheques")
                                    << QStringLiteral("postgresql://clerk@host/cheques");
    QTest::newRow("no password") << QStringLiteral("postgresql://clerk@host:5432/cheques")
                                 << QStringLiteral("postgresql://clerk@host:5432/cheques");
    QTest::newRow("no user") << QStringLiteral("postgresql://host:5432/cheques")
                             << QStringLiteral("postgresql://host:5432/cheques");
    QTest::newRow("a file") << QStringLiteral("/home/clerk/Date/Cheek.mdb")
                            << QStringLiteral("/home/clerk/Date/Cheek.mdb");
  }
  void addressShownWithoutPassword() {
    QFETCH(QString, location);
    QFETCH(QString, shown);
    QCOMPARE(Database::displayLocation(location), shown);
  }

  // Refusals and connection failures name the server without the password.
  void failureTextsHoldNoPassword_data() {
    QTest::addColumn<QString>("location");
    QTest::newRow("no database name") << QStringLiteral("postgresql://clerk:s3cretpw@127.0.0.1:1/");
    QTest::newRow("a name with a slash") << QStringLiteral("postgresql://clerk:s3cretpw@127.0.0.1:1/a/b");
    // Port 1 on the loopback address: nothing listens there.
    QTest::newRow("no server there") << QStringLiteral("postgresql://clerk:s3cretpw@127.0.0.1:1/cheques");
  }
  void failureTextsHoldNoPassword() {
    QFETCH(QString, location);
    Database db;
    try {
      db.open(location);
      QFAIL("opened");
    } catch (const Error &e) {
      QVERIFY2(!e.message().isEmpty(), "no text");
      QVERIFY2(!e.message().contains(QLatin1String("s3cretpw")), qPrintable(e.message()));
    }
  }

  void refusesWhatIsNotOurDatabase_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // part of the message
    QByteArray jet(2048, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    QTest::newRow("Access file") << jet << QStringLiteral("Access");
    QTest::newRow("text") << QByteArray("Bank,Sh_Cheek\nMelli,1\n") << QStringLiteral("بانک اطلاعاتي نيست");
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
      noise.append(char((i * 7919 + 13) % 251));
    QTest::newRow("random bytes") << noise << QStringLiteral("بانک اطلاعاتي نيست");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("بانک اطلاعاتي نيست");
    QByteArray header("SQLite format 3\0", 16);
    QTest::newRow("SQLite header over garbage") << header + noise << QStringLiteral("file is not a database");
  }

  void refusesWhatIsNotOurDatabase() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    TempHome home;
    home.write(QStringLiteral("Date/Cheek.mdb"), content);
    Database db;
    try {
      db.open(home.file(QStringLiteral("Date/Cheek.mdb")));
      QFAIL("opened");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(expected, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    QVERIFY(!db.isOpen());
    QCOMPARE(home.read(QStringLiteral("Date/Cheek.mdb")), content);
    QCOMPARE(QDir(home.file(QStringLiteral("Date"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Cheek.mdb"});
  }

  void missingFileIsNotCreated() {
    TempHome home;
    Database db;
    QVERIFY_THROWS_EXCEPTION(Error, db.open(home.file(QStringLiteral("Date/Cheek.mdb"))));
    QVERIFY(!QFile::exists(home.file(QStringLiteral("Date/Cheek.mdb"))));
  }

  void failureCarriesTheDriversText() {
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    try {
      db.exec(QStringLiteral("UPDATE NoSuchTable SET a = 1"));
      QFAIL("executed");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(QLatin1String("no such table: NoSuchTable")), qPrintable(e.message()));
    }
  }

  void transactionRollsBackUnlessCommitted() {
    TempHome home;
    const QString path = freshDatabase(home);
    Database db;
    db.open(path);
    try {
      Transaction t(db);
      db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES (?)"), {QStringLiteral("kept?")});
      db.exec(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
      t.commit();
    } catch (const Error &) {
    }
    {
      Transaction t(db);
      db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES (?)"), {QStringLiteral("committed")});
      t.commit();
    }
    db.close();
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT Sharh FROM babat")), QStringList{"committed"});
  }

  void boundValuesKeepQuotes() {
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    const QString tricky = QStringLiteral("O'Reilly \"x\"; DROP TABLE babat; --");
    db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES (?)"), {tricky});
    QSqlQuery q = db.query(QStringLiteral("SELECT Sharh FROM babat WHERE Sharh = ?"), {tricky});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), tricky);
    QVERIFY(db.hasTable(QStringLiteral("babat")));
  }

  void tablesAreTheUsersAndMatchWithoutCase() {
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    QVERIFY(!db.tables().contains(QStringLiteral("sqlite_sequence")));
    QVERIFY(db.hasTable(QStringLiteral("sms_send")));
    QVERIFY(!db.hasTable(QStringLiteral("SMS")));
  }

  void readOnlyConnectionRefusesWrites() {
    TempHome home;
    const QString path = freshDatabase(home);
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(Error, db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('x')")));
  }

  void changeColumnTypesKeepsRowsAndRunningNumbers() {
    TempHome home;
    const QString path = legacyDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO Skin (skin) VALUES ('b')"),
                   QStringLiteral("DELETE FROM Skin WHERE skin = 'b'"),
                   QStringLiteral("CREATE INDEX skin_name ON Skin (skin)")});
    Database db;
    db.open(path);
    db.changeColumnTypes(QStringLiteral("skin"), {{QStringLiteral("SKIN"), QStringLiteral("nvarchar(255)")}});
    db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('c')"));
    db.close();
    QCOMPARE(declaredType(path, QStringLiteral("Skin"), QStringLiteral("skin")),
             QStringLiteral("nvarchar(255)"));
    QCOMPARE(rawColumns(path, QStringLiteral("Skin")), (QStringList{"skin", "ID"}));
    // ID 2 was handed out and deleted; it is not handed out again.
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT ID || ':' || skin FROM Skin ORDER BY ID")),
             (QStringList{"1:Reza", "3:c"}));
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")),
             QStringList{"skin_name"});
  }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_database.moc"
