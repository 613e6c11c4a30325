// Restores and imports that lose nothing: a journal that a killed writer left
// is never played back into the file that takes its register's name, a
// damaged Access file is never taken for an empty register, a restore that
// would empty the register asks first and always keeps the one it replaces,
// a link to the register stays a link, and another program that has the
// register open sees the restored rows.

#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "core/error.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/database_copy.h"
#include "data/legacy_import.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

using namespace tarvand;
using namespace tarvand::test;

namespace {

const QString kWriteAndWait = QStringLiteral("--write-and-wait");

// The child of killWriter(): a writer whose changes have already reached the
// file when it is killed. A cache of two pages makes the engine write changed
// pages into the register before the commit, so the register is half changed
// and its journal is all that brings it back.
int writeAndWait(const char *path) {
  sqlite3 *db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 3;
  const char *sql = "PRAGMA cache_size = 2; BEGIN; UPDATE D_Pardakht SET Darvajh = hex(randomblob(300)); "
                    "INSERT INTO D_Pardakht SELECT * FROM D_Pardakht;";
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 4;
  std::printf("written\n");
  std::fflush(stdout);
  for (;;)
    pause();
}

// Kills a writer in the middle of its transaction on `path`, leaving its
// journal beside it.
void killWriter(const QString &path) {
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(), {kWriteAndWait, path});
  QVERIFY(child.waitForStarted());
  QVERIFY(child.waitForReadyRead(60000));
  QCOMPARE(child.readLine().trimmed(), QByteArray("written"));
  child.kill();
  QVERIFY(child.waitForFinished());
  QVERIFY2(QFileInfo(path + QStringLiteral("-journal")).size() > 0, "no journal was left");
}

// A register of ours: the current legacy fixture imported, with `extra`
// issued cheques more.
QString makeRegister(const QString &path, int extra = 0) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  importAccessDatabase(legacyFixture(QStringLiteral("Cheek-new.mdb")), path);
  if (extra > 0) {
    Database db;
    db.open(path);
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, "
                           "DateSodorCheek) SELECT 'B', i, i * 1000, i, 'payee ' || i, 'purpose ' || i, "
                           "'1404/01/01' FROM n"),
            {extra});
  }
  return path;
}

qint64 rows(const QString &path, const QString &table) {
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db.quote(table)));
  return q.next() ? q.value(0).toLongLong() : -1;
}

// The engine's full check, "ok" for a sound file; anything else is its
// finding or the error that stopped it.
QString integrity(const QString &path) {
  try {
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QSqlQuery q = db.query(QStringLiteral("PRAGMA integrity_check"));
    return q.next() ? q.value(0).toString() : QStringLiteral("no answer");
  } catch (const Error &e) {
    return e.message();
  }
}

void writeFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A copy of Cheek-old.mdb in `folder` with one 4 KiB page zeroed, as
// `dd if=/dev/zero bs=4096 seek=PAGE count=1 conv=notrunc` leaves it.
QString zeroedAccessFile(const QString &folder, int page) {
  const QString path = copyFixture(QStringLiteral("Cheek-old.mdb"), folder, QStringLiteral("Cheek.mdb"));
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(page) * 4096)) return QString();
  file.write(QByteArray(4096, '\0'));
  return path;
}

struct Run {
  int status = -1;
  QString out, err;
};

Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestRestore : public QObject {
  Q_OBJECT

private slots:
  void restoreOverTheJournalOfAKilledWriter_data();
  void restoreOverTheJournalOfAKilledWriter();
  void newRegisterBesideAStaleJournal_data();
  void newRegisterBesideAStaleJournal();
  void damagedAccessFileIsRefused_data();
  void damagedAccessFileIsRefused();
  void restoreThatEmptiesTheRegisterAsks_data();
  void restoreThatEmptiesTheRegisterAsks();
  void commandLineRefusesAnEmptyingRestoreUnlessForced();
  void restoreThroughALinkKeepsTheLink_data();
  void restoreThroughALinkKeepsTheLink();
  void anotherProgramSeesTheRestoredRows_data();
  void anotherProgramSeesTheRestoredRows();
};

