#include "tests/app/dialog_answer.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "app/session.h"
#include "core/error.h"
#include "data/backup.h"
#include "data/backup_screen.h"
#include "data/database_copy.h"
#include "data/dataset.h"
#include "data/legacy_import.h"
#include "data/restore_screen.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "templates/sample_template.h"
#include "widgets/alert_window.h"
#include "widgets/interface_font.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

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

// Screenshots for looking at: TARVAND_SHOTS names a folder.
void shot(QWidget *w, const QString &name) {
  if (!qEnvironmentVariableIsEmpty("TARVAND_SHOTS"))
    w->grab().save(qEnvironmentVariable("TARVAND_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The program's standard register, connected, with its datasets open.
struct Register {
  Register() {
    path = TUseback::standardDatabase();
    QDir().mkpath(QFileInfo(path).absolutePath());
    templates::createDatabaseWithSample(path);
    dm.connectTo(path);
    dm.openDatasets();
  }
  int rows(const QString &table) {
    QSqlQuery q = dm.Connection().query(QStringLiteral("select count(*) from %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
  }
  TempHome home; // made first: the standard path lies in it
  QString path;
  TDM_1 dm;
};

// A register on the test server (the legacy fixture copied there), connected
// with its datasets open; without a server, `server` is not ready.
struct ServerRegister {
  ServerRegister() : server(QStringLiteral("postgresql"), home) {
    if (!server.ready()) return;
    copyDatabase(legacyFixture(QStringLiteral("Cheek-new.mdb")), server.location(), true);
    dm.connectTo(server.location());
    dm.openDatasets();
  }
  int rows(const QString &table) {
    QSqlQuery q = dm.Connection().query(QStringLiteral("select count(*) from %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
  }
  // Every row on the server, through a copy into a new file.
  QStringList dump() {
    const QString file = home.file(QStringLiteral("dump-%1.db").arg(++dumps));
    copyDatabase(server.location(), file, false);
    return dumpDatabase(file);
  }
  TempHome home;
  EngineDatabase server;
  TDM_1 dm;
  int dumps = 0;
};

} // namespace

class TestBackupScreens final : public QObject {
  Q_OBJECT

private slots:
  void backupProgressReachesTheEnd();
  void backupRefusalsWriteNothing_data();
  void backupRefusalsWriteNothing();
  void stoppedBackupKeepsTheOldOne();
  void restoreImportsAnAccessRegister();
  void refusedRestoreKeepsTheDatabase_data();
  void refusedRestoreKeepsTheDatabase();
  void restoreAsksBeforeEmptyingTheRegister_data();
  void restoreAsksBeforeEmptyingTheRegister();
  void connectRefusesAndKeepsTheDatabase_data();
  void connectRefusesAndKeepsTheDatabase();
  void screensWorkOnAServer();
  void refusedRestoreKeepsTheServersRows();
};

// The bar follows the copy block by block up to its whole size; the copy is
// the register, and the notice says so.
void TestBackupScreens::backupProgressReachesTheEnd() {
  Register r;
  // Some megabytes, so that the copy takes several steps.
  r.dm.Connection().exec(QStringLiteral("update XY set Image = ?"), {QByteArray(3 << 20, 'x')});
  TBackSave screen([&r] { return QDir::toNativeSeparators(r.path); });
  screen.show();
  QVERIFY(QTest::qWaitForWindowExposed(&screen));
  const QString folder = r.home.file(QStringLiteral("backups"));
  QDir().mkpath(folder);
  screen.askFolder = [folder] { return folder; };
  screen.browseButton()->click();
  QList<int> values;
  QObject::connect(screen.progressBar(), &QProgressBar::valueChanged, &screen, [&](int v) { values << v; });
  QTest::keyClick(screen.folderEdit(), Qt::Key_F3);

  QVERIFY2(values.size() > 2, qPrintable(QString::number(values.size())));
  QCOMPARE(values.last(), screen.progressBar()->maximum());
  QVERIFY(screen.progressBar()->maximum() >= 3 << 20);
  QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
  QCOMPARE(dumpDatabase(QDir(folder).filePath(QStringLiteral("Cheek.mdb"))), dumpDatabase(r.path));
  QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Cheek.mdb")});
  QCOMPARE(alertWindow().text(), QStringLiteral("اطلاعات با موفقيت ثبت شد"));
  QVERIFY(screen.stopButton()->isHidden());
  shot(&screen, QStringLiteral("backup"));
}

void TestBackupScreens::backupRefusalsWriteNothing_data() {
  QTest::addColumn<QString>("folder"); // relative to the home; "-" empty
  QTest::addColumn<QString>("message");
  QTest::newRow("no folder") << QStringLiteral("-")
                             << QStringLiteral("پوشه اي براي فايل پشتيبان انتخاب نشده است");
  QTest::newRow("the database's own folder")
      << QStringLiteral("Date")
      << QStringLiteral("فايل پشتيبان را نمي توان در پوشه بانک اطلاعاتي جاري ساخت؛ پوشه ديگري انتخاب کنيد.");
  QTest::newRow("missing folder") << QStringLiteral("nowhere") << QStringLiteral("پيدا نشد");
}

// A refused backup tells why and writes nothing anywhere.
void TestBackupScreens::backupRefusalsWriteNothing() {
  QFETCH(QString, folder);
  QFETCH(QString, message);
  Register r;
  TBackSave screen([&r] { return r.path; });
  screen.show();
  QVERIFY(QTest::qWaitForWindowExposed(&screen));
  if (folder != QLatin1String("-")) screen.folderEdit()->setText(r.home.file(folder));
  const QByteArray before = readFile(r.path);
  const QStringList home = filesIn(r.home.path());
  const QStringList data = filesIn(QFileInfo(r.path).absolutePath());

  answerNextDialog(QStringLiteral("OK"));
  QVERIFY(!screen.create());
  QVERIFY2(lastDialogText().contains(message), qPrintable(lastDialogText()));
  QCOMPARE(readFile(r.path), before);
  QCOMPARE(filesIn(r.home.path()), home);
  QCOMPARE(filesIn(QFileInfo(r.path).absolutePath()), data);
  QCOMPARE(screen.progressBar()->value(), 0);
}

// Stopped part-way with its stop button, a backup leaves the old one whole.
void TestBackupScreens::stoppedBackupKeepsTheOldOne() {
  Register r;
  r.dm.Connection().exec(QStringLiteral("update XY set Image = ?"), {QByteArray(3 << 20, 'x')});
  const QString folder = r.home.file(QStringLiteral("backups"));
  const QString old = QDir(folder).filePath(QStringLiteral("Cheek.mdb"));
  writeFile(old, "the backup of last week");
  TBackSave screen([&r] { return r.path; });
  screen.show();
  QVERIFY(QTest::qWaitForWindowExposed(&screen));
  screen.folderEdit()->setText(folder);
  bool stopShown = false;
  screen.onProgress = [&](qint64 done, qint64) {
    if (done == 0) return;
    stopShown = screen.stopButton()->isVisible();
    screen.stopButton()->click();
  };
  answerNextDialog(QStringLiteral("OK"));
  QVERIFY(!screen.create());
  QVERIFY(stopShown);
  QCOMPARE(lastDialogText(), QStringLiteral("کپي فايل متوقف شد؛ فايل قبلي دست نخورده باقي ماند."));
  QCOMPARE(readFile(old), QByteArray("the backup of last week"));
  QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Cheek.mdb")});
  QVERIFY(screen.createButton()->isEnabled());
}

// An Access register chosen for a restore is imported in the standard
// database's place with one message; Back connects it; the chosen file is
// only read.
void TestBackupScreens::restoreImportsAnAccessRegister() {
  Register r;
  const QString chosen = copyFixture(QStringLiteral("Cheek-old.mdb"), r.home.file(QStringLiteral("old")),
                                     QStringLiteral("Cheek.mdb"));
  const QByteArray chosenHash = fileSha256Hex(chosen);
  TUseback screen(r.dm);
  QString pathField;
  int connects = 0;
  screen.setDatabasePath = [&](const QString &p) { pathField = p; };
  screen.connectDatabase = [&] {
    ++connects;
    int update = 1;
    switchDatabase(r.dm, QDir::fromNativeSeparators(pathField), update);
  };
  screen.show();
  QVERIFY(QTest::qWaitForWindowExposed(&screen));
  screen.askFile = [chosen] { return chosen; };
  screen.browseButton()->click();
  answerNextDialog(QStringLiteral("OK"));
  screen.replaceButton()->click();

  QVERIFY2(lastDialogText().contains(QStringLiteral("D_Pardakht: 25 رديف")), qPrintable(lastDialogText()));
  QCOMPARE(pathField, QDir::toNativeSeparators(r.path));
  QVERIFY(screen.restoredThisShowing());
  QCOMPARE(connects, 0);
  shot(&screen, QStringLiteral("restore"));
  QTest::keyClick(screen.fileEdit(), Qt::Key_Escape);
  QVERIFY(!screen.isVisible());
  QCOMPARE(connects, 1);
  QCOMPARE(r.dm.Connection().path(), r.path);
  QCOMPARE(r.rows(QStringLiteral("D_Pardakht")), 25);
  QCOMPARE(r.rows(QStringLiteral("XY")), 3);
  QVERIFY(r.dm.xy()->isOpen());
  QCOMPARE(fileSha256Hex(chosen), chosenHash);
  QCOMPARE(screen.progressBar()->value(), 0);

  // The next showing starts empty and a Back without a restore connects nothing.
  screen.show();
  QCOMPARE(screen.fileEdit()->text(), QString());
  screen.backButton()->click();
  QCOMPARE(connects, 1);
}

// A file that is no register: refused with its message, the standard
// database as it was and connected again, nothing to connect on Back.
void TestBackupScreens::refusedRestoreKeepsTheDatabase_data() {
  QTest::addColumn<QString>("file"); // relative to the home
  QTest::addColumn<QString>("message");
  QTest::newRow("no register") << QStringLiteral("elsewhere/Cheek.mdb")
                               << QStringLiteral("بانک اطلاعاتي اين برنامه نيست");
  QTest::newRow("the standard database itself")
      << QStringLiteral("Date/Cheek.mdb")
      << QStringLiteral("فايل انتخاب شده همان بانک اطلاعاتي جاري است و جايگزين خودش نمي شود.");
  QTest::newRow("missing file") << QStringLiteral("elsewhere/none.mdb")
                                << QStringLiteral("فايل مورد نظر پيدا نشد");
}

void TestBackupScreens::refusedRestoreKeepsTheDatabase() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  Register r;
  const QString chosen = r.home.file(file);
  if (file.startsWith(QLatin1String("elsewhere/Cheek"))) writeFile(chosen, "not a database at all");
  const QByteArray before = readFile(r.path);
  const int templates = r.rows(QStringLiteral("XY"));
  TUseback screen(r.dm);
  int connects = 0;
  screen.connectDatabase = [&] { ++connects; };
  screen.show();
  QVERIFY(QTest::qWaitForWindowExposed(&screen));
  screen.fileEdit()->setText(chosen);
  answerNextDialog(QStringLiteral("OK"));
  QVERIFY(!screen.restore());
  QVERIFY2(lastDialogText().contains(message), qPrintable(lastDialogText()));
  QCOMPARE(readFile(r.path), before);
  QVERIFY(r.dm.Connection().isOpen());
  QCOMPARE(r.dm.Connection().path(), r.path);
  QVERIFY(r.dm.xy()->isOpen());
  QCOMPARE(r.rows(QStringLiteral("XY")), templates);
  screen.backButton()->click();
  QCOMPARE(connects, 0);
}

void TestBackupScreens::restoreAsksBeforeEmptyingTheRegister_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("replaced");
  QTest::newRow("no") << QStringLiteral("خير") << false;
  QTest::newRow("yes") << QStringLiteral("بله ") << true;
}

// A file without the register's templates is put in its place only when the
// clerk says so; what it replaced is kept beside it.
void TestBackupScreens::restoreAsksBeforeEmptyingTheRegister() {
  QFETCH(QString, answer);
  QFETCH(bool, replaced);
  Register r;
  const QString chosen = r.home.file(QStringLiteral("usb/Cheek.mdb"));
  schema::createEmptyDatabase(chosen);
  const QByteArray before = readFile(r.path);
  TUseback screen(r.dm);
  screen.show();
  QVERIFY(QTest::qWaitForWindowExposed(&screen));
  screen.fileEdit()->setText(chosen);
  answerNextDialog(answer);
  // Declined, the refusal is told in the standard box.
  if (!replaced) answerNextDialog(QStringLiteral("OK"));
  QCOMPARE(screen.restore(), replaced);
  // The last box answered: the question, or after "no" the refusal.
  const QString told = lastDialogText();
  const QString whatGoes =
      QStringLiteral("فايل انتخاب شده هيچ قالب چک ندارد، ولي بانک اطلاعاتي جاري 1 قالب چک دارد.");
  QCOMPARE(told,
           whatGoes + (replaced ? QStringLiteral(" با اين حال جايگزين شود؟ نسخه اي از بانک اطلاعاتي جاري در "
                                                 "کنار آن نگه داشته مي شود.")
                                : QStringLiteral(" بانک اطلاعاتي جايگزين نشد.")));
  if (!replaced) {
    QCOMPARE(readFile(r.path), before);
    QCOMPARE(filesIn(QFileInfo(r.path).absolutePath()), QStringList{"Cheek.mdb"});
    return;
  }
  // Back connects the register, now without templates.
  screen.connectDatabase = [&r] {
    r.dm.connectTo(r.path);
    r.dm.openDatasets();
  };
  screen.backButton()->click();
  QCOMPARE(r.rows(QStringLiteral("XY")), 0);
  QCOMPARE(filesIn(QFileInfo(r.path).absolutePath()), (QStringList{"Cheek.before-restore.mdb", "Cheek.mdb"}));
}

void TestBackupScreens::connectRefusesAndKeepsTheDatabase_data() {
  QTest::addColumn<QString>("file");       // relative to the home
  QTest::addColumn<QByteArray>("content"); // "sqlite": an SQLite file of other tables; empty: none
  QTest::addColumn<QString>("message");
  QTest::newRow("text file") << QStringLiteral("other/Cheek.mdb") << QByteArray("hello")
                             << QStringLiteral("بانک اطلاعاتي اين برنامه نيست");
  QTest::newRow("someone else's SQLite file") << QStringLiteral("other/Cheek.mdb") << QByteArray("sqlite")
                                              << QStringLiteral("بانک اطلاعاتي اين برنامه نيست");
  QTest::newRow("name in another case") << QStringLiteral("other/cheek.mdb") << QByteArray("register")
                                        << QStringLiteral("فايل به درستي انتخاب نشده است");
  QTest::newRow("missing file") << QStringLiteral("other/Cheek.mdb") << QByteArray()
                                << QStringLiteral("فايل مورد نظر پيدا نشد");
}

// Connect checks the chosen file before it lets go of the database it has.
void TestBackupScreens::connectRefusesAndKeepsTheDatabase() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  Register r;
  const QString path = r.home.file(file);
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (content == "sqlite") {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(path);
    QVERIFY(other.open());
    QVERIFY(QSqlQuery(other).exec(QStringLiteral("create table notes (t text)")));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
  } else if (content == "register") {
    QVERIFY(QFile::copy(r.path, path));
  } else if (!content.isEmpty()) {
    writeFile(path, content);
  }
  const QByteArray chosenBefore = readFile(path);
  r.dm.Connection().exec(QStringLiteral("insert into babat (Sharh) values (?)"), {QStringLiteral("اجاره")});
  const int purposes = r.rows(QStringLiteral("babat"));
  int update = 1;
  QString error;
  try {
    switchDatabase(r.dm, path, update);
  } catch (const Error &e) {
    error = e.message();
  }
  QVERIFY2(error.contains(message), qPrintable(error));
  QVERIFY(r.dm.Connection().isOpen());
  QCOMPARE(r.dm.Connection().path(), r.path);
  QVERIFY(r.dm.xy()->isOpen());
  QCOMPARE(r.rows(QStringLiteral("babat")), purposes);
  QCOMPARE(readFile(path), chosenBefore);
}

// On a server the backup screen writes an ordinary Cheek.mdb of the server's
// rows, and the restore screen puts that file's rows back on the server and
// connects the same address again, the standard file and the path field
// untouched.
void TestBackupScreens::screensWorkOnAServer() {
  ServerRegister r;
  TARVAND_REQUIRE_DATABASE(r.server);
  const QStringList original = r.dump();
  const QString folder = r.home.file(QStringLiteral("backups"));
  QDir().mkpath(folder);
  TBackSave backup([&r] { return r.server.location(); });
  backup.show();
  QVERIFY(QTest::qWaitForWindowExposed(&backup));
  backup.folderEdit()->setText(QDir::toNativeSeparators(folder));
  QTest::keyClick(backup.folderEdit(), Qt::Key_F3);
  const QString file = QDir(folder).filePath(QStringLiteral("Cheek.mdb"));
  QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Cheek.mdb")});
  QCOMPARE(alertWindow().text(), QStringLiteral("اطلاعات با موفقيت ثبت شد"));
  QCOMPARE(backup.progressBar()->value(), backup.progressBar()->maximum());
  checkOurDatabase(file);
  QCOMPARE(dumpDatabase(file), original);
  backup.backButton()->click();

  const int cheques = r.rows(QStringLiteral("D_Pardakht"));
  QVERIFY(cheques > 0);
  r.dm.Connection().exec(QStringLiteral("delete from D_Pardakht"));
  TUseback restore(r.dm);
  int connects = 0;
  QString pathField = QStringLiteral("as it was");
  restore.setDatabasePath = [&](const QString &p) { pathField = p; };
  restore.connectDatabase = [&] { ++connects; };
  restore.show();
  QVERIFY(QTest::qWaitForWindowExposed(&restore));
  restore.fileEdit()->setText(QDir::toNativeSeparators(file));
  QVERIFY(restore.restore());
  QVERIFY(r.dm.Connection().isOpen());
  QCOMPARE(r.dm.Connection().path(), r.server.location());
  QVERIFY(r.dm.xy()->isOpen());
  QCOMPARE(r.rows(QStringLiteral("D_Pardakht")), cheques);
  QCOMPARE(pathField, QStringLiteral("as it was"));
  QVERIFY(!QFileInfo::exists(TUseback::standardDatabase()));
  QCOMPARE(r.dump(), original);
  restore.backButton()->click();
  QCOMPARE(connects, 1);

  // With its connection lost, the program's server is still the one restored.
  r.dm.Connection().exec(QStringLiteral("delete from D_Pardakht"));
  r.dm.closeDatasets();
  r.dm.Connection().close();
  restore.serverAddress = [&r] { return r.server.location(); };
  restore.show();
  restore.fileEdit()->setText(QDir::toNativeSeparators(file));
  QVERIFY(restore.restore());
  QCOMPARE(r.dm.Connection().path(), r.server.location());
  QCOMPARE(r.rows(QStringLiteral("D_Pardakht")), cheques);
  QVERIFY(!QFileInfo::exists(TUseback::standardDatabase()));
  QCOMPARE(pathField, QStringLiteral("as it was"));
  restore.backButton()->click();
}

void TestBackupScreens::refusedRestoreKeepsTheServersRows() {
  ServerRegister r;
  TARVAND_REQUIRE_DATABASE(r.server);
  const QStringList before = r.dump();
  const QString chosen = r.home.file(QStringLiteral("elsewhere/Cheek.mdb"));
  writeFile(chosen, "not a database at all");
  TUseback restore(r.dm);
  int connects = 0;
  restore.connectDatabase = [&] { ++connects; };
  restore.show();
  QVERIFY(QTest::qWaitForWindowExposed(&restore));
  restore.fileEdit()->setText(chosen);
  answerNextDialog(QStringLiteral("OK"));
  QVERIFY(!restore.restore());
  QVERIFY2(lastDialogText().contains(QStringLiteral("بانک اطلاعاتي اين برنامه نيست")),
           qPrintable(lastDialogText()));
  QCOMPARE(r.dm.Connection().path(), r.server.location());
  QVERIFY(r.dm.xy()->isOpen());
  QCOMPARE(r.dump(), before);
  restore.backButton()->click();
  QCOMPARE(connects, 0);
}

int main(int argc, char *argv[]) {
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  // As the program shows its screens.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  ui::useInterfaceFont();
  TestBackupScreens test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_backup_screens.moc"
