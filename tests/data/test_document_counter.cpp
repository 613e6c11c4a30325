// The document number the receipt, payment order and cash order share. It
// lives in the database, a server's or a file's, and clerks claiming numbers
// at the same time never get one twice; on a file the main window's counter
// of Config.ini counts too and follows each claim.

#include "core/error.h"
#include "data/database.h"
#include "data/database_copy.h"
#include "data/document_counter.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QSet>
#include <QTest>
#include <thread>

using namespace tarvand;
using namespace tarvand::test;

class TestDocumentCounter : public QObject {
  Q_OBJECT

private slots:
  // The counter before, the number in the box, then what the document gets
  // and what the screens show next.
  void claim_data() {
    QTest::addColumn<qint64>("before"); // -1: no row yet
    QTest::addColumn<qint64>("box");
    QTest::addColumn<qint64>("got");
    QTest::addColumn<qint64>("after");
    QTest::newRow("first number of a new database") << qint64(-1) << qint64(0) << qint64(0) << qint64(1);
    QTest::newRow("first number typed over") << qint64(-1) << qint64(1200) << qint64(1200) << qint64(1201);
    QTest::newRow("the box's number is free") << qint64(41) << qint64(41) << qint64(41) << qint64(42);
    QTest::newRow("taken by another clerk") << qint64(45) << qint64(41) << qint64(45) << qint64(46);
    QTest::newRow("typed over higher") << qint64(45) << qint64(900) << qint64(900) << qint64(901);
    QTest::newRow("past 32 bits") << qint64(9000000000LL) << qint64(9000000000LL) << qint64(9000000000LL)
                                  << qint64(9000000001LL);
  }
  void claim() {
    QFETCH(qint64, before);
    QFETCH(qint64, box);
    QFETCH(qint64, got);
    QFETCH(qint64, after);
    TempHome home;
    Database db;
    db.open(freshDatabase(home));
    // A file's main window counter counts: here it holds nothing above the table.
    qint64 local = onServer() ? 7 : 0;
    DocumentCounter counter(db, &local);
    QVERIFY(counter.shared());
    if (before >= 0) counter.raiseTo(before);
    QCOMPARE(counter.next(), qMax<qint64>(before, 0));
    QCOMPARE(counter.claim(box), got);
    QCOMPARE(counter.next(), after);
    // Another clerk's connection sees the same counter; Config.ini's is left
    // alone on a server and follows the claim on a file.
    Database other;
    other.open(db.path());
    QCOMPARE(DocumentCounter(other, nullptr).next(), after);
    QCOMPARE(local, onServer() ? qint64(7) : after);
  }

  // A job that did not print gives its number back, unless another clerk
  // has taken a later one since.
  void giveBack_data() {
    QTest::addColumn<bool>("otherClaimed");
    QTest::addColumn<qint64>("after");
    QTest::newRow("no one since") << false << qint64(10);
    QTest::newRow("another clerk since") << true << qint64(12);
  }
  void giveBack() {
    QFETCH(bool, otherClaimed);
    QFETCH(qint64, after);
    TempHome home;
    Database a, b;
    a.open(freshDatabase(home));
    b.open(a.path());
    DocumentCounter mine(a, nullptr), theirs(b, nullptr);
    mine.raiseTo(10);
    const qint64 claimed = mine.claim(10);
    QCOMPARE(claimed, qint64(10));
    if (otherClaimed) QCOMPARE(theirs.claim(10), qint64(11));
    mine.giveBack(claimed);
    QCOMPARE(theirs.next(), after);
  }

  // Two clerks, each on a connection of its own (on a file: two programs on
  // one file in a shared folder), print at the same time from
  // boxes that show what they read before: every document gets a number of
  // its own, and the counter ends after the highest.
  void concurrentClaimsAreDistinct() {
    TempHome home;
    const QString location = freshDatabase(home);
    constexpr int kEach = 300;
    QList<qint64> numbers[2];
    QString failures[2];
    auto clerk = [&](int i) {
      try {
        Database db;
        db.open(location);
        DocumentCounter counter(db, nullptr);
        for (int n = 0; n < kEach; ++n)
          numbers[i] << counter.claim(counter.next());
      } catch (const Error &e) {
        failures[i] = e.message();
      }
    };
    std::thread first(clerk, 0), second(clerk, 1);
    first.join();
    second.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    QSet<qint64> distinct;
    for (const QList<qint64> &list : numbers)
      for (qint64 n : list)
        distinct.insert(n);
    QCOMPARE(distinct.size(), 2 * kEach);
    // Nothing skipped: the claims read the counter just before.
    QCOMPARE(*std::max_element(distinct.cbegin(), distinct.cend()), qint64(2 * kEach - 1));
    Database db;
    db.open(location);
    QCOMPARE(DocumentCounter(db, nullptr).next(), qint64(2 * kEach));
  }

