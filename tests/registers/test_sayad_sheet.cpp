// The Sayad registration over the fixture register: the registration filter
// on top of every kind of search, the count of unregistered cheques the start
// reminder shows, and the registration sheet read back from its files, by the
// library and by tarvandctl sayad-sheet.

#include "cli/command_texts.h"
#include "data/database.h"
#include "registers/register_query.h"
#include "registers/sayad_sheet.h"
#include "tests/data/data_fixtures.h"
#include "tests/registers/register_fixture.h"
#include "tests/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

namespace {

// The fixture's issued cheques (row n is entry n - 1) with a registration
// status each: none, an empty one, registered, marked unregistered,
// registered, none. Rows 1 and 2 carry a Sayad ID and a national ID, the
// first typed in Persian digits.
QString sayadRegister(const TempHome &home) {
  // Starts from the fixture register and changes only the registration, Sayad ID and national ID
  // of its issued cheques.
  const QString path = fixtureRegister(home);
  const QVariantList statuses{QVariant(),
                              QString(),
                              QStringLiteral(u"ثبت شده"),
                              QStringLiteral(u"ثبت نشده"),
                              QStringLiteral(u"ثبت شده"),
                              QVariant()};
  // Entry i goes to rowid i + 1, so the unregistered cheques are rowids 1, 2, 4 and 6.
  for (qsizetype i = 0; i < statuses.size(); ++i)
    rawExec(path, {QStringLiteral("UPDATE D_Pardakht SET Sayad_Sabt = ? WHERE rowid = ?")},
            {statuses.at(i), i + 1});
  rawExec(path, {QStringLiteral("UPDATE D_Pardakht SET Sayad_ID = ?, CodeMelli = ? WHERE rowid = 1")},
          {QStringLiteral(u"۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶"), QStringLiteral(u"۰۴۹۹۳۷۰۸۹۹")});
  // The national ID keeps its surrounding spaces so later tests can show they come back unchanged.
  rawExec(path, {QStringLiteral("UPDATE D_Pardakht SET Sayad_ID = ?, CodeMelli = ? WHERE rowid = 2")},
          {QStringLiteral("0000111122223333"), QStringLiteral(" 10380284790 ")});
  return path;
}

// Keeps the order of the rows, so comparisons of the ids also check the sort.
QList<qint64> idsOf(const QList<RegisterRow> &rows) {
  QList<qint64> ids;
  for (const RegisterRow &r : rows)
    ids << r.rowId;
  return ids;
}

// Every row of the file, heading first, as JSON values: numbers stay numbers
// in a workbook, everything is text in CSV.
QJsonArray readBack(const QString &path) {
  // Reads with Python's csv module or openpyxl, so the check shares no code with the writer;
  // utf-8-sig accepts a leading byte-order mark.
  const char *script = R"PY(
import csv, json, sys
p = sys.argv[1]
if p.endswith(".xlsx"):
    import openpyxl
    ws = openpyxl.load_workbook(p).active
    rows = [[c.value for c in r] for r in ws.iter_rows()]
else:
    rows = list(csv.reader(open(p, encoding="utf-8-sig", newline="")))
print(json.dumps(rows))
)PY";
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  // A timeout after 60 seconds or a non-zero exit stops the whole run, printing the script's
  // stderr.
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    qFatal("reader: %s", p.readAllStandardError().constData());
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

struct Run {
  // -1 marks a process that did not exit normally, so it cannot pass a check for status 0 or 2.
  int status = -1;
  QString out;
  QString err;
};

Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")), args);
  // Waits up to two minutes; the output is read whatever the outcome.
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The six headings in column order, expected as the first row of every sheet.
const QJsonArray kHeadings{QStringLiteral(u"شناسه صياد"),
                           QStringLiteral(u"تاريخ چک"),
                           QStringLiteral(u"مبلغ (ريال)"),
                           QStringLiteral(u"نام گيرنده"),
                           QStringLiteral(u"کد ملي / شناسه ملي گيرنده"),
                           QStringLiteral(u"بابت")};

} // namespace

