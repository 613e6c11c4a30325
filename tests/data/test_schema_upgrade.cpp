// Bringing an older database up to date: the messages table, the widening
// that runs once per installation, and the two template columns.

#include "core/error.h"
#include "data/dataset.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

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
    QTest::newRow("read-only, messages table missing")
        << true << true << QString() << QStringLiteral("readonly");
    QTest::newRow("read-only, up to date") << false << true << QString() << QStringLiteral("readonly");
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