  // The table is made by init-db and by the start-up upgrade of a server's
  // database that lacks it; a file gets it from its first claim only.
  void tableMadeOnServerOnly() {
    TempHome home;
    const QString location = freshDatabase(home);
    Database probe;
    probe.open(location);
    QCOMPARE(probe.hasTable(QStringLiteral("Tv_Setting")), onServer());
    if (onServer()) {
      DocumentCounter(probe, nullptr).raiseTo(12);
      probe.exec(QStringLiteral("DROP TABLE Tv_Setting"));
      // A database not upgraded yet shows 0 rather than failing the screen.
      QCOMPARE(DocumentCounter(probe, nullptr).next(), qint64(0));
    }
    probe.close();
    TDM_1 dm;
    dm.connectTo(location);
    int updated = 1;
    upgradeSchema(dm, updated);
    QCOMPARE(dm.Connection().hasTable(QStringLiteral("Tv_Setting")), onServer());
  }

  // A file of an older version has no table and the number in Config.ini:
  // the first claim goes on from it and makes the table, and later claims of
  // either program on the file go on from there. A file opened read-only
  // claims nothing and keeps to the main window's counter.
  void fileGoesOnFromConfigIni() {
    if (onServer()) QSKIP("a server's counter is in the database alone");
    TempHome home;
    const QString location = freshDatabase(home);
    Database db, second;
    db.open(location);
    second.open(location);
    qint64 local = 41, secondLocal = 12; // each desk's Config.ini
    DocumentCounter counter(db, &local), secondCounter(second, &secondLocal);
    QVERIFY(counter.shared());
    QCOMPARE(counter.next(), qint64(41));
    QVERIFY(!db.hasTable(QStringLiteral("Tv_Setting")));
    QCOMPARE(counter.claim(3), qint64(41)); // a lower number typed in the box
    QCOMPARE(local, qint64(42));
    QVERIFY(db.hasTable(QStringLiteral("Tv_Setting")));
    // The other desk's older Config.ini does not give 12 again.
    QCOMPARE(secondCounter.next(), qint64(42));
    QCOMPARE(secondCounter.claim(secondCounter.next()), qint64(42));
    QCOMPARE(secondLocal, qint64(43));
    QCOMPARE(counter.claim(counter.next()), qint64(43));
    QCOMPARE(counter.claim(900), qint64(900));
    counter.giveBack(900);
    QCOMPARE(local, qint64(900));
    QCOMPARE(secondCounter.next(), qint64(900));

    Database readOnly;
    readOnly.open(location, Database::Mode::ReadOnly);
    qint64 readOnlyLocal = 5;
    DocumentCounter fixed(readOnly, &readOnlyLocal);
    QVERIFY(!fixed.shared());
    QCOMPARE(fixed.claim(5), qint64(5));
    QCOMPARE(readOnlyLocal, qint64(5));
  }

  // A register moved off a server leaves the counter behind on a file (a
  // file keeps it in Config.ini); moved to another server, it goes along.
  void copyLeavesOrCarriesTheCounter() {
    if (!onServer()) QSKIP("only a server has the counter");
    TempHome home;
    const QString location = freshDatabase(home);
    {
      Database db;
      db.open(location);
      DocumentCounter(db, nullptr).raiseTo(777);
    }
    const QString file = home.file(QStringLiteral("moved.db"));
    const QList<CopiedTable> toFile = copyDatabase(location, file, false);
    for (const CopiedTable &t : toFile)
      QVERIFY2(t.name.compare(QLatin1String("Tv_Setting"), Qt::CaseInsensitive) != 0, qPrintable(t.name));
    Database moved;
    moved.open(file);
    QVERIFY(!moved.hasTable(QStringLiteral("Tv_Setting")));

    const QString server = freshDatabase(home);
    copyDatabase(location, server, false);
    Database there;
    there.open(server);
    QCOMPARE(DocumentCounter(there, nullptr).next(), qint64(777));
  }
};

QTEST_GUILESS_MAIN(TestDocumentCounter)
#include "test_document_counter.moc"