void TestRestore::restoreOverTheJournalOfAKilledWriter_data() {
  QTest::addColumn<bool>("access");       // the chosen file is an Access register, else a big backup of ours
  QTest::addColumn<bool>("registerGone"); // the register was removed, its journal left behind
  QTest::newRow("backup over a killed writer") << false << false;
  QTest::newRow("Access file over a killed writer") << true << false;
  QTest::newRow("backup where only the journal is left") << false << true;
  QTest::newRow("Access file where only the journal is left") << true << true;
}

// A writer killed in its transaction leaves Cheek.mdb-journal. The restore
// must not have it played back into the restored rows: the restored register
// is whole, holds what was chosen, and nothing lies beside it that the next
// open would take for its journal.
void TestRestore::restoreOverTheJournalOfAKilledWriter() {
  QFETCH(bool, access);
  QFETCH(bool, registerGone);
  TempHome home;
  const QString db = makeRegister(home.file(QStringLiteral("Date/Cheek.mdb")));
  const QString journal = db + QStringLiteral("-journal");
  QString chosen;
  qint64 chosenCheques = 0;
  if (access) {
    chosen = legacyFixture(QStringLiteral("Cheek-old.mdb"));
    chosenCheques = 25;
  } else {
    chosen = makeRegister(home.file(QStringLiteral("usb/Cheek.mdb")), 20000);
    chosenCheques = rows(chosen, QStringLiteral("D_Pardakht"));
  }
  killWriter(db);
  if (registerGone) QVERIFY(QFile::remove(db));
  QByteArray journalBytes;
  {
    QFile f(journal);
    QVERIFY(f.open(QIODevice::ReadOnly));
    journalBytes = f.readAll();
  }

  const Restore restored = restoreDatabase(chosen, db);
  QCOMPARE(restored.imported, access);
  QCOMPARE(integrity(db), QStringLiteral("ok"));
  QCOMPARE(rows(db, QStringLiteral("D_Pardakht")), chosenCheques);
  QVERIFY(!QFileInfo::exists(journal));
  // And it stays so when it is opened again.
  QCOMPARE(rows(db, QStringLiteral("D_Pardakht")), chosenCheques);
  if (registerGone) {
    // The journal of a register that is gone is set aside, never removed:
    // it may be all that mends that register wherever it went.
    QVERIFY(restored.keptAs.isEmpty());
    QFile aside(journal + QStringLiteral(".stale"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), journalBytes);
  } else {
    // The register as it was before the killed writer began is kept.
    QCOMPARE(restored.keptAs, home.file(QStringLiteral("Date/Cheek.before-restore.mdb")));
    QCOMPARE(integrity(restored.keptAs), QStringLiteral("ok"));
    QCOMPARE(rows(restored.keptAs, QStringLiteral("D_Pardakht")), 25);
  }
}

void TestRestore::newRegisterBesideAStaleJournal_data() {
  QTest::addColumn<QString>("operation");
  QTest::newRow("an empty register where one was removed") << "create";
  QTest::newRow("an import into a new name") << "import";
  QTest::newRow("an Access register imported in place") << "import in place";
  QTest::newRow("a backup over an old one a writer was killed on") << "backup";
}

