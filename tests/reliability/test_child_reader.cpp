// Old registers and template packages read by a child process: whatever the
// child does (fails, crashes, writes nonsense), the program reports a failed
// import or installation, keeps running and has written nothing.

#include "tests/app/dialog_answer.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "app/startup.h"
#include "data/child_reader.h"
#include "data/database.h"
#include "data/legacy_import.h"
#include "data/tdm_1.h"
#include "templates/package_install_screen.h"
#include "templates/sample_template.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

QString shipped() {
  return qEnvironmentVariable("TARVAND_SOURCE_DIR") + QStringLiteral("/resources/home");
}

// Readers that stand in for tarvandctl: each fails in its own way.
QString makeReader(const TempHome &home, const QString &kind) {
  // The real tarvandctl binary is used as it is; every other kind gets a shell script, and a kind
  // with no branch below gets a script of only the shebang line, which exits 0 with no output.
  if (kind == QLatin1String("tarvandctl")) return binary(QStringLiteral("tarvandctl"));
  QByteArray script = "#!/bin/sh\n";
  if (kind == QLatin1String("crashes"))
    // Half a file in the folder it was given, then the fault.
    script += "echo half > \"$TMPDIR/half.db\"\nkill -SEGV $$\n";
  else if (kind == QLatin1String("nonsense"))
    script += "echo 'Cheek\tmany'\n";
  else if (kind == QLatin1String("silent"))
    script += "exit 0\n";
  // The script goes under readers/ in the temporary home, and its mode is set after the write has
  // created the file: read, write and execute for the owner only, so that the program can start it
  // as a child.
  const QString path = home.file(QStringLiteral("readers/") + kind);
  home.write(QStringLiteral("readers/") + kind, script);
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// A copy of Cheek-new.mdb with sixteen bytes of its table catalogue inverted.
void flipCatalogue(const QString &path) {
  // Reads the whole file, inverts the sixteen bytes from 0x2040 to 0x204F, and writes everything
  // back from offset 0, so the length stays the same and only those bytes differ.
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  for (int i = 0x2040; i < 0x2050; ++i)
    bytes[i] = char(~bytes.at(i));
  QVERIFY(file.seek(0));
  QCOMPARE(file.write(bytes), bytes.size());
}

// Points the program at a reader for as long as the object lives and resets it with an empty
// string when it goes; it cannot be copied, so the reset happens only once.
struct ReaderScope {
  explicit ReaderScope(const QString &program) { setChildReader(program); }
  ~ReaderScope() { setChildReader(QString()); }
  ReaderScope(const ReaderScope &) = delete;
  ReaderScope &operator=(const ReaderScope &) = delete;
};

} // namespace

class TestChildReader final : public QObject {
  Q_OBJECT

private slots:
  void failedImportAtStartChangesNothing_data();
  void failedImportAtStartChangesNothing();
  void importThroughTheChildIsTheImport();
  void installer_data();
  void installer();
};

void TestChildReader::failedImportAtStartChangesNothing_data() {
  QTest::addColumn<QString>("reader");
  QTest::addColumn<bool>("flipped");
  QTest::addColumn<QString>("reason");
  // Only this row damages the fixture and uses the real reader; the other three keep the fixture
  // intact, so the failure can only come from the reader, and all three expect the same reason.
  QTest::newRow("bytes flipped")
      << QStringLiteral("tarvandctl") << true
      << QStringLiteral("فايل Access «\u200E%1\u200E» آسيب ديده است.\ntable XY cannot be read");
  // The fixture itself is good: only the reader can have failed.
  QTest::newRow("reader crashes")
      << QStringLiteral("crashes") << false
      << QStringLiteral("فايل Access «\u200E%1\u200E» خوانده نشد: برنامه خواندن آن از کار افتاد.");
  QTest::newRow("reader answers nonsense")
      << QStringLiteral("nonsense") << false
      << QStringLiteral("فايل Access «\u200E%1\u200E» خوانده نشد: برنامه خواندن آن از کار افتاد.");
  QTest::newRow("reader writes nothing")
      << QStringLiteral("silent") << false
      << QStringLiteral("فايل Access «\u200E%1\u200E» خوانده نشد: برنامه خواندن آن از کار افتاد.");
}

