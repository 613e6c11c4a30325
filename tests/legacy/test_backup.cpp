#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "core/error.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/database_copy.h"
#include "data/legacy_import.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// A register with every table, texts and pictures: the current legacy fixture imported.
QString makeDatabase(const QString &folder) {
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("Cheek.mdb"));
  importAccessDatabase(legacyFixture(QStringLiteral("Cheek-new.mdb")), path);
  return path;
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every row of a server's register, through a copy into a new file.
QStringList dumpServer(const QString &address, const TempHome &home) {
  static int n = 0;
  const QString file = home.file(QStringLiteral("dump-%1.db").arg(++n));
  copyDatabase(address, file, false);
  return dumpDatabase(file);
}

qint64 rowCount(const QString &location, const QString &table) {
  Database db;
  db.open(location, Database::Mode::ReadOnly);
  QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db.quote(table)));
  return q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

class TestBackup : public QObject {
  Q_OBJECT

private slots:
  void roundTripGivesIdenticalRows();
  void backupIsConsistentWhileTheDatabaseIsWritten();
  void refusalsChangeNothing_data();
  void refusalsChangeNothing();
  void stoppedBackupKeepsTheOldOne();
  void backupIntoAFullPlaceKeepsTheOldOne();
  void restoreImportsAnAccessFile();
  void failedRestoreLeavesTheConnectionWorking();
  void connectChecksTheFileFirst_data();
  void connectChecksTheFileFirst();
  void commandLine();
  void serverBackupAndRestore();
  void failedServerRestoreKeepsItsRows_data();
  void failedServerRestoreKeepsItsRows();
  void serverRestoreImportsAnAccessFile();
  void serverMessagesHideThePassword();
};

void TestBackup::roundTripGivesIdenticalRows() {
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  const QStringList original = dumpDatabase(db);
  QVERIFY(original.size() > 60);
  // A stale backup in the folder is replaced.
  writeFile(dir.filePath(QStringLiteral("usb/Cheek.mdb")), "stale");

  QList<qint64> reported;
  const QString backup =
      backupDatabase(db, dir.filePath(QStringLiteral("usb")), [&](qint64 done, qint64 total) {
        reported << done;
        return done <= total;
      });
  QCOMPARE(backup, dir.filePath(QStringLiteral("usb/Cheek.mdb")));
  QCOMPARE(dumpDatabase(backup), original);
  QVERIFY(reported.size() >= 2);
  QCOMPARE(reported.last(), QFileInfo(db).size());
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("usb"))), QStringList{"Cheek.mdb"});

  {
    Database open;
    open.open(db);
    open.exec(QStringLiteral("DELETE FROM D_Pardakht"));
    open.exec(QStringLiteral("UPDATE XY SET Image = NULL"));
  }
  const QStringList changed = dumpDatabase(db);
  QVERIFY(changed != original);
  const Restore restored = restoreDatabase(backup, db);
  QVERIFY(!restored.imported);
  QCOMPARE(dumpDatabase(db), original);
  // The register that was replaced stays beside it.
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("Date"))),
           (QStringList{"Cheek.before-restore.mdb", "Cheek.mdb"}));
  QCOMPARE(restored.keptAs, dir.filePath(QStringLiteral("Date/Cheek.before-restore.mdb")));
  QCOMPARE(dumpDatabase(restored.keptAs), changed);
}

void TestBackup::backupIsConsistentWhileTheDatabaseIsWritten() {
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  const QStringList committed = dumpDatabase(db);
  Database writer;
  writer.open(db);
  writer.beginTransaction();
  writer.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('not yet')"));
  QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("usb"))));
  const QString backup = backupDatabase(db, dir.filePath(QStringLiteral("usb")));
  writer.commit();
  QCOMPARE(dumpDatabase(backup), committed);
}

