#include "core/error.h"
#include "data/access_reader.h"
#include "tests/legacy/legacy_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

// Damaged Access files: whatever is wrong in them, reading ends with Error.
class TestAccessReader : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void damagedFileEndsInError_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // The page after page 52 of a long picture value is named as page 52
    // itself: the chain of the value's pages never ends.
    QTest::newRow("picture pages in a loop")
        << QStringLiteral("Cheek-new.mdb") << qint64(213009) << QByteArray("\x34");
    // The pointer to the usage map of a table, which lists the table's pages,
    // points nowhere.
    QTest::newRow("table without its map of pages")
        << QStringLiteral("Cheek-new.mdb") << qint64(53299) << QByteArray("\xff\xff\xff\xff\xff");
  }
  void damagedFileEndsInError() {
    QFETCH(QString, fixture);
    QFETCH(qint64, offset);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = copyFixture(fixture, dir.path(), QStringLiteral("Cheek.mdb"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    AccessReader reader(path);
    QString damage;
    for (const QString &name : reader.tables()) {
      try {
        auto table = reader.table(name);
        while (table->next()) {
        }
      } catch (const Error &e) {
        damage = e.message();
      }
    }
    QVERIFY2(damage.contains(QStringLiteral("آسيب ديده است")), qPrintable(damage));
  }
};

QTEST_GUILESS_MAIN(TestAccessReader)
#include "test_access_reader.moc"
