#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/install_settings.h"
#include "templates/sample_template.h"
#include "templates/template_package.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QtEndian>

#include <zip.h>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// Every file and link under `folder` with its size, relative names.
QStringList treeOf(const QString &folder) {
  QStringList found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    const QString name = QDir(folder).relativeFilePath(info.filePath());
    found << (info.isDir() && !info.isSymLink() ? name + QLatin1Char('/')
                                                : QStringLiteral("%1 %2").arg(name).arg(info.size()));
  }
  found.sort();
  return found;
}

int templateCount(Database &db) {
  QSqlQuery q = db.query(QStringLiteral("select count(*) from XY"));
  q.next();
  return q.value(0).toInt();
}

// The row named as in `installed` holds exactly its values (the picture by
// hash and length); every column the package does not give stays empty.
void checkInstalledRow(Database &db, const QJsonObject &installed) {
  const QString name = installed.value(QStringLiteral("Name_Bank")).toString();
  QSqlQuery q = db.query(QStringLiteral("select * from XY where Name_Bank = ?"), {name});
  QVERIFY(q.next());
  const QSqlRecord record = q.record();
  for (int i = 0; i < record.count(); ++i) {
    const QString column = record.fieldName(i);
    const QVariant value = q.value(i);
    const QJsonValue want = installed.value(column);
    if (column == QLatin1String("Image")) {
      QCOMPARE(sha256Hex(value.toByteArray()),
               want.toObject().value(QStringLiteral("sha256")).toString().toLatin1());
      QCOMPARE(value.toByteArray().size(), want.toObject().value(QStringLiteral("length")).toInteger());
    } else if (want.isUndefined()) {
      QVERIFY2(value.isNull(), qPrintable(column));
    } else if (want.isDouble()) {
      QCOMPARE(value.toLongLong(), want.toInteger());
    } else {
      QCOMPARE(value.toString(), want.toString());
    }
  }
  QVERIFY(!q.next());
}

// `dbFile` as the one entry `entry` of a new archive, AES-256 with
// `password`; the file itself is removed.
void zipDatabase(const QString &zipPath, const QString &entry, const QString &dbFile,
                 const QString &password) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  QVERIFY(archive);
  zip_source_t *source = zip_source_file(archive, QFile::encodeName(dbFile).constData(), 0, -1);
  QVERIFY(source);
  const zip_int64_t index = zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  QVERIFY(index >= 0);
  QCOMPARE(
      zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password.toUtf8().constData()),
      0);
  QCOMPARE(zip_close(archive), 0);
  QFile::remove(dbFile);
}

// A package as this program writes it: an SQLite database under the ".mdb"
// name, its XY with `columns` in position order, AES-256 with `password`.
void writeSqlitePackage(const QString &zipPath, const QString &entry, const QJsonArray &columns,
                        const QVariantList &row, const QString &password) {
  const QString dbFile = zipPath + QStringLiteral(".db");
  {
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("package"));
    sql.setDatabaseName(dbFile);
    QVERIFY(sql.open());
    QStringList names;
    for (const QJsonValue &c : columns)
      names << QLatin1Char('"') + c.toArray().at(0).toString() + QLatin1Char('"');
    QSqlQuery q(sql);
    QVERIFY(q.exec(QStringLiteral("create table XY (%1)").arg(names.join(QLatin1Char(',')))));
    QVERIFY(q.prepare(QStringLiteral("insert into XY values (%1)")
                          .arg(QString(QStringLiteral("?,")).repeated(row.size()).chopped(1))));
    for (const QVariant &v : row)
      q.addBindValue(v);
    QVERIFY(q.exec());
    sql.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("package"));
  zipDatabase(zipPath, entry, dbFile, password);
}

// A package whose database is made by `statements` alone.
void writeSqlitePackage(const QString &zipPath, const QString &entry, const QStringList &statements,
                        const QString &password) {
  const QString dbFile = zipPath + QStringLiteral(".db");
  {
    QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("package"));
    sql.setDatabaseName(dbFile);
    QVERIFY(sql.open());
    QSqlQuery q(sql);
    for (const QString &statement : statements)
      QVERIFY2(q.exec(statement), qPrintable(statement));
    sql.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("package"));
  zipDatabase(zipPath, entry, dbFile, password);
}

