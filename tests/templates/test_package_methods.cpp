#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "templates/sample_template.h"
#include "templates/template_package.h"
#include "tests/test_support.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace tarvand;

// Packages whose database entry uses a compression or encryption libzip
// cannot undo: the installation fails as for any unreadable entry, and
// nothing of the opening attempt stays behind (the sanitizer build checks the
// memory).
class TestPackageMethods : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void unknownMethodFailsTheExtraction_data() {
    QTest::addColumn<QByteArray>("archive");
    // Odd.zip holding Odd.mdb, stored; its headers name compression method
    // 115 and the strong-encryption flag, whose method libzip does not know.
    QTest::newRow("unknown encryption and compression") << QByteArray(
        "\x50\x4b\x03\x04\x14\x00\x41\x00\x73\x00\x6b\xac\x90\x5d\x0b\xe0\xf6\xf4\x10\x00\x00\x00\x10"
        "\x00\x00\x00\x07\x00\x00\x00\x4f\x64\x64\x2e\x6d\x64\x62\x53\x51\x4c\x69\x74\x65\x20\x66\x6f"
        "\x72\x6d\x61\x74\x20\x33\x00\x50\x4b\x01\x02\x14\x03\x14\x00\x41\x00\x73\x00\x6b\xac\x90\x5d"
        "\x0b\xe0\xf6\xf4\x10\x00\x00\x00\x10\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x80\x01\x00\x00\x00\x00\x4f\x64\x64\x2e\x6d\x64\x62\x50\x4b\x05\x06\x00\x00\x00\x00\x01"
        "\x00\x01\x00\x35\x00\x00\x00\x35\x00\x00\x00\x00\x00",
        128);
  }
  void unknownMethodFailsTheExtraction() {
    QFETCH(QByteArray, archive);
    test::TempHome home;
    const QString dbPath = home.file(QStringLiteral("Cheek.mdb"));
    templates::createDatabaseWithSample(dbPath);
    Database db;
    db.open(dbPath);
    Dataset xy(QStringLiteral("XY"), db);
    home.write(QStringLiteral("Odd.zip"), archive);

    QVERIFY_THROWS_EXCEPTION(Error, templates::installPackage(xy, home.file(QStringLiteral("Odd.zip")),
                                                              QStringLiteral("Pkg-Test-2026")));
    QSqlQuery q = db.query(QStringLiteral("select count(*) from XY"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
  }
};

QTEST_MAIN(TestPackageMethods)
#include "test_package_methods.moc"