void TestBackup::refusalsChangeNothing_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("chosen"); // relative to the test folder
  QTest::newRow("backup into the database's own folder") << "backup"
                                                         << "Date";
  QTest::newRow("backup into a missing folder") << "backup"
                                                << "nowhere";
  QTest::newRow("restore of the database onto itself") << "restore"
                                                       << "Date/Cheek.mdb";
  QTest::newRow("restore of a missing file") << "restore"
                                             << "usb/missing.mdb";
  QTest::newRow("restore of a text file") << "restore"
                                          << "usb/notes.mdb";
  QTest::newRow("restore of a cut database") << "restore"
                                             << "usb/cut.mdb";
  QTest::newRow("restore of another program's database") << "restore"
                                                         << "usb/foreign.mdb";
  QTest::newRow("restore of a cut Access file") << "restore"
                                                << "usb/cut-access.mdb";
}

void TestBackup::refusalsChangeNothing() {
  QFETCH(QString, operation);
  QFETCH(QString, chosen);
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  writeFile(dir.filePath(QStringLiteral("usb/notes.mdb")), "Cheek.mdb\nnot a database\n");
  writeFile(dir.filePath(QStringLiteral("usb/cut.mdb")), readFile(db).left(8192));
  {
    Database foreign;
    QFile::copy(db, dir.filePath(QStringLiteral("usb/foreign.mdb")));
    foreign.open(dir.filePath(QStringLiteral("usb/foreign.mdb")));
    foreign.exec(QStringLiteral("DROP TABLE XY"));
  }
  writeFile(dir.filePath(QStringLiteral("usb/cut-access.mdb")),
            readFile(legacyFixture(QStringLiteral("Cheek-new.mdb"))).left(4096 * 60));
  const QByteArray before = fileSha256Hex(db);
  const QStringList usb = filesIn(dir.filePath(QStringLiteral("usb")));

  if (operation == QLatin1String("backup"))
    QVERIFY_THROWS_EXCEPTION(Error, backupDatabase(db, dir.filePath(chosen)));
  else
    QVERIFY_THROWS_EXCEPTION(Error, restoreDatabase(dir.filePath(chosen), db));

  QCOMPARE(fileSha256Hex(db), before);
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("Date"))), QStringList{"Cheek.mdb"});
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("usb"))), usb);
}

void TestBackup::stoppedBackupKeepsTheOldOne() {
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  const QString folder = dir.filePath(QStringLiteral("usb"));
  writeFile(folder + QStringLiteral("/Cheek.mdb"), "the old backup");
  int calls = 0;
  // Stopped after the first pages are written.
  QVERIFY_THROWS_EXCEPTION(Error, backupDatabase(db, folder, [&](qint64 done, qint64) {
                             ++calls;
                             return done == 0;
                           }));
  QVERIFY(calls >= 2);
  QCOMPARE(readFile(folder + QStringLiteral("/Cheek.mdb")), QByteArray("the old backup"));
  QCOMPARE(filesIn(folder), QStringList{"Cheek.mdb"});

  // A restore stopped the same way leaves the database as it was.
  const QByteArray before = fileSha256Hex(db);
  const QString other = makeDatabase(dir.filePath(QStringLiteral("other")));
  QVERIFY_THROWS_EXCEPTION(Error, restoreDatabase(other, db, [](qint64 done, qint64) { return done == 0; }));
  QCOMPARE(fileSha256Hex(db), before);
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("Date"))), QStringList{"Cheek.mdb"});
}

void TestBackup::backupIntoAFullPlaceKeepsTheOldOne() {
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  const QString folder = dir.filePath(QStringLiteral("usb"));
  writeFile(folder + QStringLiteral("/Cheek.mdb"), "the old backup");
  // Files of this process may not grow past 64 KiB: the copy runs out of
  // room part-way, as on a full stick.
  struct rlimit old {};
  QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    backupDatabase(db, folder);
  } catch (const Error &) {
    failed = true;
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  QVERIFY(failed);
  QCOMPARE(readFile(folder + QStringLiteral("/Cheek.mdb")), QByteArray("the old backup"));
  QCOMPARE(filesIn(folder), QStringList{"Cheek.mdb"});
}