// Where the first entry of an archive keeps its stored bytes: after its local
// header, name and extra field, as many as its compressed size. {-1, 0} when
// the archive cannot be read.
std::pair<qint64, qint64> dataArea(const QString &zipPath) {
  QFile file(zipPath);
  if (!file.open(QIODevice::ReadOnly)) return {-1, 0};
  const QByteArray header = file.read(30);
  if (header.size() != 30 || !header.startsWith("PK\3\4")) return {-1, 0};
  const auto u16 = [&header](int at) { return qFromLittleEndian<quint16>(header.constData() + at); };
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
  if (!archive) return {-1, 0};
  zip_stat_t st;
  zip_stat_init(&st);
  const bool statted = zip_stat_index(archive, 0, 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE);
  zip_discard(archive);
  if (!statted) return {-1, 0};
  return {30 + u16(26) + u16(28), qint64(st.comp_size)};
}

// A copy of the fixture `package` in `folder` with the byte at `offset`
// exclusive-ored with `mask`.
QString flippedCopy(const QString &package, const QString &folder, qint64 offset, int mask) {
  const QString path = copyFixture(package, folder, package);
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite) || !file.seek(offset)) return QString();
  char byte = 0;
  if (!file.getChar(&byte) || !file.seek(offset) || !file.putChar(char(byte ^ mask))) return QString();
  return path;
}

struct CommandRun {
  bool finished = false;
  int status = -1;
  QString out;
  QString err;
};

// tarvandctl with `args`, stopped after a minute: every install ends long
// before.
CommandRun tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")), args);
  CommandRun run;
  run.finished = p.waitForFinished(60000);
  if (!run.finished) {
    p.kill();
    p.waitForFinished();
  }
  run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

} // namespace

class TestTemplatePackage : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void installsAsItsReadmeSays_data();
  void installsAsItsReadmeSays();
  void installsAnSqlitePackage();
  void secondInstallIsRefusedFromTheCommandLine();
  void damagedPackageIsRefusedFromTheCommandLine_data();
  void damagedPackageIsRefusedFromTheCommandLine();
  void noFlippedByteInstallsAnotherTemplate_data();
  void noFlippedByteInstallsAnotherTemplate();
  void hostileDatabaseIsRefusedPromptly_data();
  void hostileDatabaseIsRefusedPromptly();

private:
  std::unique_ptr<TempHome> mHome;
  QByteArray mOldTmp;
};

void TestTemplatePackage::init() {
  mHome = std::make_unique<TempHome>();
  // The package password comes from the installation's settings.
  mHome->write(QStringLiteral("Install.ini"), "[Packages]\nPassword=Pkg-Test-2026\n");
  // Our own temporary root, so that the test sees everything the installer
  // unpacks and that it is gone afterwards.
  mOldTmp = qgetenv("TMPDIR");
  QDir().mkpath(mHome->file(QStringLiteral("tmp")));
  qputenv("TMPDIR", QFile::encodeName(mHome->file(QStringLiteral("tmp"))));
}