// Every place that gives a register's name to a new file deals with a
// journal it finds there first.
void TestRestore::newRegisterBesideAStaleJournal() {
  QFETCH(QString, operation);
  TempHome home;
  const QString target = home.file(QStringLiteral("target/Cheek.mdb"));
  const QString journal = target + QStringLiteral("-journal");
  // A journal of another register, left under the target's name.
  const QString other = makeRegister(home.file(QStringLiteral("other/Cheek.mdb")));
  killWriter(other);
  QDir().mkpath(QFileInfo(target).absolutePath());
  qint64 expected = 0;
  if (operation == QLatin1String("create")) {
    QVERIFY(QFile::rename(other + QStringLiteral("-journal"), journal));
    schema::createEmptyDatabase(target);
  } else if (operation == QLatin1String("import")) {
    QVERIFY(QFile::rename(other + QStringLiteral("-journal"), journal));
    importAccessDatabase(legacyFixture(QStringLiteral("Cheek-new.mdb")), target);
    expected = 25;
  } else if (operation == QLatin1String("import in place")) {
    QVERIFY(QFile::rename(other + QStringLiteral("-journal"), journal));
    copyFixture(QStringLiteral("Cheek-old.mdb"), QFileInfo(target).absolutePath(),
                QStringLiteral("Cheek.mdb"));
    const LegacyImport imported = importAccessDatabase(target, target);
    QCOMPARE(imported.keptOriginal, home.file(QStringLiteral("target/Cheek.access-backup.mdb")));
    expected = 25;
  } else {
    // The old backup itself had a writer killed on it: its journal goes
    // with it when the new backup takes its place.
    QVERIFY(QFile::rename(other, target));
    QVERIFY(QFile::rename(other + QStringLiteral("-journal"), journal));
    const QString db = makeRegister(home.file(QStringLiteral("Date/Cheek.mdb")), 300);
    QCOMPARE(backupDatabase(db, QFileInfo(target).absolutePath()), target);
    expected = 325;
  }
  QCOMPARE(integrity(target), QStringLiteral("ok"));
  QCOMPARE(rows(target, QStringLiteral("D_Pardakht")), expected);
  QVERIFY(!QFileInfo::exists(journal));
  QCOMPARE(QFileInfo::exists(journal + QStringLiteral(".stale")), operation != QLatin1String("backup"));
}

void TestRestore::damagedAccessFileIsRefused_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("child"); // read by tarvandctl in a child process, as the program does
  // Page 94 holds the rows of the catalog (MSysObjects): libmdb lists no
  // table at all and only warns that the page does not match its map.
  QTest::newRow("catalog page zeroed") << 94 << false;
  QTest::newRow("catalog page zeroed, read in a child") << 94 << true;
  // Page 4 holds the rows of the table Bank.
  QTest::newRow("a table's page zeroed") << 4 << false;
}

// A damaged Access file is refused as damaged: never imported as an empty
// register, and never restored over a full one.
void TestRestore::damagedAccessFileIsRefused() {
  QFETCH(int, page);
  QFETCH(bool, child);
  TempHome home;
  const QString damaged = zeroedAccessFile(home.file(QStringLiteral("usb")), page);
  QVERIFY(!damaged.isEmpty());
  const QString db = makeRegister(home.file(QStringLiteral("Date/Cheek.mdb")));
  const QByteArray before = fileSha256Hex(db);
  const QString imported = home.file(QStringLiteral("new/Cheek.mdb"));

  if (child) {
    const Run run = tarvandctl({QStringLiteral("import"), damaged, imported});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QStringLiteral("آسيب ديده است")), qPrintable(run.err));
  } else {
    try {
      importAccessDatabase(damaged, imported);
      QFAIL("a damaged Access file was imported");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(QStringLiteral("آسيب ديده است")), qPrintable(e.message()));
    }
  }
  QVERIFY(!QFileInfo::exists(imported));

  QVERIFY_THROWS_EXCEPTION(Error, restoreDatabase(damaged, db, {}, [](const QString &) { return true; }));
  QCOMPARE(fileSha256Hex(db), before);
  QCOMPARE(filesIn(home.file(QStringLiteral("Date"))), QStringList{"Cheek.mdb"});
}

