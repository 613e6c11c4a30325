/*
 * Checks the import of Access registers into SQLite: the reader on its own (table list, column
 * lengths, values by position and name, a bitmap unwrapped from an object header), then every
 * imported value against each fixture's expected JSON. It also checks the schema and running
 * numbers an import brings up to date, that a clear legacy password no longer lies in the clear
 * after a login, and that a failed or refused import leaves every file as it was. Each slot works
 * in its own temporary folder, so no slot depends on another's files.
 */
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "core/error.h"
#include "data/access_reader.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/legacy_import.h"
#include "data/login_check.h"
#include "data/tdm_1.h"

#include <QFile>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

class TestLegacyImport : public QObject {
  Q_OBJECT

private slots:
  void readerGivesTablesColumnsAndValues();
  void importsEveryRowAsStored_data();
  void importsEveryRowAsStored();
  void importedDatabaseIsUpToDate_data();
  void importedDatabaseIsUpToDate();
  void clearLegacyPasswordIsHashedAtLogin();
  void failedImportChangesNothing_data();
  void failedImportChangesNothing();
  void importIntoAnotherFileNeedsAFreeName();
};

void TestLegacyImport::readerGivesTablesColumnsAndValues() {
  AccessReader reader(legacyFixture(QStringLiteral("Cheek-new.mdb")));
  // A QStringList comparison is order-sensitive, so this also pins the order in which the reader
  // lists the 13 tables.
  QCOMPARE(reader.tables(), (QStringList{"Bank", "Cheek", "Moghayerat", "Ch_In", "D_Pardakht", "CheekIn",
                                         "XY", "OldBank", "babat", "Skin", "Logo", "Pass", "SMS_Send"}));
  auto table = reader.table(QStringLiteral("d_pardakht")); // the engine's names ignore case
  QCOMPARE(table->columns().size(), 13);
  QCOMPARE(table->columns().at(4).textLength, 255);
  QVERIFY(table->next());
  // Row 1 by position and by name, to the code point.
  QCOMPARE(table->value(0).toString(), QStringLiteral("بانک نمونه شعبه مرکزي"));
  QCOMPARE(table->value(QStringLiteral("Darvajh")).toString(), QStringLiteral("شركت نمونه سازان"));
  QCOMPARE(table->value(QStringLiteral("Babat")).toString(), QStringLiteral("خريد لوازم\u200cالتحرير"));
  QCOMPARE(table->value(QStringLiteral("Sh_Elampardakht")), QVariant(qint64(1)));
  QVERIFY(table->value(QStringLiteral("Sharh_Cheek")).isNull());
  // An unknown name throws rather than giving a null value, which could not be told from a stored
  // NULL like Sharh_Cheek's in row 1.
  QVERIFY_THROWS_EXCEPTION(Error, table->value(QStringLiteral("NoSuchColumn")));
  // Row 5 keeps a zero-length text apart from NULL.
  for (int i = 0; i < 4; ++i)
    QVERIFY(table->next());
  QVERIFY(!table->value(QStringLiteral("Sharh_Cheek")).isNull());
  QCOMPARE(table->value(QStringLiteral("Sharh_Cheek")).toString(), QString());

  // Template 2's picture is stored inside an Access object header; the reader
  // gives the bitmap alone.
  auto xy = reader.table(QStringLiteral("XY"));
  // Two calls to next() reach the second row of XY, which holds template 2.
  QVERIFY(xy->next() && xy->next());
  const QByteArray picture = xy->value(QStringLiteral("Image")).toByteArray();
  QCOMPARE(picture.size(), 25742);
  // BM is the bitmap signature, so the object header's bytes are gone from the front; the size and
  // hash pin the rest of the bytes.
  QVERIFY(picture.startsWith("BM"));
  QCOMPARE(sha256Hex(picture),
           QByteArray("aaff3f9e3484d0726b78ee97183fcf44e08de39d933f3f7cecc606dd74b75fde"));

  // A table the file lacks throws, and so does opening a file that is not an Access database at
  // all.
  QVERIFY_THROWS_EXCEPTION(Error, reader.table(QStringLiteral("Ghaleb")));
  QVERIFY_THROWS_EXCEPTION(Error, AccessReader(legacyFixture(QStringLiteral("README.md"))));
}

