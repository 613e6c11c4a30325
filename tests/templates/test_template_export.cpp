/*
 * These tests export a template as a password-protected zip package, either through exportPackage
 * or the tarvandctl command. They then install the package into a second register and compare
 * every package column. init gives each test a fresh home whose Install.ini holds the package
 * password, and cleanup drops it. packageValues turns a row into "column=value" strings so two
 * rows compare as lists. onlyEntry reports an archive's single entry name and its encryption
 * method. Refused exports must throw an Error with the exact message and write nothing.
 */
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/install_settings.h"
#include "templates/sample_template.h"
#include "templates/template_export.h"
#include "templates/template_package.h"
#include "templates/template_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <zip.h>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// The same password is written to Install.ini and passed straight to installPackage, so export and
// install share it.
const QString kPassword = QStringLiteral("Pkg-Test-2026");
// Name of the row copied to make the second template.
const QString kSample = QStringLiteral("چک نمونه");

// The values a package carries of the template `name`, as text (the picture
// as its bytes in hex), column by column.
QStringList packageValues(Database &db, const QString &name) {
  QStringList values;
  for (const QString &column : templates::packageColumns()) {
    QSqlQuery q = db.query(QStringLiteral("select %1 from XY where Name_Bank = ?").arg(column), {name});
    // A missing row turns the whole result into a single "no row" marker, so any comparison with a
    // real list fails.
    if (!q.next()) return {QStringLiteral("no row")};
    const QVariant v = q.value(0);
    // For example, "Image=NULL" for a row without a picture, or "Image=" followed by hex bytes for
    // one with a picture.
    values << column + QLatin1Char('=') +
                  (v.isNull()                         ? QStringLiteral("NULL")
                   : column == QLatin1String("Image") ? QString::fromLatin1(v.toByteArray().toHex())
                                                      : v.toString());
  }
  return values;
}

// The one entry of an archive: name and encryption.
std::pair<QString, int> onlyEntry(const QString &zipPath) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
  // An unreadable archive gives {"unreadable", -1}. An archive with more or fewer than one entry
  // gives {empty name, -1}. Either way the comparison fails.
  if (!archive) return {QStringLiteral("unreadable"), -1};
  std::pair<QString, int> entry{QString(), -1};
  if (zip_get_num_entries(archive, 0) == 1) {
    zip_stat_t st;
    zip_stat_index(archive, 0, 0, &st);
    entry = {QString::fromUtf8(st.name), int(st.encryption_method)};
  }
  // The archive was opened read-only, so discarding it writes nothing.
  zip_discard(archive);
  return entry;
}

} // namespace

class TestTemplateExport : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void roundTrip_data();
  void roundTrip();
  void refusesWithoutWriting_data();
  void refusesWithoutWriting();

private:
  std::unique_ptr<TempHome> mHome;
};

void TestTemplateExport::init() {
  mHome = std::make_unique<TempHome>();
  // The in-process export reads this password back through InstallSettings::load. tarvandctl
  // receives no password argument.
  mHome->write(QStringLiteral("Install.ini"), "[Packages]\nPassword=" + kPassword.toLatin1() + "\n");
}

void TestTemplateExport::cleanup() {
  mHome.reset();
}

void TestTemplateExport::roundTrip_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("picture");
  QTest::addColumn<bool>("commandLine");
  QTest::newRow("with picture") << QStringLiteral("بانک نمونه - ارسال") << true << false;
  QTest::newRow("without picture") << QStringLiteral("بانک بي تصوير") << false << false;
  QTest::newRow("from the command line") << QStringLiteral("O'Brien بانک") << true << true;
}