void TestRestore::restoreThatEmptiesTheRegisterAsks_data() {
  QTest::addColumn<bool>("emptyChoice"); // the chosen register holds no cheque and no template
  QTest::addColumn<int>("answer");       // -1: nobody to ask; 0: no; 1: yes
  QTest::addColumn<bool>("replaced");
  QTest::newRow("empty file, nobody to ask") << true << -1 << false;
  QTest::newRow("empty file, declined") << true << 0 << false;
  QTest::newRow("empty file, agreed") << true << 1 << true;
  QTest::newRow("a file with cheques is not asked about") << false << 0 << true;
}

// An empty register (a damaged or wrong backup) never takes the place of a
// full one unasked; and whatever is replaced stays beside it.
void TestRestore::restoreThatEmptiesTheRegisterAsks() {
  QFETCH(bool, emptyChoice);
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  TempHome home;
  const QString db = makeRegister(home.file(QStringLiteral("Date/Cheek.mdb")));
  const QString chosen = home.file(QStringLiteral("usb/Cheek.mdb"));
  if (emptyChoice)
    schema::createEmptyDatabase(chosen);
  else
    makeRegister(chosen, 10);
  const QByteArray before = fileSha256Hex(db);
  const QStringList rowsBefore = dumpDatabase(db);
  QStringList asked;
  ConfirmLoss confirm;
  if (answer >= 0)
    confirm = [&](const QString &whatGoes) {
      asked << whatGoes;
      return answer == 1;
    };

  QString refusal;
  Restore restored;
  try {
    restored = restoreDatabase(chosen, db, {}, confirm);
  } catch (const Error &e) {
    refusal = e.message();
  }
  if (emptyChoice && answer >= 0) {
    QCOMPARE(asked.size(), 1);
    // What would go is named, with what the register holds.
    for (const QString &part :
         {QStringLiteral("25 چک صادر شده"), QStringLiteral("5 چک دريافتي"), QStringLiteral("3 قالب چک")})
      QVERIFY2(asked.first().contains(part), qPrintable(asked.first()));
  } else {
    QVERIFY(asked.isEmpty());
  }
  if (!replaced) {
    QVERIFY2(refusal.contains(QStringLiteral("جايگزين نشد")), qPrintable(refusal));
    QCOMPARE(fileSha256Hex(db), before);
    QCOMPARE(filesIn(home.file(QStringLiteral("Date"))), QStringList{"Cheek.mdb"});
    return;
  }
  QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
  QCOMPARE(rows(db, QStringLiteral("D_Pardakht")), emptyChoice ? 0 : 35);
  QCOMPARE(restored.keptAs, home.file(QStringLiteral("Date/Cheek.before-restore.mdb")));
  QCOMPARE(dumpDatabase(restored.keptAs), rowsBefore);
  QCOMPARE(filesIn(home.file(QStringLiteral("Date"))),
           (QStringList{"Cheek.before-restore.mdb", "Cheek.mdb"}));
}

void TestRestore::commandLineRefusesAnEmptyingRestoreUnlessForced() {
  TempHome home;
  const QString db = makeRegister(home.file(QStringLiteral("Date/Cheek.mdb")));
  const QString chosen = home.file(QStringLiteral("usb/Cheek.mdb"));
  schema::createEmptyDatabase(chosen);
  const QByteArray before = fileSha256Hex(db);
  const QStringList rowsBefore = dumpDatabase(db);

  Run run = tarvandctl({QStringLiteral("restore"), QStringLiteral("--db"), db, chosen});
  QCOMPARE(run.status, 2);
  QVERIFY2(run.err.contains(QStringLiteral("25 چک صادر شده")), qPrintable(run.err));
  QVERIFY2(run.err.contains(QLatin1String("--force")), qPrintable(run.err));
  QCOMPARE(fileSha256Hex(db), before);

  run =
      tarvandctl({QStringLiteral("restore"), QStringLiteral("--db"), db, chosen, QStringLiteral("--force")});
  QCOMPARE(run.status, 0);
  const QString kept = home.file(QStringLiteral("Date/Cheek.before-restore.mdb"));
  QVERIFY2(run.out.contains(QStringLiteral("register kept as %1").arg(kept)), qPrintable(run.out));
  QCOMPARE(rows(db, QStringLiteral("D_Pardakht")), 0);
  QCOMPARE(dumpDatabase(kept), rowsBefore);
}