void TestLegacyImport::importsEveryRowAsStored_data() {
  QTest::addColumn<QString>("fixture");
  QTest::newRow("older version") << QStringLiteral("Cheek-old.mdb");
  QTest::newRow("current version") << QStringLiteral("Cheek-new.mdb");
}

// Every value of every row of expected.json, compared with what the import
// wrote: texts to the code point, NULL apart from "", numbers as numbers,
// pictures by hash (an Access object as the picture it wraps).
void TestLegacyImport::importsEveryRowAsStored() {
  QFETCH(QString, fixture);
  const QJsonObject expected = expectedFile(fixture);
  QVERIFY(!expected.isEmpty());
  QTemporaryDir dir;
  // The fixture is copied into a Date folder under the register's name, and the import gets that
  // same path as source and destination, which is the in-place case.
  const QString path =
      copyFixture(fixture, dir.path() + QStringLiteral("/Date"), QStringLiteral("Cheek.mdb"));

  const LegacyImport result = importAccessDatabase(path, path);

  // The original keeps its bytes under a name that says what it is.
  QCOMPARE(result.keptOriginal, dir.path() + QStringLiteral("/Date/Cheek.access-backup.mdb"));
  // The kept original must hash to the fixture's recorded sha256, so not one byte of it may have
  // changed.
  QCOMPARE(fileSha256Hex(result.keptOriginal),
           expected.value(QStringLiteral("sha256")).toString().toLatin1());
  QCOMPARE(Database::fileKind(path), Database::FileKind::SQLite);
  // Exactly these two files remain, so no temporary or journal file is left behind.
  QCOMPARE(filesIn(dir.path() + QStringLiteral("/Date")),
           (QStringList{"Cheek.access-backup.mdb", "Cheek.mdb"}));

  const QJsonObject tables = expected.value(QStringLiteral("tables")).toObject();
  QCOMPARE(result.tables.size(), expected.value(QStringLiteral("tables")).toObject().size());
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  for (auto t = tables.begin(); t != tables.end(); ++t) {
    const QJsonArray columns = t.value().toObject().value(QStringLiteral("columns")).toArray();
    const QJsonArray rows = t.value().toObject().value(QStringLiteral("rows")).toArray();
    QCOMPARE(result.rows(t.key()), rows.size());
    QStringList names;
    for (const QJsonValue &c : columns)
      names << Database::quoteName(c.toArray().at(0).toString());
    // Rows are read in rowid order and matched against expected.json's order, so the import must
    // number rows in the Access file's order.
    QSqlQuery q = db.query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QLatin1Char(',')), t.key()));
    for (qsizetype r = 0; r < rows.size(); ++r) {
      QVERIFY2(q.next(), qPrintable(t.key()));
      const QJsonArray row = rows.at(r).toArray();
      for (qsizetype c = 0; c < row.size(); ++c) {
        const QVariant got = q.value(int(c));
        const QJsonValue want = row.at(c);
        const QByteArray where =
            QStringLiteral("%1 row %2 column %3").arg(t.key()).arg(r + 1).arg(names.at(c)).toUtf8();
        // JSON null must be SQL NULL, and a JSON string must be non-NULL even when empty, which
        // keeps "" apart from NULL.
        if (want.isNull()) {
          QVERIFY2(got.isNull(), where.constData());
        } else if (want.isString()) {
          QVERIFY2(!got.isNull(), where.constData());
          QCOMPARE(got.toString(), want.toString());
        } else if (want.isDouble()) {
          // JSON numbers are doubles; the stored value must have an integer type, and it is
          // compared with the double truncated, for example 1.0 to 1.
          QVERIFY2(got.typeId() == QMetaType::LongLong || got.typeId() == QMetaType::Int, where.constData());
          QCOMPARE(got.toLongLong(), qint64(want.toDouble()));
        } else {
          // Any other value is an object giving a picture's length and hash; an access-ole-object
          // entry nests the picture it wraps, and the import must store only that inner picture.
          QJsonObject picture = want.toObject();
          if (picture.value(QStringLiteral("format")).toString() == QLatin1String("access-ole-object"))
            picture = picture.value(QStringLiteral("picture")).toObject();
          QCOMPARE(got.toByteArray().size(), picture.value(QStringLiteral("length")).toInt());
          QCOMPARE(sha256Hex(got.toByteArray()),
                   picture.value(QStringLiteral("sha256")).toString().toLatin1());
        }
      }
    }
    // A row beyond those expected fails as well.
    QVERIFY2(!q.next(), qPrintable(t.key()));
  }

  // A few values written out, so that a wrong code point in both the reader
  // and the expectations would still be caught.
  QSqlQuery first =
      db.query(QStringLiteral("SELECT Bank, Darvajh, Babat FROM D_Pardakht ORDER BY rowid LIMIT 1"));
  QVERIFY(first.next());
  QCOMPARE(first.value(0).toString(), QStringLiteral("بانک نمونه شعبه مرکزي"));
  QCOMPARE(first.value(1).toString(), QStringLiteral("شركت نمونه سازان"));
  QCOMPARE(first.value(2).toString(), QStringLiteral("خريد لوازم\u200cالتحرير"));
  // The trailing space is part of the stored condition text, and only an exact match counts.
  QSqlQuery passed = db.query(QStringLiteral("SELECT count(*) FROM D_Pardakht WHERE Condition = ?"),
                              {QStringLiteral("پاس شده ")});
  QVERIFY(passed.next());
  QCOMPARE(passed.value(0).toInt(), 8);
  QSqlQuery sum = db.query(QStringLiteral("SELECT sum(Mablagh) FROM D_Pardakht"));
  QVERIFY(sum.next());
  // The sum 135805589999 does not fit in 32 bits, so it must come through as a 64-bit value.
  QCOMPARE(sum.value(0).toLongLong(), Q_INT64_C(135805589999));
}