// Start on an Access register whose reading fails: the user is told, the
// Access file keeps its bytes and name, and the folder holds nothing new.
void TestChildReader::failedImportAtStartChangesNothing() {
  QFETCH(QString, reader);
  QFETCH(bool, flipped);
  QFETCH(QString, reason);
  TempHome home;
  const QString db = copyFixture(QStringLiteral("Cheek-new.mdb"), home.file(QStringLiteral("Date")),
                                 QStringLiteral("Cheek.mdb"));
  // The bytes are flipped before the hash is taken, so "before" is the damaged file that has to
  // survive unchanged.
  if (flipped) flipCatalogue(db);
  const QByteArray before = fileSha256Hex(db);
  // The scope lasts until the end of the test, so prepareStart runs with the chosen reader.
  const ReaderScope scope(makeReader(home, reader));

  const StartPreparation start = prepareStart(shipped());
  // Exactly one start message is expected: the prefix naming the database, then the row's reason
  // with its %1 replaced by the same path.
  QCOMPARE(start.messages,
           QStringList{QStringLiteral("بانک اطلاعاتي قديمي «\u200E%1\u200E» منتقل نشد: ").arg(db) +
                       (reason.contains(QLatin1String("%1")) ? reason.arg(db) : reason)});
  QCOMPARE(fileSha256Hex(db), before);
  // Only Cheek.mdb may be in Date: no backup, no converted database and no half-written file left
  // by a crashing reader.
  QCOMPARE(filesIn(home.file(QStringLiteral("Date"))), QStringList{QStringLiteral("Cheek.mdb")});
}

// The same tables, rows and kept original as an import in this process.
void TestChildReader::importThroughTheChildIsTheImport() {
  TempHome home;
  const QString here = copyFixture(QStringLiteral("Cheek-new.mdb"), home.file(QStringLiteral("here")),
                                   QStringLiteral("Cheek.mdb"));
  // Two copies of the same fixture in separate folders, so each import converts its own Cheek.mdb
  // in place and neither affects the other.
  const QString child = copyFixture(QStringLiteral("Cheek-new.mdb"), home.file(QStringLiteral("child")),
                                    QStringLiteral("Cheek.mdb"));
  // The hash is taken before the import replaces Cheek.mdb, because the kept original must later
  // match these bytes.
  const QByteArray access = fileSha256Hex(child);
  const LegacyImport inProcess = importAccessDatabase(here, here);
  LegacyImport inChild;
  {
    // The reader is set only inside this block, so the import in "here" runs without it and the
    // one in "child" runs through tarvandctl.
    const ReaderScope scope(binary(QStringLiteral("tarvandctl")));
    inChild = importAccessDatabase(child, child);
  }
  QCOMPARE(inChild.tables.size(), inProcess.tables.size());
  // Tables are compared by position, so both imports must list them in the same order, with the
  // same names and row counts.
  for (qsizetype i = 0; i < inProcess.tables.size(); ++i) {
    QCOMPARE(inChild.tables.at(i).name, inProcess.tables.at(i).name);
    QCOMPARE(inChild.tables.at(i).rows, inProcess.tables.at(i).rows);
  }
  QCOMPARE(inChild.rows(QStringLiteral("D_Pardakht")), 25);
  QCOMPARE(inChild.leftBehind, inProcess.leftBehind);
  // The original Access file is expected beside the new database as Cheek.access-backup.mdb,
  // holding the bytes it had before the import.
  QCOMPARE(inChild.keptOriginal, home.file(QStringLiteral("child/Cheek.access-backup.mdb")));
  QCOMPARE(fileSha256Hex(inChild.keptOriginal), access);
  QCOMPARE(dumpDatabase(child), dumpDatabase(here));
  QCOMPARE(filesIn(home.file(QStringLiteral("child"))),
           (QStringList{QStringLiteral("Cheek.access-backup.mdb"), QStringLiteral("Cheek.mdb")}));
}