void TestRestore::restoreThroughALinkKeepsTheLink_data() {
  QTest::addColumn<bool>("damaged"); // the file behind the link is no register any more
  QTest::newRow("a register behind the link") << false;
  QTest::newRow("a damaged file behind the link") << true;
}

// `restore --db LINK` restores the file the link names; the link stays.
void TestRestore::restoreThroughALinkKeepsTheLink() {
  QFETCH(bool, damaged);
  TempHome home;
  const QString real = makeRegister(home.file(QStringLiteral("store/Real.mdb")));
  if (damaged) writeFile(real, "no longer a register");
  QVERIFY(QDir().mkpath(home.file(QStringLiteral("Date"))));
  const QString link = home.file(QStringLiteral("Date/Cheek.mdb"));
  QVERIFY(QFile::link(real, link));
  const QString chosen = makeRegister(home.file(QStringLiteral("usb/Cheek.mdb")), 10);

  const Run run = tarvandctl({QStringLiteral("restore"), QStringLiteral("--db"), link, chosen});
  QVERIFY2(run.status == 0, qPrintable(run.err));
  QVERIFY(QFileInfo(link).isSymLink());
  QCOMPARE(QFileInfo(link).symLinkTarget(), real);
  QCOMPARE(rows(real, QStringLiteral("D_Pardakht")), 35);
  QCOMPARE(filesIn(home.file(QStringLiteral("Date"))), QStringList{"Cheek.mdb"});
  const QString kept = home.file(QStringLiteral("store/Real.before-restore.mdb"));
  QVERIFY(QFileInfo(kept).isFile());
  if (!damaged) QCOMPARE(rows(kept, QStringLiteral("D_Pardakht")), 25);
}

void TestRestore::anotherProgramSeesTheRestoredRows_data() {
  QTest::addColumn<QString>("command");
  QTest::newRow("restore") << "restore";
  QTest::newRow("copy-db --replace") << "copy-db";
}

// A command that writes a whole register while another program has the file
// open keeps the file and replaces its rows: the other program reads the new
// rows, not a file nobody will open again.
void TestRestore::anotherProgramSeesTheRestoredRows() {
  QFETCH(QString, command);
  TempHome home;
  const QString db = makeRegister(home.file(QStringLiteral("Date/Cheek.mdb")));
  const QString chosen = makeRegister(home.file(QStringLiteral("usb/Cheek.mdb")), 100);
  Database other;
  other.open(db);
  auto cheques = [&] {
    QSqlQuery q = other.query(QStringLiteral("SELECT COUNT(*) FROM D_Pardakht"));
    return q.next() ? q.value(0).toLongLong() : -1;
  };
  QCOMPARE(cheques(), 25);

  const Run run = command == QLatin1String("restore")
                      ? tarvandctl({QStringLiteral("restore"), QStringLiteral("--db"), db, chosen})
                      : tarvandctl({QStringLiteral("copy-db"), QStringLiteral("--from"), chosen,
                                    QStringLiteral("--to"), db, QStringLiteral("--replace")});
  QVERIFY2(run.status == 0, qPrintable(run.err));
  QCOMPARE(cheques(), 125);
  other.exec(QStringLiteral("INSERT INTO babat (Sharh) VALUES ('after')"));
  other.close();
  QCOMPARE(rows(db, QStringLiteral("babat")), 5);
  QCOMPARE(integrity(db), QStringLiteral("ok"));
}

int main(int argc, char **argv) {
  // The writer that killWriter() kills runs this same program.
  if (argc == 3 && QString::fromLocal8Bit(argv[1]) == kWriteAndWait) return writeAndWait(argv[2]);
  QCoreApplication app(argc, argv);
  TestRestore test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "test_restore.moc"