// Exported from one register and installed into another, the template comes
// back with every value a package carries, picture bytes included; the
// archive holds one AES-256 entry under its own name, an old file of that
// name is replaced and nothing else is left in the folder.
void TestTemplateExport::roundTrip() {
  QFETCH(QString, name);
  QFETCH(bool, picture);
  QFETCH(bool, commandLine);

  const QString source = mHome->file(QStringLiteral("a/Cheek.mdb"));
  QDir().mkpath(mHome->file(QStringLiteral("a")));
  templates::createDatabaseWithSample(source);
  Database from;
  from.open(source);
  // A second template: the sample under another name, with or without its picture.
  from.exec(QStringLiteral("insert into XY select * from XY where Name_Bank = ?"), {kSample});
  from.exec(QStringLiteral("update XY set Name_Bank = ? where rowid = (select max(rowid) from XY)"), {name});
  // Clearing the picture covers a package whose Image value is NULL.
  if (!picture) from.exec(QStringLiteral("update XY set Image = NULL where Name_Bank = ?"), {name});
  const QStringList original = packageValues(from, name);
  // Closed before exporting, so the exporter or the command opens the file itself.
  from.close();

  const QString folder = mHome->file(QStringLiteral("out"));
  QDir().mkpath(folder);
  const QString zipPath = QDir(folder).filePath(QStringLiteral("Shared.zip"));
  {
    // An unrelated file already named Shared.zip must be replaced by the export.
    QFile old(zipPath);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file of the same name");
  }
  if (commandLine) {
    QProcess p;
    p.start(binary(QStringLiteral("tarvandctl")),
            {QStringLiteral("export-package"), QStringLiteral("--db"), source, QStringLiteral("--template"),
             name, QStringLiteral("--out"), zipPath});
    // The command gets 60 seconds to finish. A nonzero exit code reports its standard error
    // output.
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
  } else {
    Database db;
    // Opened read-only: exporting only needs to read.
    db.open(source, Database::Mode::ReadOnly);
    templates::exportPackage(db, name, zipPath, InstallSettings::load().packagePassword);
  }
  // Only Shared.zip remains in the folder, so no temporary or partial files are left behind.
  QCOMPARE(filesIn(folder), QStringList{QStringLiteral("Shared.zip")});
  // The entry takes the archive's base name with ".mdb", here Shared.zip to Shared.mdb.
  QCOMPARE(onlyEntry(zipPath), std::make_pair(QStringLiteral("Shared.mdb"), int(ZIP_EM_AES_256)));

  const QString target = mHome->file(QStringLiteral("b/Cheek.mdb"));
  QDir().mkpath(mHome->file(QStringLiteral("b")));
  // The target starts with its own sample, so the copied name is new there and the install adds
  // one row.
  templates::createDatabaseWithSample(target);
  Database to;
  to.open(target);
  Dataset xy(QStringLiteral("XY"), to);
  const templates::PackageInstall installed = templates::installPackage(xy, zipPath, kPassword);
  QVERIFY(installed.installed);
  QCOMPARE(installed.templateName, name);
  QVERIFY(!installed.extractionFailed);
  QCOMPARE(packageValues(to, name), original);
  // Confirms that the row really had, or lacked, a picture as its data row says.
  QVERIFY(original.contains(QStringLiteral("Image=NULL")) != picture);
}

void TestTemplateExport::refusesWithoutWriting_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("message");
  QTest::newRow("no such template") << QStringLiteral("قالب ناموجود") << kPassword
                                    << QStringLiteral("قالب قالب ناموجود پيدا نشد.");
  QTest::newRow("no package password")
      << kSample << QString()
      << QStringLiteral("رمز بسته هاي قالب در تنظيمات نصب برنامه (Install.ini) نيامده است.");
}

// A refused export says why and leaves the folder as it was.
void TestTemplateExport::refusesWithoutWriting() {
  QFETCH(QString, name);
  QFETCH(QString, password);
  QFETCH(QString, message);
  const QString source = mHome->file(QStringLiteral("Cheek.mdb"));
  templates::createDatabaseWithSample(source);
  const QString folder = mHome->file(QStringLiteral("out"));
  QDir().mkpath(folder);
  Database db;
  db.open(source, Database::Mode::ReadOnly);
  QString error;
  try {
    // A refusal is an Error exception. If none is thrown, `error` stays empty and the comparison
    // fails.
    templates::exportPackage(db, name, QDir(folder).filePath(QStringLiteral("x.zip")), password);
  } catch (const Error &e) {
    error = e.message();
  }
  QCOMPARE(error, message);
  // The folder stays empty: no x.zip, whole or partial, is written.
  QCOMPARE(filesIn(folder), QStringList());
}

QTEST_MAIN(TestTemplateExport)
#include "test_template_export.moc"