void TestBackup::restoreImportsAnAccessFile() {
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  {
    Database open;
    open.open(db);
    open.exec(QStringLiteral("DELETE FROM Skin"));
  }
  const QString chosen = copyFixture(QStringLiteral("Cheek-old.mdb"), dir.filePath(QStringLiteral("usb")),
                                     QStringLiteral("Cheek.mdb"));
  const QByteArray chosenBefore = fileSha256Hex(chosen);
  const QStringList replaced = dumpDatabase(db);
  const Restore restored = restoreDatabase(chosen, db);
  QVERIFY(restored.imported);
  QCOMPARE(restored.import.rows(QStringLiteral("Skin")), 5);
  QCOMPARE(restored.import.rows(QStringLiteral("D_Pardakht")), 25);
  QCOMPARE(fileSha256Hex(chosen), chosenBefore);
  QCOMPARE(Database::fileKind(db), Database::FileKind::SQLite);
  checkOurDatabase(db);
  QCOMPARE(rowCount(db, QStringLiteral("Skin")), 5);
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("Date"))),
           (QStringList{"Cheek.before-restore.mdb", "Cheek.mdb"}));
  QCOMPARE(dumpDatabase(restored.keptAs), replaced);
  QCOMPARE(filesIn(dir.filePath(QStringLiteral("usb"))), QStringList{"Cheek.mdb"});
}

void TestBackup::failedRestoreLeavesTheConnectionWorking() {
  QTemporaryDir dir;
  const QString db = makeDatabase(dir.filePath(QStringLiteral("Date")));
  writeFile(dir.filePath(QStringLiteral("usb/Cheek.mdb")), "not a database");
  Database open;
  open.open(db);
  QVERIFY_THROWS_EXCEPTION(Error, restoreDatabase(dir.filePath(QStringLiteral("usb/Cheek.mdb")), db));
  open.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('after')"));
  QSqlQuery count = open.query(QStringLiteral("SELECT count(*) FROM babat"));
  QVERIFY(count.next());
  QCOMPARE(count.value(0).toInt(), 5);
}

void TestBackup::connectChecksTheFileFirst_data() {
  QTest::addColumn<QString>("file"); // relative to the test folder
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<int>("importedCheques"); // -1: nothing imported
  QTest::newRow("missing") << "gone/Cheek.mdb" << QStringLiteral("فايل مورد نظر پيدا نشد") << -1;
  QTest::newRow("name in another case")
      << "lower/cheek.mdb" << QStringLiteral("فايل به درستي انتخاب نشده است") << -1;
  QTest::newRow("extension in another case")
      << "upper/Cheek.MDB" << QStringLiteral("فايل به درستي انتخاب نشده است") << -1;
  QTest::newRow("another name") << "other/Backup.mdb" << QStringLiteral("فايل به درستي انتخاب نشده است")
                                << -1;
  QTest::newRow("ours") << "ours/Cheek.mdb" << QString() << -1;
  QTest::newRow("Access") << "access/Cheek.mdb" << QString() << 25;
}

void TestBackup::connectChecksTheFileFirst() {
  QFETCH(QString, file);
  QFETCH(QString, refusal);
  QFETCH(int, importedCheques);
  QTemporaryDir dir;
  makeDatabase(dir.filePath(QStringLiteral("ours")));
  for (const char *name : {"lower/cheek.mdb", "upper/Cheek.MDB", "other/Backup.mdb"}) {
    const QString copy = dir.filePath(QString::fromLatin1(name));
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("ours/Cheek.mdb")), copy));
  }
  copyFixture(QStringLiteral("Cheek-new.mdb"), dir.filePath(QStringLiteral("access")),
              QStringLiteral("Cheek.mdb"));
  const QString path = dir.filePath(file);
  const QByteArray before = fileSha256Hex(path);

  if (!refusal.isEmpty()) {
    try {
      prepareConnect(path);
      QFAIL("not refused");
    } catch (const Error &e) {
      QCOMPARE(e.message(), refusal);
    }
    QCOMPARE(fileSha256Hex(path), before);
    return;
  }
  const std::optional<LegacyImport> imported = prepareConnect(path);
  QCOMPARE(imported ? imported->rows(QStringLiteral("D_Pardakht")) : -1, importedCheques);
  checkOurDatabase(path);
  if (imported) QCOMPARE(fileSha256Hex(imported->keptOriginal), before);
}

