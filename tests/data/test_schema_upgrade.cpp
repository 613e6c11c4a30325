// Bringing an older database up to date: the messages table, the widening
// that runs once per installation, and the two template columns.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

QByteArray fileHash(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Zeroes the first page of `table`'s rows, as a disk or a copy cut short
// leaves a register: the catalog still reads, the table does not.
void zeroRootPage(const QString &path, const QString &table) {
  const QStringList root = rawColumnValues(
      path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table));
  QCOMPARE(root.size(), 1);
  const QStringList pageSize = rawColumnValues(path, QStringLiteral("PRAGMA page_size"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.seek((root.first().toLongLong() - 1) * pageSize.first().toLongLong()));
  QCOMPARE(file.write(QByteArray(pageSize.first().toInt(), '\0')), pageSize.first().toLongLong());
}

} // namespace

class TestSchemaUpgrade : public QObject {
  Q_OBJECT

private slots:
  void olderDatabaseOpensAndGainsWhatItLacks() {
    TempHome home;
    const QString path = legacyDatabase(home);
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 0;
    upgradeSchema(dm, Update_db);
    dm.openDatasets();

    QCOMPARE(Update_db, 1);
    QCOMPARE(rawColumns(path, QStringLiteral("SMS_Send")),
             (QStringList{"ID_sms", "Mtn", "cost", "Darvajh", "Date_Send", "Time_Send", "Date_Res",
                          "Time_Res", "ID_Payam", "Tell_Send", "Date_Check", "Tell_Res"}));
    QVERIFY(dm.ADOSend_Sms()->isOpen() && dm.ADOSend_Sms()->isEmpty());
    QCOMPARE(dm.ADOSend_Sms()->sql(), QStringLiteral("select * from SMS_Send"));

    QCOMPARE(declaredType(path, QStringLiteral("XY"), QStringLiteral("M_A_Align")),
             QStringLiteral("nvarchar(255)"));
    QCOMPARE(declaredType(path, QStringLiteral("XY"), QStringLiteral("M_A_Size")).toLower(),
             QStringLiteral("int"));
    QCOMPARE(dm.xy()->field(QStringLiteral("Name_Bank")), QStringLiteral("Melli"));
    QVERIFY(dm.xy()->fieldValue(QStringLiteral("M_A_Align")).isNull());
    QVERIFY(dm.xy()->fieldValue(QStringLiteral("M_A_Size")).isNull());
    QCOMPARE(dm.xy()->sql(), QStringLiteral("Select * from  XY"));

    for (const auto &[table, column] : {std::pair{"D_Pardakht", "Darvajh"}, std::pair{"D_Pardakht", "Babat"},
                                        std::pair{"Skin", "skin"}, std::pair{"babat", "Sharh"}})
      QCOMPARE(declaredType(path, QString::fromLatin1(table), QString::fromLatin1(column)),
               QStringLiteral("nvarchar(255)"));
    QCOMPARE(dm.Dastorpardakht()->field(QStringLiteral("Darvajh")), QStringLiteral("Ali"));
    QCOMPARE(dm.Dastorpardakht()->field(QStringLiteral("Mablagh")), QStringLiteral("1000"));
    QCOMPARE(dm.ADOmosh()->field(QStringLiteral("skin")), QStringLiteral("Reza"));
    QCOMPARE(dm.ADOmosh()->field(QStringLiteral("ID")), QStringLiteral("1"));
  }

  // The widening changes the columns' declared types in the tables'
  // declarations, where the rows read the same either way: each table keeps
  // its pages and rows (none is copied into a new table), the file stays
  // sound, and a connection that was open meanwhile reads the wider types
  // and goes on writing.
  void wideningKeepsTheTables() {
    TempHome home;
    const QString path = legacyDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO D_Pardakht (Darvajh, Babat) VALUES (?, ?)")},
            {QStringLiteral("علي, \"رضايي\""), QStringLiteral("ي ی ک ك")});
    const QString roots =
        QStringLiteral("SELECT name || ':' || rootpage FROM sqlite_master WHERE type = 'table' "
                       "AND name IN ('D_Pardakht', 'Skin', 'babat') ORDER BY name");
    const QString rows = QStringLiteral("SELECT rowid || ':' || quote(Darvajh) || ':' || quote(Babat) FROM "
                                        "D_Pardakht ORDER BY rowid");
    const QStringList rootsBefore = rawColumnValues(path, roots);
    const QStringList rowsBefore = rawColumnValues(path, rows);
    QCOMPARE(rootsBefore.size(), 3);
    QCOMPARE(rowsBefore.size(), 2);
    const QString darvajhType =
        QStringLiteral("SELECT type FROM pragma_table_info('D_Pardakht') WHERE name = 'Darvajh'");
    Database other;
    other.open(path);
    QSqlQuery before = other.query(darvajhType);
    QVERIFY(before.next());
    QCOMPARE(before.value(0).toString(), QStringLiteral("nvarchar(50)"));
    before.finish();