void TestTemplatePackage::cleanup() {
  if (mOldTmp.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", mOldTmp);
  mHome.reset();
}

void TestTemplatePackage::installsAsItsReadmeSays_data() {
  QTest::addColumn<QString>("package");
  QTest::addColumn<QString>("extractStatus");
  QTest::addColumn<QStringList>("skipped");
  QTest::addColumn<QString>("errorMentions"); // empty: installs
  const QString ok = QStringLiteral("فايل استخراج شد");
  const QString broken = QStringLiteral("استخراج فايل با مشکل رو برو شد");
  QTest::newRow("AES, as 7-Zip writes it") << QStringLiteral("Saman.zip") << ok << QStringList() << QString();
  QTest::newRow("traditional encryption") << QStringLiteral("Mellat.zip") << ok << QStringList() << QString();
  QTest::newRow("upper-case extension") << QStringLiteral("Tejarat.ZIP") << ok << QStringList() << QString();
  QTest::newRow("two rows: the first") << QStringLiteral("Twice.zip") << ok << QStringList() << QString();
  QTest::newRow("entries escaping the folder")
      << QStringLiteral("Slip.zip") << ok
      << QStringList{"../evil.txt", "/tmp/evil-abs.txt", "evil-link", "evil-link/evil-via-link.txt"}
      << QString();
  QTest::newRow("2 GiB entry") << QStringLiteral("Bomb.zip") << ok << QStringList{"filler.bin"} << QString();
  QTest::newRow("40 columns") << QStringLiteral("Short.zip") << ok << QStringList() << QStringLiteral("40");
  QTest::newRow("no table XY") << QStringLiteral("NoXY.zip") << ok << QStringList() << QStringLiteral("XY");
  QTest::newRow("other password") << QStringLiteral("WrongPass.zip") << broken << QStringList()
                                  << QStringLiteral("WrongPass.mdb");
  QTest::newRow("cut in half") << QStringLiteral("Corrupt.zip") << broken << QStringList()
                               << QStringLiteral("Corrupt.mdb");
}

// The installed row against expected.json column by column (the picture by
// hash, every column the package does not give empty); failures add nothing;
// the unpacking never leaves the private temporary folder, never writes an
// unsafe or oversized entry, and leaves nothing behind.
void TestTemplatePackage::installsAsItsReadmeSays() {
  QFETCH(QString, package);
  QFETCH(QString, extractStatus);
  QFETCH(QStringList, skipped);
  QFETCH(QString, errorMentions);
  const QJsonObject expected = expectedFile(package);
  QVERIFY(!expected.isEmpty());

  const QString dbPath = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(dbPath);
  Database db;
  db.open(dbPath);
  Dataset xy(QStringLiteral("XY"), db);
  const int before = templateCount(db);

  const QString packages = mHome->file(QStringLiteral("packages"));
  const QString path = copyFixture(package, packages, package);
  const QString tmp = mHome->file(QStringLiteral("tmp"));
  const bool absoluteEvilBefore = QFileInfo::exists(QStringLiteral("/tmp/evil-abs.txt"));

  QList<int> percents;
  QStringList statuses;
  QStringList unpacked;
  templates::InstallObserver observer;
  observer.progress = [&](int percent, const QString &status) {
    percents << percent;
    statuses << status;
    if (percent == 37) unpacked = treeOf(tmp);
  };
  QString shownName;
  observer.name = [&](const QString &name) { shownName = name; };
  std::optional<templates::PackageInstall> result;
  QString error;
  try {
    result = templates::installPackage(xy, path, InstallSettings::load().packagePassword, observer);
  } catch (const Error &e) {
    error = e.message();
  }

  QCOMPARE(statuses.value(0), QStringLiteral("فايل شناسايي شد "));
  QCOMPARE(statuses.value(1).section(QLatin1Char('\n'), 0, 0), extractStatus);
  for (const QString &name : skipped)
    QVERIFY2(statuses.value(1).contains(name), qPrintable(statuses.value(1)));

  // Only the database was ever unpacked, into a folder of its own under our
  // temporary root; nothing beside the package, nothing left afterwards.
  const QJsonObject mdb = expected.value(QStringLiteral("mdb")).toObject();
  if (extractStatus == QStringLiteral("فايل استخراج شد")) {
    QCOMPARE(unpacked.size(), 2);
    QVERIFY(unpacked.at(0).endsWith(QLatin1Char('/')));
    QCOMPARE(unpacked.at(1), QStringLiteral("%1package.mdb %2")
                                 .arg(unpacked.at(0))
                                 .arg(mdb.value(QStringLiteral("size")).toInteger()));
  } else {
    QCOMPARE(unpacked.size(), 1); // the empty working folder
  }
  QCOMPARE(treeOf(tmp), QStringList());
  QCOMPARE(treeOf(packages), QStringList{QStringLiteral("%1 %2").arg(package).arg(
                                 expected.value(QStringLiteral("size")).toInteger())});
  QVERIFY(!QFileInfo::exists(mHome->file(QStringLiteral("evil.txt"))));
  QVERIFY(!QFileInfo::exists(mHome->file(QStringLiteral("evil-via-link.txt"))));
  if (!absoluteEvilBefore) QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil-abs.txt")));

  if (!errorMentions.isEmpty()) {
    QVERIFY(!result);
    QVERIFY2(error.contains(errorMentions), qPrintable(error));
    QCOMPARE(templateCount(db), before);
    return;
  }
  QVERIFY2(result, qPrintable(error));
  QVERIFY(result->installed);
  QStringList skippedNames;
  for (const templates::SkippedEntry &s : result->skipped)
    skippedNames << s.name;
  QCOMPARE(skippedNames, skipped);
  QCOMPARE(percents, (QList<int>{10, 37, 63, 100}));
  QCOMPARE(statuses.last(), QStringLiteral("اطلاعات با موفيقت ثبت شد"));
  QCOMPARE(templateCount(db), before + 1); // one row, even from a package of two

  const QJsonObject installed = expected.value(QStringLiteral("installed")).toObject();
  const QString name = installed.value(QStringLiteral("Name_Bank")).toString();
  QCOMPARE(result->templateName, name);
  QCOMPARE(shownName, name);
  checkInstalledRow(db, installed);
}

// The installer takes our own kind of package too (SQLite under the ".mdb"
// name, upper-case ".MDB" here), read by position like an Access one.
void TestTemplatePackage::installsAnSqlitePackage() {
  const QJsonObject saman = expectedFile(QStringLiteral("Saman.zip"));
  const QJsonObject xy = saman.value(QStringLiteral("mdb"))
                             .toObject()
                             .value(QStringLiteral("tables"))
                             .toObject()
                             .value(QStringLiteral("XY"))
                             .toObject();
  QVariantList row = xy.value(QStringLiteral("rows")).toArray().at(0).toArray().toVariantList();
  const QByteArray picture = templates::sampleLeafPng();
  row[63] = picture;
  const QString path = mHome->file(QStringLiteral("Own.zip"));
  writeSqlitePackage(path, QStringLiteral("OWN.MDB"), xy.value(QStringLiteral("columns")).toArray(), row,
                     QStringLiteral("Pkg-Test-2026"));
  if (QTest::currentTestFailed()) return;

  const QString dbPath = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(dbPath);
  Database db;
  db.open(dbPath);
  Dataset dataset(QStringLiteral("XY"), db);
  const templates::PackageInstall result =
      templates::installPackage(dataset, path, InstallSettings::load().packagePassword);
  QVERIFY(result.installed);
  QJsonObject installed = saman.value(QStringLiteral("installed")).toObject();
  installed.insert(QStringLiteral("Image"),
                   QJsonObject{{QStringLiteral("sha256"), QString::fromLatin1(sha256Hex(picture))},
                               {QStringLiteral("length"), picture.size()}});
  checkInstalledRow(db, installed);
}

// The command line reads the password from the settings, installs once and
// refuses the same template the second time without writing anything.
void TestTemplatePackage::secondInstallIsRefusedFromTheCommandLine() {
  const QString dbPath = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(dbPath);
  const QString path =
      copyFixture(QStringLiteral("Saman.zip"), mHome->file(QStringLiteral("p")), QStringLiteral("Saman.zip"));
  const auto run = [&] {
    QProcess p;
    p.start(binary(QStringLiteral("tarvandctl")),
            {QStringLiteral("install-package"), QStringLiteral("--db"), dbPath, path});
    p.waitForFinished(60000);
    return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))};
  };
  const auto first = run();
  QCOMPARE(first.first, 0);
  QCOMPARE(first.second.value(0), QStringLiteral("بانک نمونه - بسته الف"));
  Database db;
  db.open(dbPath);
  const int after = templateCount(db);
  db.close();
  const auto second = run();
  QCOMPARE(second.first, 1);
  QCOMPARE(second.second.value(1), QStringLiteral("اين قالب قبلا ثبت شده است"));
  db.open(dbPath);
  QCOMPARE(templateCount(db), after);
}

