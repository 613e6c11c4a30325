// The Sayad columns reach every database: a new one has them, one of the
// previous version and the imported Access registers get them at start, once,
// with every older column and value as it was, so that the previous version's
// reading code (select * and fields by name, template packages by position)
// still works on the upgraded file. A file that cannot be written starts
// without them.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/legacy_import.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "registers/register_query.h"
#include "templates/sample_template.h"
#include "templates/template_export.h"
#include "templates/template_package.h"
#include "tests/data/data_fixtures.h"
#include "tests/legacy/legacy_fixtures.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <zip.h>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// The later columns with their declared types, table by table, written out
// here so that a renamed or retyped column in the code shows.
const QList<std::tuple<QString, QString, QString>> kLaterColumns{
    {"D_Pardakht", "Sayad_ID", "nvarchar(16)"},
    {"D_Pardakht", "CodeMelli", "nvarchar(11)"},
    {"D_Pardakht", "Sayad_Sabt", "nvarchar(50)"},
    {"D_Pardakht", "Sayad_Date", "nvarchar(10)"},
    {"Skin", "CodeMelli", "nvarchar(11)"},
    {"XY", "CodeMelli_x", "int"},
    {"XY", "CodeMelli_y", "int"},
    {"XY", "CodeMelli_W", "nvarchar(255)"},
    {"XY", "CodeMelli_F", "nvarchar(50)"},
    {"XY", "CodeMelli_Size", "nvarchar(255)"},
};
const QStringList kTables{"D_Pardakht", "Skin", "XY"};
const QString kPassword = QStringLiteral("Sayad-Pkg-2026");

// Turns a database of today into one of the previous version: the same
// tables without the later columns.
void dropLaterColumns(const QString &path) {
  QStringList statements;
  for (const auto &[table, column, type] : kLaterColumns)
    statements << QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column);
  rawExec(path, statements);
}

// Every value of every column of `columns`, row by row, as text.
QStringList valuesOf(const QString &path, const QString &table, const QStringList &columns) {
  QStringList out;
  for (const QString &column : columns)
    out << column + QLatin1Char('=') +
               rawColumnValues(
                   path, QStringLiteral("SELECT quote(\"%1\") FROM %2 ORDER BY rowid").arg(column, table))
                   .join(u'|');
  return out;
}

void upgrade(const QString &path, Database::Mode mode = Database::Mode::ReadWrite) {
  TDM_1 dm;
  dm.connectTo(path, mode);
  int Update_db = 1;
  upgradeSchema(dm, Update_db);
  dm.openDatasets();
}

// The package's XY: column names, and the first row's values as text.
std::pair<QStringList, QStringList> packageTable(const QString &zipPath, const QString &folder) {
  int error = 0;
  zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
  if (!archive) qFatal("cannot open %s", qPrintable(zipPath));
  zip_set_default_password(archive, kPassword.toUtf8().constData());
  zip_stat_t st;
  zip_stat_index(archive, 0, 0, &st);
  zip_file_t *entry = zip_fopen_index(archive, 0, 0);
  if (!entry) qFatal("cannot read %s", qPrintable(zipPath));
  QByteArray bytes(qsizetype(st.size), '\0');
  zip_fread(entry, bytes.data(), st.size);
  zip_fclose(entry);
  zip_discard(archive);
  const QString file = QDir(folder).filePath(QStringLiteral("package.mdb"));
  QFile::remove(file);
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file));
  out.write(bytes);
  out.close();
  Database db;
  db.open(file, Database::Mode::ReadOnly);
  QSqlQuery q = db.query(QStringLiteral("SELECT * FROM XY"));
  if (!q.next()) qFatal("no row");
  QStringList names, values;
  for (int i = 0; i < q.record().count(); ++i) {
    names << q.record().fieldName(i);
    values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
  }
  return {names, values};
}

} // namespace

class TestSayadUpgrade final : public QObject {
  Q_OBJECT

private slots:
  void newDatabaseHasTheColumns() {
    TempHome home;
    const QString path = freshDatabase(home);
    for (const auto &[table, column, type] : kLaterColumns)
      QCOMPARE(declaredType(path, table, column).toLower(), type);
  }