    {
      TDM_1 dm;
      dm.connectTo(path);
      int Update_db = 0;
      upgradeSchema(dm, Update_db);
      QCOMPARE(Update_db, 1);
      dm.Connection().close();
    }

    QCOMPARE(rawColumnValues(path, roots), rootsBefore);
    QCOMPARE(rawColumnValues(path, rows), rowsBefore);
    QCOMPARE(rawColumnValues(path, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    for (const auto &[table, column] : {std::pair{"D_Pardakht", "Darvajh"}, std::pair{"D_Pardakht", "Babat"},
                                        std::pair{"Skin", "skin"}, std::pair{"babat", "Sharh"}})
      QCOMPARE(declaredType(path, QString::fromLatin1(table), QString::fromLatin1(column)),
               QStringLiteral("nvarchar(255)"));
    QSqlQuery after = other.query(darvajhType);
    QVERIFY(after.next());
    QCOMPARE(after.value(0).toString(), QStringLiteral("nvarchar(255)"));
    after.finish();
    const QString longPayee(200, QChar(u'ب'));
    other.exec(QStringLiteral("INSERT INTO D_Pardakht (Darvajh) VALUES (?)"), {longPayee});
    other.close();
    QCOMPARE(
        rawColumnValues(path, QStringLiteral("SELECT Darvajh FROM D_Pardakht ORDER BY rowid DESC LIMIT 1")),
        QStringList{longPayee});
  }

  void existingMessagesTableIsLeftAlone() {
    TempHome home;
    const QString path = legacyDatabase(home);
    rawExec(path, {QStringLiteral("CREATE TABLE sms_send (Other text)"),
                   QStringLiteral("INSERT INTO sms_send VALUES ('x')")});
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    dm.Connection().close();
    QCOMPARE(rawColumns(path, QStringLiteral("SMS_Send")), QStringList{"Other"});
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT Other FROM sms_send")), QStringList{"x"});
  }

  void wideningRunsOnlyWhileTheFlagIsZero() {
    TempHome home;
    const QString path = legacyDatabase(home);
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    QCOMPARE(Update_db, 1);
    dm.Connection().close();
    QCOMPARE(declaredType(path, QStringLiteral("D_Pardakht"), QStringLiteral("Darvajh")),
             QStringLiteral("nvarchar(50)"));
    QCOMPARE(declaredType(path, QStringLiteral("babat"), QStringLiteral("Sharh")),
             QStringLiteral("nvarchar(50)"));
    // The other steps still ran.
    QCOMPARE(declaredType(path, QStringLiteral("XY"), QStringLiteral("M_A_Size")).toLower(),
             QStringLiteral("int"));
  }

  void refusedUpgradeLeavesTheFlag_data() {
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("dropTable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("table to widen missing")
        << true << false << QStringLiteral("babat") << QStringLiteral("babat");
  }

  void refusedUpgradeLeavesTheFlag() {
    QFETCH(bool, legacy);
    QFETCH(bool, readOnly);
    QFETCH(QString, dropTable);
    QFETCH(QString, expected);
    TempHome home;
    const QString path = legacy ? legacyDatabase(home) : freshDatabase(home);
    if (!dropTable.isEmpty()) rawExec(path, {QStringLiteral("DROP TABLE ") + dropTable});
    TDM_1 dm;
    dm.connectTo(path, readOnly ? Database::Mode::ReadOnly : Database::Mode::ReadWrite);
    int Update_db = 0;
    try {
      upgradeSchema(dm, Update_db);
      QFAIL("upgraded");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(expected, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    QCOMPARE(Update_db, 0);
    dm.Connection().close();
    // Nothing was half done: the tables widened before the failure are as they were.
    if (legacy)
      QCOMPARE(declaredType(path, QStringLiteral("D_Pardakht"), QStringLiteral("Darvajh")),
               QStringLiteral("nvarchar(50)"));
  }

  // A register that can only be read opens for reading: nothing is written
  // to it, the widening waits for a start that may write, and what an older
  // register lacks is stood in for on the connection alone.
  void readOnlyRegisterOpensUnwritten_data() {
    QTest::addColumn<bool>("legacy");
    QTest::newRow("up to date") << false;
    QTest::newRow("of an older version") << true;
  }

  void readOnlyRegisterOpensUnwritten() {
    QFETCH(bool, legacy);
    TempHome home;
    const QString path = legacy ? legacyDatabase(home) : freshDatabase(home);
    const QByteArray before = fileHash(path);
    TDM_1 dm;
    dm.connectTo(path, Database::Mode::ReadOnly);
    QVERIFY(isReadOnlyConnection(dm.Connection()));
    int Update_db = 0;
    try {
      upgradeSchema(dm, Update_db);
      dm.openDatasets();
    } catch (const Error &e) {
      QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(Update_db, 0);
    QVERIFY(dm.ADOSend_Sms()->isOpen() && dm.ADOSend_Sms()->isEmpty());
    QVERIFY(dm.xy()->isOpen());
    QCOMPARE(dm.xy()->field(QStringLiteral("Name_Bank")), legacy ? QStringLiteral("Melli") : QString());
    QVERIFY(dm.xy()->fieldValue(QStringLiteral("M_A_Size")).isNull());
    QCOMPARE(dm.Dastorpardakht()->field(QStringLiteral("Darvajh")),
             legacy ? QStringLiteral("Ali") : QString());
    dm.closeDatasets();
    dm.Connection().close();
    QCOMPARE(fileHash(path), before);
    if (legacy) QCOMPARE(declaredType(path, QStringLiteral("XY"), QStringLiteral("M_A_Size")), QString());
  }

  // A damaged register is refused before the upgrade writes to it: the
  // widening would rebuild the issued cheques, customers and descriptions
  // out of a file whose received cheques cannot be read, and only then would
  // opening the datasets find the damage.
  void damagedRegisterIsRefusedUnwritten_data() {
    QTest::addColumn<QString>("damagedTable");
    QTest::addColumn<int>("Update_db");
    QTest::newRow("received cheques, first start") << QStringLiteral("CheekIn") << 0;
    QTest::newRow("issued cheques, first start") << QStringLiteral("D_Pardakht") << 0;
    QTest::newRow("customers, indexes missing") << QStringLiteral("Skin") << 1;
  }

  void damagedRegisterIsRefusedUnwritten() {
    QFETCH(QString, damagedTable);
    QFETCH(int, Update_db);
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path,
            {QStringLiteral("INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh) VALUES ('Melli', '1', '1000')"),
             QStringLiteral("INSERT INTO CheekIn (bank, Sh_Ch) VALUES ('Melli', '2')"),
             QStringLiteral("INSERT INTO Skin (skin) VALUES ('Reza')")});
    // A new file gets the registers' indexes from its first start: the
    // upgrade has something to write even when the widening has run.
    zeroRootPage(path, damagedTable);
    const QByteArray before = fileHash(path);
    {
      TDM_1 dm;
      dm.connectTo(path);
      int flag = Update_db;
      QString refusal;
      try {
        upgradeSchema(dm, flag);
        dm.openDatasets();
      } catch (const Error &e) {
        refusal = e.message();
      }
      dm.Connection().close();
      QVERIFY2(fileHash(path) == before, "the damaged register was written");
      QCOMPARE(flag, Update_db);
      QVERIFY2(refusal.startsWith(QStringLiteral("بانک اطلاعاتي آسيب ديده است")), qPrintable(refusal));
    }
  }

  void failedTemplateStepIsSilentAndOpeningNamesTheField() {
    TempHome home;
    const QString path = legacyDatabase(home);
    // M_A_Align alone: adding both columns is refused, as on the old engine.
    rawExec(path, {QStringLiteral("ALTER TABLE XY ADD COLUMN M_A_Align nvarchar(255)")});
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    try {
      dm.openDatasets();
      QFAIL("opened");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(QLatin1String("M_A_Size")), qPrintable(e.message()));
    }
    dm.Connection().close();
    QCOMPARE(declaredType(path, QStringLiteral("XY"), QStringLiteral("M_A_Size")), QString());
  }

  void findCulemnReadsTheCurrentColumns() {
    TempHome home;
    const QString path = legacyDatabase(home);
    TDM_1 dm;
    dm.connectTo(path);
    QVERIFY_THROWS_EXCEPTION(Error, dm.xy()->open());
    QVERIFY(FindCulemn(*dm.xy(), QStringLiteral("name_bank")));
    QVERIFY(!FindCulemn(*dm.xy(), QStringLiteral("M_A_Size")));
  }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "test_schema_upgrade.moc"