void TestBackup::commandLine() {
  QTemporaryDir dir;
  auto run = [](const QStringList &args, QByteArray *output = nullptr) {
    QProcess p;
    p.start(binary(QStringLiteral("tarvandctl")), args);
    p.waitForFinished(60000);
    if (output) *output = p.readAllStandardOutput();
    return p.exitCode();
  };
  const QString db = dir.filePath(QStringLiteral("Date/Cheek.mdb"));
  QDir().mkpath(dir.filePath(QStringLiteral("Date")));
  QDir().mkpath(dir.filePath(QStringLiteral("usb")));
  QByteArray output;
  QCOMPARE(run({QStringLiteral("import"), legacyFixture(QStringLiteral("Cheek-old.mdb")), db}, &output), 0);
  QVERIFY(output.split('\n').contains("D_Pardakht\t25"));
  QVERIFY(output.split('\n').contains("Skin\t5"));
  QCOMPARE(run({QStringLiteral("backup"), QStringLiteral("--db"), db, dir.filePath(QStringLiteral("usb"))},
               &output),
           0);
  QCOMPARE(output.trimmed(), dir.filePath(QStringLiteral("usb/Cheek.mdb")).toUtf8());
  const QStringList rows = dumpDatabase(db);
  QCOMPARE(dumpDatabase(dir.filePath(QStringLiteral("usb/Cheek.mdb"))), rows);

  writeFile(dir.filePath(QStringLiteral("usb/notes.txt")), "text");
  const QByteArray before = fileSha256Hex(db);
  QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--db"), db,
                dir.filePath(QStringLiteral("usb/notes.txt"))}),
           2);
  QCOMPARE(fileSha256Hex(db), before);
  QCOMPARE(run({QStringLiteral("restore"), QStringLiteral("--db"), db,
                dir.filePath(QStringLiteral("usb/Cheek.mdb"))}),
           0);
  QCOMPARE(dumpDatabase(db), rows);
}

// A server's register backed up into an ordinary file of ours and restored
// over changed rows, by the core and by the command.
void TestBackup::serverBackupAndRestore() {
  TempHome home;
  EngineDatabase server(QStringLiteral("postgresql"), home);
  TARVAND_REQUIRE_DATABASE(server);
  const QString source = makeDatabase(home.file(QStringLiteral("source")));
  copyDatabase(source, server.location(), true);
  writeFile(home.file(QStringLiteral("usb/Cheek.mdb")), "stale");

  QList<qint64> reported;
  const QString backup =
      backupDatabase(server.location(), home.file(QStringLiteral("usb")), [&](qint64 done, qint64 total) {
        reported << done << total;
        return true;
      });
  QCOMPARE(backup, home.file(QStringLiteral("usb/Cheek.mdb")));
  QCOMPARE(filesIn(home.file(QStringLiteral("usb"))), QStringList{"Cheek.mdb"});
  QCOMPARE(reported, (QList<qint64>{0, 1, 1, 1}));
  checkOurDatabase(backup);
  for (const QString &table : {QStringLiteral("D_Pardakht"), QStringLiteral("XY"), QStringLiteral("Skin")})
    QCOMPARE(rowCount(backup, table), rowCount(source, table));
  const QStringList taken = dumpDatabase(backup);

  {
    Database db;
    db.open(server.location());
    db.exec(QStringLiteral("DELETE FROM D_Pardakht"));
    db.exec(QStringLiteral("UPDATE XY SET Image = NULL"));
    db.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('after the backup')"));
  }
  QVERIFY(dumpServer(server.location(), home) != taken);
  const Restore restored = restoreDatabase(backup, server.location());
  QVERIFY(!restored.imported);
  QCOMPARE(dumpServer(server.location(), home), taken);

  // The command, its --db a server: the rows come back again, and the
  // address it prints carries no password.
  {
    Database db;
    db.open(server.location());
    db.exec(QStringLiteral("DELETE FROM Skin"));
  }
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")),
          {QStringLiteral("restore"), QStringLiteral("--db"), server.location(), backup});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
           Database::displayLocation(server.location()));
  QCOMPARE(dumpServer(server.location(), home), taken);
  p.start(binary(QStringLiteral("tarvandctl")), {QStringLiteral("backup"), QStringLiteral("--db"),
                                                 server.location(), home.file(QStringLiteral("usb"))});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(dumpDatabase(backup), taken);
}