  void previousVersionGainsTheColumnsOnce() {
    TempHome home;
    const QString path = freshDatabase(home);
    dropLaterColumns(path);
    rawExec(path, {QStringLiteral("INSERT INTO Skin (skin) VALUES ('Reza')"),
                   QStringLiteral("INSERT INTO XY (Name_Bank, M_A_x, M_A_Size) VALUES ('Melli', 30, 20)")});
    rawExec(path,
            {QStringLiteral("INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh, Mablagh_S, Darvajh, Babat, "
                            "Condition, DateSodorCheek) VALUES (?, '12', '1500000', '1,500,000', ?, ?, ?, "
                            "'1402/07/01')")},
            {QStringLiteral(u"ملت"), QStringLiteral(u"علي"), QStringLiteral(u"اجاره"),
             QStringLiteral(u"پاس شده ")});
    QHash<QString, QStringList> columns, types, values;
    for (const QString &t : kTables) {
      columns[t] = rawColumns(path, t);
      for (const QString &c : columns[t])
        types[t] << declaredType(path, t, c);
      values[t] = valuesOf(path, t, columns[t]);
    }

    upgrade(path);
    upgrade(path); // a second start finds nothing to add

    for (const QString &t : kTables) {
      const QStringList now = rawColumns(path, t);
      QStringList added;
      for (const auto &[table, column, type] : kLaterColumns)
        if (table == t) added << column;
      // The older columns keep their names, order and types; the new ones follow.
      QCOMPARE(now, columns[t] + added);
      QStringList nowTypes;
      for (const QString &c : columns[t])
        nowTypes << declaredType(path, t, c);
      QCOMPARE(nowTypes, types[t]);
      QCOMPARE(valuesOf(path, t, columns[t]), values[t]);
      for (const QString &c : added)
        QVERIFY2(rawColumnValues(path, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL").arg(t, c))
                     .isEmpty(),
                 qPrintable(c));
    }

    // The previous version's reading: select * and every column it knew, by name.
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    for (const QString &t : kTables) {
      Dataset d(t, db);
      d.setSql(QStringLiteral("Select * from %1").arg(t));
      d.setDeclaredFields(columns[t]);
      d.open();
      QVERIFY(!d.isEmpty());
    }
    Dataset issued(QStringLiteral("D_Pardakht"), db);
    issued.setSql(QStringLiteral("Select * from  D_Pardakht  order by  DateSodorCheek"));
    issued.open();
    QCOMPARE(issued.field(QStringLiteral("Darvajh")), QStringLiteral(u"علي"));
    QCOMPARE(issued.field(QStringLiteral("Condition")), QStringLiteral(u"پاس شده "));
    QCOMPARE(issued.field(QStringLiteral("Mablagh")), QStringLiteral("1500000"));
    // And the cheque it recorded is one to register.
    QCOMPARE(registers::unregisteredCount(db), 1);
  }

  // A previous version's file that cannot be written starts as it is.
  void readOnlyFileStartsWithoutThem() {
    TempHome home;
    const QString path = freshDatabase(home);
    dropLaterColumns(path);
    rawExec(path, {QStringLiteral("INSERT INTO D_Pardakht (Mablagh, Darvajh) VALUES ('5', 'x')")});
    const QStringList before = rawColumns(path, QStringLiteral("D_Pardakht"));
    upgrade(path, Database::Mode::ReadOnly);
    QCOMPARE(rawColumns(path, QStringLiteral("D_Pardakht")), before);
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QCOMPARE(registers::unregisteredCount(db), 1);
  }

  void legacyRegistersGainTheColumns_data() {
    QTest::addColumn<QString>("fixture");
    QTest::newRow("old") << QStringLiteral("Cheek-old.mdb");
    QTest::newRow("new") << QStringLiteral("Cheek-new.mdb");
  }
  void legacyRegistersGainTheColumns() {
    QFETCH(QString, fixture);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cheek.mdb"));
    const LegacyImport imported = importAccessDatabase(legacyFixture(fixture), path);
    for (const auto &[table, column, type] : kLaterColumns) {
      QCOMPARE(declaredType(path, table, column).toLower(), type);
      QVERIFY(
          rawColumnValues(path, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL").arg(table, column))
              .isEmpty());
    }
    upgrade(path);
    // Every issued cheque of the old register is one to register.
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QCOMPARE(registers::unregisteredCount(db), imported.rows(QStringLiteral("D_Pardakht")));
  }

  // A package exported after the upgrade keeps every column at the position
  // it had before; the new ones come after them, where no installer reads.
  // An installer of the previous version takes it.
  void templatePackageKeepsItsPositions() {
    TempHome home;
    const QString source = home.file(QStringLiteral("a/Cheek.mdb"));
    QDir().mkpath(home.file(QStringLiteral("a")));
    templates::createDatabaseWithSample(source);
    dropLaterColumns(source);
    QString name;
    {
      Database db;
      db.open(source, Database::Mode::ReadOnly);
      QSqlQuery q = db.query(QStringLiteral("SELECT Name_Bank FROM XY"));
      QVERIFY(q.next());
      name = q.value(0).toString();
    }
    const auto exportedTo = [&](const QString &zip) {
      Database db;
      db.open(source, Database::Mode::ReadOnly);
      templates::exportPackage(db, name, home.file(zip), kPassword);
      return packageTable(home.file(zip), home.path());
    };
    const auto before = exportedTo(QStringLiteral("Before.zip"));
    upgrade(source);
    rawExec(source,
            {QStringLiteral("UPDATE XY SET CodeMelli_x = 120, CodeMelli_y = 40, CodeMelli_F = 'Vazirmatn'")});
    const auto after = exportedTo(QStringLiteral("After.zip"));

    QCOMPARE(after.first.mid(0, before.first.size()), before.first);
    QCOMPARE(after.second.mid(0, before.second.size()), before.second);
    QCOMPARE(after.first.mid(before.first.size()),
             (QStringList{"CodeMelli_x", "CodeMelli_y", "CodeMelli_W", "CodeMelli_F", "CodeMelli_Size"}));
    QCOMPARE(after.second.mid(before.second.size()), (QStringList{"120", "40", "NULL", "Vazirmatn", "NULL"}));
    QVERIFY(before.first.size() >= templates::kPackageColumns);

    // Installed into a database of the previous version, under another name.
    const QString target = home.file(QStringLiteral("b/Cheek.mdb"));
    QDir().mkpath(home.file(QStringLiteral("b")));
    templates::createDatabaseWithSample(target);
    dropLaterColumns(target);
    rawExec(target, {QStringLiteral("DELETE FROM XY")});
    Database to;
    to.open(target);
    Dataset xy(QStringLiteral("XY"), to);
    const templates::PackageInstall installed =
        templates::installPackage(xy, home.file(QStringLiteral("After.zip")), kPassword);
    QVERIFY(installed.installed);
    QCOMPARE(installed.templateName, name);
  }
};

QTEST_MAIN(TestSayadUpgrade)
#include "test_sayad_upgrade.moc"