void TestChildReader::installer_data() {
  QTest::addColumn<QString>("reader");
  QTest::addColumn<QString>("package");
  QTest::addColumn<QString>("status");
  // An empty dialog text means no message box may appear; added is how many rows the XY table
  // should gain.
  QTest::addColumn<QString>("dialog"); // empty: no message box
  QTest::addColumn<int>("added");

  QTest::newRow("good package") << QStringLiteral("tarvandctl") << QStringLiteral("Saman.zip")
                                << QStringLiteral("اطلاعات با موفيقت ثبت شد") << QString() << 1;
  // With the real reader but the wrong password, the message names WrongPass.mdb, the database the
  // package was expected to hold.
  QTest::newRow("wrong password")
      << QStringLiteral("tarvandctl") << QStringLiteral("WrongPass.zip")
      << QStringLiteral("استخراج فايل با مشکل رو برو شد")
      << QStringLiteral("بانک اطلاعاتي قالب از بسته بيرون آورده نشد: رمز بسته درست نيست يا بسته آن "
                        "را ندارد؛ قالبي نصب نشد.\nWrongPass.mdb")
      << 0;
  QTest::newRow("reader crashes") << QStringLiteral("crashes") << QStringLiteral("Saman.zip")
                                  << QStringLiteral("استخراج فايل با مشکل رو برو شد")
                                  << QStringLiteral("استخراج فايل با مشکل رو برو شد") << 0;
  QTest::newRow("reader writes nothing") << QStringLiteral("silent") << QStringLiteral("Saman.zip")
                                         << QStringLiteral("استخراج فايل با مشکل رو برو شد")
                                         << QStringLiteral("استخراج فايل با مشکل رو برو شد") << 0;
}

// The installer's status, message and templates with the reading in a child.
void TestChildReader::installer() {
  QFETCH(QString, reader);
  QFETCH(QString, package);
  QFETCH(QString, status);
  QFETCH(QString, dialog);
  QFETCH(int, added);
  TempHome home;
  home.write(QStringLiteral("Install.ini"), "[Packages]\nPassword=Pkg-Test-2026\n");
  QDir().mkpath(home.file(QStringLiteral("tmp")));
  // TMPDIR points to a folder of the test's own, so the unpacking and the crashing script's
  // half.db land where the end of the test can see them.
  qputenv("TMPDIR", QFile::encodeName(home.file(QStringLiteral("tmp"))));
  const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
  QDir().mkpath(home.file(QStringLiteral("Date")));
  templates::createDatabaseWithSample(path);
  TDM_1 dm;
  dm.connectTo(path);
  dm.openDatasets();
  // Counts every row of XY through the data module's connection, or returns -1 if the query gives
  // no row.
  auto count = [&dm] {
    QSqlQuery q = dm.Connection().query(QStringLiteral("select count(*) from XY"));
    return q.next() ? q.value(0).toInt() : -1;
  };
  const int before = count();
  const ReaderScope scope(makeReader(home, reader));
  {
    // The screen lives only inside this block, so it is gone before the final count and the check
    // of the tmp folder.
    TFChIn screen(dm);
    const QString copy = copyFixture(package, home.file(QStringLiteral("packages")), package);
    // askPackage returns the copied package in place of asking the user, so clicking browse
    // selects it without a file dialog.
    screen.askPackage = [copy] { return copy; };
    screen.browseButton()->click();
    // The OK answer is queued before the install click, because the message box it answers appears
    // during that click.
    if (!dialog.isEmpty()) answerNextDialog(QStringLiteral("OK"));
    screen.installButton()->click();
    QCOMPARE(screen.statusValue()->text(), status);
    if (dialog.isEmpty())
      QCOMPARE(lastDialogText(), QString());
    else
      QCOMPARE(lastDialogText(), dialog);
  }
  QCOMPARE(count(), before + added);
  // Nothing is left of the unpacking, whatever became of the reader.
  QCOMPARE(filesIn(home.file(QStringLiteral("tmp"))), QStringList());
  // TMPDIR is cleared so that later rows and tests do not inherit this test's folder.
  qunsetenv("TMPDIR");
}

QTEST_MAIN(TestChildReader)
#include "test_child_reader.moc"
