// Two programs installing the same template package into one database at the
// same moment: one installs it, the other finds it installed; the database
// ends with one row of that name.

#include "data/database.h"
#include "templates/sample_template.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

class TestConcurrentInstall : public QObject {
  Q_OBJECT

private slots:
  void samePackageTwiceAtOnce() {
    TempHome home;
    home.write(QStringLiteral("Install.ini"), "[Packages]\nPassword=Pkg-Test-2026\n");
    const QString package =
        copyFixture(QStringLiteral("Saman.zip"), home.path(), QStringLiteral("Saman.zip"));
    // Several rounds: the two installs overlap differently in each.
    for (int round = 0; round < 4; ++round) {
      const QString dbPath = home.file(QStringLiteral("Cheek-%1.mdb").arg(round));
      templates::createDatabaseWithSample(dbPath);
      QProcess one, two;
      const QStringList args{QStringLiteral("install-package"), QStringLiteral("--db"), dbPath, package};
      one.start(binary(QStringLiteral("tarvandctl")), args);
      two.start(binary(QStringLiteral("tarvandctl")), args);
      QVERIFY(one.waitForFinished(60000));
      QVERIFY(two.waitForFinished(60000));
      QList<int> codes{one.exitCode(), two.exitCode()};
      std::sort(codes.begin(), codes.end());
      QCOMPARE(codes, (QList<int>{0, 1}));

      Database db;
      db.open(dbPath);
      QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM XY WHERE Name_Bank = ?"),
                             {QStringLiteral("بانک نمونه - بسته الف")});
      QVERIFY(q.next());
      QCOMPARE(q.value(0).toInt(), 1);
    }
  }
};

QTEST_MAIN(TestConcurrentInstall)
#include "test_concurrent_install.moc"
