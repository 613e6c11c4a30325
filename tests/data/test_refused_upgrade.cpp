// The start-up upgrade passes over the steps a database refuses (a read-only
// connection, a file another program locks): each refused step is rolled
// back whole, and the statements after it, in the upgrade and in the screens,
// still run. On PostgreSQL a failed statement would poison everything after
// it until the rollback, so this runs on both engines.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

class TestRefusedUpgrade : public QObject {
  Q_OBJECT

private slots:
  void readOnlyDatabaseStillOpens() {
    TempHome home;
    // A new database lacks the registers' indexes until the upgrade makes them.
    const QString location = freshDatabase(home);
    QStringList older{QStringLiteral("ALTER TABLE Skin DROP COLUMN CodeMelli"),
                      QStringLiteral("INSERT INTO Skin (skin) VALUES ('مشتري اول')")};
    if (onServer()) older << QStringLiteral("DROP TABLE Tv_Setting");
    rawExec(location, older);

    TDM_1 dm;
    dm.connectTo(location, Database::Mode::ReadOnly);
    int updated = 1;
    upgradeSchema(dm, updated);
    dm.openDatasets();

    Database &db = dm.Connection();
    QVERIFY(!db.inTransaction());
    // Each refused step left nothing behind.
    QVERIFY(!db.columns(QStringLiteral("Skin")).contains(QStringLiteral("CodeMelli"), Qt::CaseInsensitive));
    QVERIFY(!db.indexes().contains(QStringLiteral("ix_D_Pardakht_Condition"), Qt::CaseInsensitive));
    QVERIFY(!db.hasTable(QStringLiteral("Tv_Setting")));
    // The connection reads on.
    QSqlQuery q = db.query(QStringLiteral("SELECT skin FROM Skin"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("مشتري اول"));
  }
};

QTEST_GUILESS_MAIN(TestRefusedUpgrade)
#include "test_refused_upgrade.moc"