void TestLegacyImport::importedDatabaseIsUpToDate_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<int>("messages");
  QTest::addColumn<QString>("firstAlign");
  QTest::newRow("older version") << QStringLiteral("Cheek-old.mdb") << 0 << QString();
  // Only the newer file holds messages (4) and an alignment; in the older one the first alignment
  // reads as an empty string.
  QTest::newRow("current version") << QStringLiteral("Cheek-new.mdb") << 4 << QStringLiteral("RTL");
}

void TestLegacyImport::importedDatabaseIsUpToDate() {
  QFETCH(QString, fixture);
  QFETCH(int, messages);
  QFETCH(QString, firstAlign);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Cheek.mdb"));
  importAccessDatabase(legacyFixture(fixture), path);

  Database db;
  db.open(path);
  // The declared type as the schema reports it, lower-cased, or "<missing>" when the column is
  // absent, so a missing column fails with a readable value.
  auto typeOf = [&](const QString &table, const QString &column) {
    for (const Database::ColumnInfo &c : db.columnInfo(table))
      if (c.name == column) return c.type.toLower();
    return QStringLiteral("<missing>");
  };
  QCOMPARE(typeOf(QStringLiteral("D_Pardakht"), QStringLiteral("Darvajh")), QStringLiteral("nvarchar(255)"));
  QCOMPARE(typeOf(QStringLiteral("D_Pardakht"), QStringLiteral("Babat")), QStringLiteral("nvarchar(255)"));
  QCOMPARE(typeOf(QStringLiteral("Skin"), QStringLiteral("skin")), QStringLiteral("nvarchar(255)"));
  QCOMPARE(typeOf(QStringLiteral("babat"), QStringLiteral("Sharh")), QStringLiteral("nvarchar(255)"));
  QCOMPARE(typeOf(QStringLiteral("XY"), QStringLiteral("M_A_Align")), QStringLiteral("nvarchar(255)"));
  QCOMPARE(typeOf(QStringLiteral("XY"), QStringLiteral("M_A_Size")), QStringLiteral("int"));
  // The file's 63, the two template columns and the national ID's five.
  QCOMPARE(db.columns(QStringLiteral("XY")).size(), 70);

  QSqlQuery align = db.query(QStringLiteral("SELECT M_A_Align FROM XY ORDER BY rowid"));
  QVERIFY(align.next());
  QCOMPARE(align.value(0).toString(), firstAlign);
  QSqlQuery sent = db.query(QStringLiteral("SELECT count(*) FROM SMS_Send"));
  QVERIFY(sent.next());
  QCOMPARE(sent.value(0).toInt(), messages);

  // Running numbers go on after the highest one imported.
  db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('x')"));
  QSqlQuery skin = db.query(QStringLiteral("SELECT max(ID) FROM Skin"));
  QVERIFY(skin.next());
  // The new row gets 6, so the highest ID imported into Skin is 5.
  QCOMPARE(skin.value(0).toInt(), 6);
  db.exec(QStringLiteral("INSERT INTO SMS_Send (Mtn) VALUES ('x')"));
  QSqlQuery sms = db.query(QStringLiteral("SELECT max(ID_sms) FROM SMS_Send"));
  QVERIFY(sms.next());
  // The older file has no messages, so the first ID is 1; the newer holds 4 messages yet its next
  // ID is 6, so numbering follows the highest imported ID and not the count.
  QCOMPARE(sms.value(0).toInt(), messages == 0 ? 1 : 6);
}