void TestTemplatePackage::damagedPackageIsRefusedFromTheCommandLine_data() {
  QTest::addColumn<QString>("package");
  QTest::addColumn<qint64>("offset"); // -1: the middle of the entry's stored bytes
  // The AES entry's authentication code no longer matches; libzip reports
  // that as the CRC error that ends every good AE-2 entry.
  QTest::newRow("AES, byte 4477") << QStringLiteral("Saman.zip") << qint64(4477);
  QTest::newRow("traditional encryption") << QStringLiteral("Mellat.zip") << qint64(-1);
}

// A package with one byte changed installs nothing: the extraction fails with
// the installer's own status, the command ends with a failure, and the
// register keeps every byte of its rows.
void TestTemplatePackage::damagedPackageIsRefusedFromTheCommandLine() {
  QFETCH(QString, package);
  QFETCH(qint64, offset);
  const QString dbPath = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(dbPath);
  const QStringList before = dumpDatabase(dbPath);
  if (offset < 0) {
    const auto [start, length] = dataArea(legacyFixture(package));
    QVERIFY(start > 0);
    offset = start + length / 2;
  }
  const QString path = flippedCopy(package, mHome->file(QStringLiteral("p")), offset, 0x01);
  QVERIFY(!path.isEmpty());

  const CommandRun run =
      tarvandctl({QStringLiteral("install-package"), QStringLiteral("--db"), dbPath, path});
  QVERIFY(run.finished);
  QCOMPARE(run.status, 2);
  QVERIFY2(run.err.contains(QStringLiteral("37% استخراج فايل با مشکل رو برو شد")), qPrintable(run.err));
  QCOMPARE(run.out, QString());
  QCOMPARE(dumpDatabase(dbPath), before);
}