class TestSayadSheet final : public QObject {
  Q_OBJECT

private slots:
  // Each row: a search kind, its argument, the registration filter (empty for none), the rowids
  // expected in date order and the total of their amounts.
  void registrationOnTopOfTheSearch_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("arg"); // month "yyyy/mm", a range's start, text or status
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<qint64>("amount");
    const QString none = QStringLiteral(u"ثبت نشده");
    const QString done = QStringLiteral(u"ثبت شده");
    const int all = int(SearchKind::All), month = int(SearchKind::MonthYear),
              range = int(SearchKind::DateRange), text = int(SearchKind::Text),
              status = int(SearchKind::Status);
    // Unfiltered, every issued cheque appears; unregistered 4250000 plus registered 1550000 make
    // this 5800000.
    QTest::newRow("all, no filter") << all << QString() << QString() << QList<qint64>{4, 3, 1, 6, 2, 5}
                                    << qint64(5800000);
    QTest::newRow("all, unregistered: NULL, empty and marked")
        << all << QString() << none << QList<qint64>{4, 1, 6, 2} << qint64(4250000);
    // Rowid 3 alone is 300000 in the month row below, so rowid 5 carries 1250000 of this 1550000.
    QTest::newRow("all, registered") << all << QString() << done << QList<qint64>{3, 5} << qint64(1550000);
    QTest::newRow("month, unregistered")
        << month << "1399/12" << none << QList<qint64>{1, 6} << qint64(1550000);
    QTest::newRow("month, registered") << month << "1399/12" << done << QList<qint64>{3} << qint64(300000);
    // Only rowid 2 is dated 1400/01/01 or later among the unregistered; its empty status counts as
    // not registered.
    QTest::newRow("from a date, unregistered")
        << range << "1400/01/01" << none << QList<qint64>{2} << qint64(2000000);
    QTest::newRow("payee, unregistered")
        << text << QStringLiteral(u"علي") << none << QList<qint64>{1, 6} << qint64(1550000);
    QTest::newRow("status, unregistered")
        << status << QStringLiteral(u"پاس شده ") << none << QList<qint64>{1, 6} << qint64(1550000);
    // No registered cheque has that status, so the list is empty and both totals are zero.
    QTest::newRow("status, registered")
        << status << QStringLiteral(u"پاس شده ") << done << QList<qint64>{} << qint64(0);
    QTest::newRow("all-cheques entry falls back to all, still filtered")
        << status << QStringLiteral(u"همه چک ها") << none << QList<qint64>{4, 1, 6, 2} << qint64(4250000);
  }
  // Each data row builds its own home and database, so rows never see each other's changes.
  void registrationOnTopOfTheSearch() {
    QFETCH(int, kind);
    QFETCH(QString, arg);
    QFETCH(QString, registration);
    QFETCH(QList<qint64>, ids);
    QFETCH(qint64, amount);
    TempHome home;
    Database db;
    db.open(sayadRegister(home));
    RegisterSearch search;
    search.kind = SearchKind(kind);
    search.sort = SortOrder::ByDate;
    // "1399/12" splits into year 1399 (the first four characters) and month 12 (from index 5 on).
    if (search.kind == SearchKind::MonthYear) {
      search.year = arg.left(4).toInt();
      search.month = arg.mid(5).toInt();
    }
    // arg goes into text and status whatever the kind, so each expected list holds only while the
    // search reads the field its kind uses.
    search.from = search.kind == SearchKind::DateRange ? arg : QString();
    search.text = arg;
    search.status = arg;
    // An empty registration leaves the field as default-constructed, which the first data row
    // shows to mean no filter.
    if (!registration.isEmpty()) search.registration = registration;
    QCOMPARE(idsOf(allRows(db, search)), ids);
    // totals must agree with allRows on the count and give the amounts' sum under the same search.
    const RegisterTotals t = totals(db, search);
    QCOMPARE(t.count, ids.size());
    QCOMPARE(t.amount, amount);
  }

  // The received register has no registration: the filter leaves it alone.
  void receivedRegisterIgnoresTheFilter() {
    TempHome home;
    Database db;
    db.open(sayadRegister(home));
    RegisterSearch search;
    search.reg = Register::Incoming;
    // The filter is set on an incoming search, yet every received cheque still comes back.
    search.registration = QStringLiteral(u"ثبت نشده");
    QCOMPARE(allRows(db, search).size(), fixtureReceived().size());
  }

  void unregisteredCount() {
    TempHome home;
    const QString path = sayadRegister(home);
    {
      // Scoped so this read-only connection is closed before rawExec changes the file.
      Database db;
      db.open(path, Database::Mode::ReadOnly);
      // Rowids 1, 2, 4 and 6: NULL, empty and marked all count.
      QCOMPARE(registers::unregisteredCount(db), 4);
    }
    // A cheque recorded by a version that knows nothing of the registration.
    rawExec(path, {QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Mablagh, Darvajh) VALUES "
                                  "('1400/03/01', '10', 'x')")});
    // The new row's NULL status adds one and marking rowid 1 registered takes one away, so the
    // count stays 4.
    rawExec(path, {QStringLiteral("UPDATE D_Pardakht SET Sayad_Sabt = ? WHERE rowid = 1")},
            {QStringLiteral(u"ثبت شده")});
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QCOMPARE(registers::unregisteredCount(db), 4);
  }

  // A file of the previous version opened read-only has no registration
  // column: none of its cheques is registered, and the searches still run.
  void withoutTheRegistrationColumn() {
    TempHome home;
    const QString path = sayadRegister(home);
    rawExec(path, {QStringLiteral("ALTER TABLE D_Pardakht DROP COLUMN Sayad_Sabt")});
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    // With no column, every issued cheque counts as unregistered.
    QCOMPARE(registers::unregisteredCount(db), fixtureCheques().size());
    RegisterSearch search;
    search.kind = SearchKind::MonthYear;
    search.year = 1399;
    search.month = 12;
    search.sort = SortOrder::ByDate;
    search.registration = QStringLiteral(u"ثبت نشده");
    // Rowid 3, registered before the column was dropped, now appears with 1 and 6.
    QCOMPARE(idsOf(allRows(db, search)), (QList<qint64>{3, 1, 6}));
  }

  void sheetRowsInTheSelectionsOrder() {
    TempHome home;
    Database db;
    db.open(sayadRegister(home));
    // 999 matches no cheque and is dropped; the other three come back in the order asked, 5, 1, 2,
    // not by rowid.
    const QList<SayadSheetRow> rows = sayadRows(db, {5, 1, 999, 2});
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).payee, QStringLiteral(u"مريم"));
    QCOMPARE(rows.at(0).sayadId, QString());
    // The Sayad ID comes back as stored, Persian digits included; the written sheet shows it in
    // Latin digits.
    QCOMPARE(rows.at(1).sayadId, QStringLiteral(u"۱۲۳۴۵۶۷۸۹۰۱۲۳۴۵۶"));
    QCOMPARE(rows.at(2).payee, QStringLiteral(u"حسن"));
    QCOMPARE(rows.at(2).amount, QStringLiteral("2000000"));
    QCOMPARE(rows.at(2).purpose, QStringLiteral(u"خريد کالا"));
    QCOMPARE(rows.at(2).nationalId, QStringLiteral(" 10380284790 "));
    QCOMPARE(rows.at(2).date, QStringLiteral("1400/01/01"));

    // More ids than one statement binds.
    QList<qint64> many;
    // 2000 ids counting down, of which only the fixture's cheques exist, so the result has exactly
    // their number.
    for (qint64 id = 2000; id > 0; --id)
      many << id;
    QCOMPARE(sayadRows(db, many).size(), fixtureCheques().size());
  }

  void sheetReadBack_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("workbook") << "sayad.xlsx";
    QTest::newRow("csv") << "sayad.csv";
  }
  void sheetReadBack() {
    QFETCH(QString, file);
    TempHome home;
    Database db;
    db.open(sayadRegister(home));
    const QString path = home.file(file);
    // Asked for rowids 1 and 3, the writer reports 2 rows; the file holds those under the heading
    // row.
    QCOMPARE(writeSayadSheet(db, {1, 3}, path), 2);
    const QJsonArray rows = readBack(path);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).toArray(), kHeadings);
    const bool workbook = file.endsWith(QLatin1String(".xlsx"));
    // Amounts are numbers a spreadsheet adds up; the Sayad and national IDs
    // stay texts (sixteen digits lose their last ones as a number), all in
    // Latin digits.
    const QJsonValue amount1 = workbook ? QJsonValue(1500000) : QJsonValue(QStringLiteral("1500000"));
    const QJsonValue amount3 = workbook ? QJsonValue(300000) : QJsonValue(QStringLiteral("300000"));
    // An empty cell is JSON null from openpyxl but an empty string from csv.
    const QJsonValue empty = workbook ? QJsonValue() : QJsonValue(QString());
    // Row 1's Persian-digit Sayad ID is expected as 1234567890123456.
    QCOMPARE(rows.at(1).toArray(),
             (QJsonArray{QStringLiteral("1234567890123456"), QStringLiteral("1399/12/30"), amount1,
                         QStringLiteral(u"علي رضايي"), QStringLiteral("0499370899"),
                         QStringLiteral(u"اجاره دفتر")}));
    QCOMPARE(rows.at(2).toArray(),
             (QJsonArray{empty, QStringLiteral("1399/12/01"), amount3, QStringLiteral(u"علي 50%"), empty,
                         QStringLiteral(u"اجاره انبار")}));
  }

  void sheetCommand_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("sayadIds"); // the first column, in order
    // With no options every issued cheque is written, sorted by date.
    QTest::newRow("every cheque, by date")
        << QStringList{} << QStringList{"", "", "1234567890123456", "", "0000111122223333", ""};
    QTest::newRow("unregistered") << QStringList{"--unregistered"}
                                  << QStringList{"", "1234567890123456", "", "0000111122223333"};
    // Options come in any order; the range drops rowid 4, the one unregistered cheque dated
    // outside it.
    QTest::newRow("unregistered in a range")
        << QStringList{"--from", "1399/12/01", "--unregistered", "--to", "1400/01/01"}
        << QStringList{"1234567890123456", "", "0000111122223333"};
  }
  void sheetCommand() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, sayadIds);
    TempHome home;
    const QString db = sayadRegister(home);
    const QString path = home.file(QStringLiteral("sheet.csv"));
    // The extra options follow --db and --out.
    const Run run = tarvandctl(QStringList{QStringLiteral("sayad-sheet"), QStringLiteral("--db"), db,
                                           QStringLiteral("--out"), path} +
                               args);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // stdout is only the count line, matching the number of data rows.
    QCOMPARE(run.out, QStringLiteral("%1 rows\n").arg(sayadIds.size()));
    const QJsonArray rows = readBack(path);
    QCOMPARE(rows.size(), sayadIds.size() + 1);
    QStringList got;
    for (qsizetype i = 1; i < rows.size(); ++i)
      got << rows.at(i).toArray().at(0).toString();
    QCOMPARE(got, sayadIds);
  }

  void sheetCommandRefuses_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"--unregistered"} << "usage: sayad-sheet";
    QTest::newRow("wrong suffix") << QStringList{"--out", "x.txt"} << ".txt";
    // Month 13 makes the date invalid; the message must name the --from option.
    QTest::newRow("bad date") << QStringList{"--out", "x.csv", "--from", "1399/13/01"} << "--from";
    QTest::newRow("value missing") << QStringList{"--out", "x.csv", "--to"}
                                   << cli::texts::kMissingValue.arg("--to");
    QTest::newRow("unknown option") << QStringList{"--out", "x.csv", "--status", "x"}
                                    << cli::texts::kUnknownOption.arg("--status");
  }
  void sheetCommandRefuses() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TempHome home;
    const QString db = sayadRegister(home);
    QStringList full{QStringLiteral("sayad-sheet"), QStringLiteral("--db"), db};
    // Arguments starting with x. become paths in the temporary home, where the last check looks
    // for a stray file.
    for (const QString &a : args)
      full << (a.startsWith(QLatin1String("x.")) ? home.file(a) : a);
    const Run run = tarvandctl(full);
    // Every refusal exits with status 2.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused command leaves no output file behind.
    QVERIFY(!QFile::exists(home.file(QStringLiteral("x.csv"))));
  }
};

// Runs without a GUI: these tests only touch the database, the library and child processes.
QTEST_GUILESS_MAIN(TestSayadSheet)
#include "test_sayad_sheet.moc"