void TestBackup::failedServerRestoreKeepsItsRows_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("a file that is no register") << "text";
  QTest::newRow("a register the server refuses part-way") << "bad value";
  QTest::newRow("a missing file") << "missing";
  QTest::newRow("a register without cheques, not agreed to") << "no cheques";
}

void TestBackup::failedServerRestoreKeepsItsRows() {
  QFETCH(QString, kind);
  TempHome home;
  EngineDatabase server(QStringLiteral("postgresql"), home);
  TARVAND_REQUIRE_DATABASE(server);
  copyDatabase(makeDatabase(home.file(QStringLiteral("source"))), server.location(), true);
  const QString chosen = home.file(QStringLiteral("usb/Cheek.mdb"));
  if (kind == QLatin1String("text")) {
    writeFile(chosen, "not a database");
  } else if (kind == QLatin1String("bad value") || kind == QLatin1String("no cheques")) {
    // A register of ours whose template holds a word where a number goes:
    // the file takes it, the server refuses it after the old rows are gone
    // inside the copy's transaction.
    QDir().mkpath(home.file(QStringLiteral("usb")));
    QCOMPARE(backupDatabase(server.location(), home.file(QStringLiteral("usb"))), chosen);
    Database file;
    file.open(chosen);
    file.exec(QStringLiteral("DELETE FROM D_Pardakht"));
    if (kind == QLatin1String("bad value")) file.exec(QStringLiteral("UPDATE XY SET Date_x = 'left'"));
  }
  const QStringList before = dumpServer(server.location(), home);
  QVERIFY(rowCount(server.location(), QStringLiteral("D_Pardakht")) > 0);
  // Agreed to, but in the last row: a file without cheques gets as far as
  // the server only when the loss is agreed to.
  const bool agreed = kind != QLatin1String("no cheques");
  QVERIFY_THROWS_EXCEPTION(
      Error, restoreDatabase(chosen, server.location(), {}, [agreed](const QString &) { return agreed; }));
  QCOMPARE(dumpServer(server.location(), home), before);
}

void TestBackup::serverRestoreImportsAnAccessFile() {
  TempHome home;
  EngineDatabase server(QStringLiteral("postgresql"), home);
  TARVAND_REQUIRE_DATABASE(server);
  copyDatabase(makeDatabase(home.file(QStringLiteral("source"))), server.location(), true);
  const QString chosen = legacyFixture(QStringLiteral("Cheek-old.mdb"));
  const QByteArray chosenHash = fileSha256Hex(chosen);
  const Restore restored = restoreDatabase(chosen, server.location());
  QVERIFY(restored.imported);
  QVERIFY(restored.import.tables.size() > 5);
  for (const LegacyImport::Table &t : restored.import.tables)
    QCOMPARE(rowCount(server.location(), t.name), t.rows);
  QCOMPARE(rowCount(server.location(), QStringLiteral("D_Pardakht")), 25);
  QCOMPARE(fileSha256Hex(chosen), chosenHash);
}

// A refused server: neither the backup nor the restore repeats its password.
void TestBackup::serverMessagesHideThePassword() {
  TempHome home;
  const QString address = QStringLiteral("postgresql://clerk:s3cret-word@127.0.0.1:1/register");
  const QString backupCopy = makeDatabase(home.file(QStringLiteral("usb")));
  QDir().mkpath(home.file(QStringLiteral("out")));
  const QList<std::function<void()>> operations{
      [&] { backupDatabase(address, home.file(QStringLiteral("out"))); },
      [&] { restoreDatabase(backupCopy, address); }};
  for (const auto &operation : operations) {
    QString message;
    try {
      operation();
    } catch (const Error &e) {
      message = e.message();
    }
    QVERIFY(!message.isEmpty());
    QVERIFY2(!message.contains(QLatin1String("s3cret")), qPrintable(message));
  }
  QCOMPARE(filesIn(home.file(QStringLiteral("out"))), QStringList());
}

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