void TestTemplatePackage::noFlippedByteInstallsAnotherTemplate_data() {
  QTest::addColumn<QString>("package");
  QTest::addColumn<qint64>("offset");
  QTest::addColumn<int>("mask");
  // Evenly over the stored bytes of the AES package (salt, password check,
  // encrypted data, authentication code) and of a traditional one, first and
  // last byte included, each with another bit.
  for (const auto &[package, flips] :
       {std::pair{QStringLiteral("Saman.zip"), 40}, std::pair{QStringLiteral("Mellat.zip"), 16}}) {
    const auto [start, length] = dataArea(legacyFixture(package));
    QVERIFY(start > 0 && length > flips);
    for (int k = 0; k < flips; ++k) {
      const qint64 offset = start + k * (length - 1) / (flips - 1);
      const int mask = 1 << (k % 8);
      QTest::addRow("%s byte %lld ^ %d", qPrintable(package), offset, mask) << package << offset << mask;
    }
  }
}

// Whatever single byte of the stored data is changed, the installer either
// refuses (and adds nothing) or installs exactly the package's template.
void TestTemplatePackage::noFlippedByteInstallsAnotherTemplate() {
  QFETCH(QString, package);
  QFETCH(qint64, offset);
  QFETCH(int, mask);
  const QString dbPath = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(dbPath);
  Database db;
  db.open(dbPath);
  Dataset xy(QStringLiteral("XY"), db);
  const int before = templateCount(db);
  const QString path = flippedCopy(package, mHome->file(QStringLiteral("p")), offset, mask);
  QVERIFY(!path.isEmpty());
  try {
    templates::installPackage(xy, path, InstallSettings::load().packagePassword);
  } catch (const Error &) {
    QCOMPARE(templateCount(db), before);
    return;
  }
  QCOMPARE(templateCount(db), before + 1);
  checkInstalledRow(db, expectedFile(package).value(QStringLiteral("installed")).toObject());
}

void TestTemplatePackage::hostileDatabaseIsRefusedPromptly_data() {
  QTest::addColumn<QStringList>("schema");
  QTest::addColumn<QString>("message");
  QStringList plain;
  for (int i = 0; i < 62; ++i)
    plain << QStringLiteral("c%1").arg(i);
  const QString notATable = QStringLiteral("در بسته، XY جدول نيست و خوانده نمي شود");
  const QString tooLarge = QStringLiteral("رديف XY بسته بيش از اندازه بزرگ است");
  // Never gives a row: reading it ran until the process was killed.
  QTest::newRow("recursive view")
      << QStringList{QStringLiteral(
             "CREATE VIEW XY AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
             "SELECT x FROM n WHERE x = 0")}
      << notATable;
  // Two values of 40 MB each made on reading: more than the whole database
  // entry may hold.
  QTest::newRow("row larger than a package")
      << QStringList{QStringLiteral("CREATE TABLE XY (%1, c62 AS (zeroblob(40000000)), "
                                    "c63 AS (zeroblob(40000000)))")
                         .arg(plain.join(QLatin1Char(','))),
                     QStringLiteral("INSERT INTO XY (c34) VALUES ('x')")}
      << tooLarge;
  QTest::newRow("value of 100 MB")
      << QStringList{QStringLiteral("CREATE TABLE XY (%1, c62, c63 AS (zeroblob(100000000)))")
                         .arg(plain.join(QLatin1Char(','))),
                     QStringLiteral("INSERT INTO XY (c34) VALUES ('x')")}
      << tooLarge;
}

// A package database that would keep SQLite busy or fill the memory is
// refused at once with a Persian message, and nothing is installed.
void TestTemplatePackage::hostileDatabaseIsRefusedPromptly() {
  QFETCH(QStringList, schema);
  QFETCH(QString, message);
  const QString path = mHome->file(QStringLiteral("Hostile.zip"));
  writeSqlitePackage(path, QStringLiteral("Hostile.mdb"), schema, QStringLiteral("Pkg-Test-2026"));
  if (QTest::currentTestFailed()) return;
  const QString dbPath = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(dbPath);
  const QStringList before = dumpDatabase(dbPath);

  const CommandRun run =
      tarvandctl({QStringLiteral("install-package"), QStringLiteral("--db"), dbPath, path});
  QVERIFY(run.finished);
  QCOMPARE(run.status, 2);
  QVERIFY2(run.err.endsWith(QStringLiteral("tarvandctl: %1\n").arg(message)), qPrintable(run.err));
  QCOMPARE(dumpDatabase(dbPath), before);
}

QTEST_MAIN(TestTemplatePackage)
#include "test_template_package.moc"