void TestLegacyImport::clearLegacyPasswordIsHashedAtLogin() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Cheek.mdb"));
  importAccessDatabase(legacyFixture(QStringLiteral("Cheek-old.mdb")), path);
  TDM_1 dm;
  dm.connectTo(path);
  Dataset &login = *dm.ADOlogin();
  // A prefix of the password is refused, so the check is on the whole text.
  QVERIFY(!checkLogin(login, QStringLiteral("old432")));
  QVERIFY(checkLogin(login, QStringLiteral("old4321")));
  login.first();
  // After a successful login, the stored User field holds something other than the clear password,
  // at most 50 characters long.
  const QString stored = login.field(QStringLiteral("User"));
  QVERIFY(!stored.isEmpty());
  QVERIFY(stored != QLatin1String("old4321"));
  QVERIFY(stored.size() <= 50);
  // The password still works against what is now stored, and the same text with a trailing space
  // is refused.
  QVERIFY(checkLogin(login, QStringLiteral("old4321")));
  QVERIFY(!checkLogin(login, QStringLiteral("old4321 ")));
}

void TestLegacyImport::failedImportChangesNothing_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<qint64>("keep");
  // Cut inside a page, and cut at a page boundary (whole pages of rows and
  // pictures missing): neither may give a database with rows missing.
  QTest::newRow("cut mid-page") << QStringLiteral("Cheek-new.mdb") << qint64(200000);
  // Pages are 4096 bytes, so these rows cut the file after 60 pages, after 80 pages, or after the
  // first page.
  QTest::newRow("cut at a page") << QStringLiteral("Cheek-new.mdb") << qint64(4096 * 60);
  QTest::newRow("old, cut at a page") << QStringLiteral("Cheek-old.mdb") << qint64(4096 * 80);
  QTest::newRow("first page only") << QStringLiteral("Cheek-old.mdb") << qint64(4096);
}

void TestLegacyImport::failedImportChangesNothing() {
  QFETCH(QString, fixture);
  QFETCH(qint64, keep);
  QTemporaryDir dir;
  const QString path = copyFixture(fixture, dir.path(), QStringLiteral("Cheek.mdb"));
  QVERIFY(QFile::resize(path, keep));
  // The hash of the cut file, taken before the import, shows later that the failed in-place import
  // left it untouched.
  const QByteArray before = fileSha256Hex(path);

  QVERIFY_THROWS_EXCEPTION(Error, importAccessDatabase(path, path));
  QCOMPARE(fileSha256Hex(path), before);
  // The source is still an Access (Jet) file, and there is no backup copy or SQLite file beside
  // it.
  QCOMPARE(Database::fileKind(path), Database::FileKind::Jet);
  QCOMPARE(filesIn(dir.path()), QStringList{"Cheek.mdb"});

  const QString other = dir.filePath(QStringLiteral("new.db"));
  // A failed import into another name must create nothing at that name.
  QVERIFY_THROWS_EXCEPTION(Error, importAccessDatabase(path, other));
  QVERIFY(!QFile::exists(other));
  QCOMPARE(filesIn(dir.path()), QStringList{"Cheek.mdb"});
}

void TestLegacyImport::importIntoAnotherFileNeedsAFreeName() {
  QTemporaryDir dir;
  const QString taken = dir.filePath(QStringLiteral("Cheek.mdb"));
  // A file that is no register sits at the destination name; the import must refuse rather than
  // overwrite it, and its four bytes stay as they were.
  QFile file(taken);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("kept");
  file.close();
  QVERIFY_THROWS_EXCEPTION(Error,
                           importAccessDatabase(legacyFixture(QStringLiteral("Cheek-new.mdb")), taken));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("kept"));
  QCOMPARE(filesIn(dir.path()), QStringList{"Cheek.mdb"});
}

QTEST_GUILESS_MAIN(TestLegacyImport)
#include "test_legacy_import.moc"
