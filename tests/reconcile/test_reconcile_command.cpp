// tarvandctl reconcile over the fixture register: the report of each bank's
// statement, the confident proposals applied and nothing proposed twice, and
// the refusals (a statement whose columns nobody mapped, an unknown mapping,
// a report that is no CSV) in one Persian line with nothing written.

#include "data/database.h"
#include "reconcile/reconcile_store.h"
#include "tests/data/data_fixtures.h"
#include "tests/reconcile/reconcile_fixture.h"
#include "tests/test_support.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

// Result of one tarvandctl run: status is the exit code after a normal exit, else -1; out and err
// are the process's standard streams.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")), args);
  // Waits at most 120000 ms (two minutes); both streams are then read whole and decoded as UTF-8.
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The report's rows (heading left out): date, outcome, register, cheque row,
// proposed status, confidence.
QStringList reportTable(const QString &path) {
  QFile f(path);
  // Failures return a one-item list naming the reason, so the caller's QCOMPARE shows why instead
  // of an empty table.
  if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("no report")};
  QByteArray bytes = f.readAll();
  // The report must start with the three-byte UTF-8 byte order mark, which mid(3) then strips
  // before decoding.
  if (!bytes.startsWith("\xEF\xBB\xBF")) return {QStringLiteral("no byte order mark")};
  // Rows are CRLF-terminated, and SkipEmptyParts drops the empty piece after the last CRLF.
  QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  lines.removeFirst();
  QStringList table;
  for (const QString &line : lines) {
    const QStringList f = line.split(u','); // the fixture's texts hold no comma
    // Takes fields 1, 6, 7, 8, 14 and 15, which are date, outcome, register, cheque row, proposed
    // status and confidence.
    table << QStringList{f.at(1), f.at(6), f.at(7), f.at(8), f.at(14), f.at(15)}.join(u'|');
  }
  return table;
}

// Opens its own Database on each call, so it sees what the separate tarvandctl process wrote; rows
// come back in rowid order.
QStringList statuses(const QString &location) {
  Database db;
  db.open(location);
  QStringList s;
  QSqlQuery q = db.query(QStringLiteral("SELECT Condition FROM D_Pardakht ORDER BY rowid"));
  while (q.next())
    s << q.value(0).toString();
  return s;
}

// The cashed status carries a trailing blank, unlike the fixture's earlier cashed cheque, whose
// status has none.
const QString kCashed = QStringLiteral("پاس شده ");
const QString kOpen = QStringLiteral("مشخص نشده");

} // namespace

class TestReconcileCommand final : public QObject {
  Q_OBJECT

private slots:
  void reportThenApply() {
    TempHome home;
    const QString db = reconcileRegister(home);
    const QString statement = statementFile(QStringLiteral("statement_nemooneh.xls"));
    const QString report = home.file(QStringLiteral("report.csv"));
    const QStringList before = statuses(db);

    // Without --apply-confident the run only writes the report; the check after the table confirms
    // no status changed.
    Run r = tarvandctl({"reconcile", "--db", db, "--statement", statement, "--out", report});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(
        r.out.contains(QStringLiteral("7 lines, 5 proposed (4 confident), 0 accepted earlier, 2 unmatched")),
        qPrintable(r.out));
    // Seven statement lines followed by the two register cheques that the statement never
    // mentions.
    const QStringList proposed{
        "1403/02/05|proposed|out|1|" + kCashed + "|قطعي",
        "1403/02/08|proposed|in|1|وصول شده|قطعي",
        "1403/02/12|proposed|out|2|" + kCashed + "|محتمل",
        "1403/02/16|proposed|out|3|" + kCashed + "|ضعيف",
        "1403/02/21|proposed|out|5|برگشتي|محتمل",
        "1403/02/25|unmatched-line||||",
        "1403/02/26|unmatched-line||||",
        "|not-in-statement|out|4||",
        "|not-in-statement|out|6||",
    };
    QCOMPARE(reportTable(report), proposed);
    QCOMPARE(statuses(db), before); // a report writes nothing

    r = tarvandctl({"reconcile", "--db", db, "--statement", statement, "--apply-confident", "--out", report});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("4 applied, 0 changed meanwhile")), qPrintable(r.out));
    QStringList applied = proposed;
    // Entries 0, 1, 2 and 4 are the four confident proposals; entry 3 is only weakly matched and
    // stays proposed.
    for (const int i : {0, 1, 2, 4})
      applied[i].replace(QStringLiteral("|proposed|"), QStringLiteral("|applied|"));
    QCOMPARE(reportTable(report), applied);
    // Only issued statuses are listed here, so the received cheque's change does not appear; entry
    // 4 is register row 5.
    QStringList expected = before;
    expected[0] = kCashed;
    expected[1] = kCashed;
    expected[4] = QStringLiteral("برگشتي");
    QCOMPARE(statuses(db), expected);

    // Again: what was accepted proposes nothing, the uncertain line stays.
    r = tarvandctl({"reconcile", "--db", db, "--statement", statement, "--apply-confident", "--out", report});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(
        r.out.contains(QStringLiteral("7 lines, 1 proposed (0 confident), 4 accepted earlier, 2 unmatched")),
        qPrintable(r.out));
    // The second apply run leaves every status as the first one set it.
    QCOMPARE(statuses(db), expected);
  }

  void savedMappingByName() {
    TempHome home;
    const QString db = reconcileRegister(home);
    const QString statement = statementFile(QStringLiteral("statement_sample.csv"));
    const QString report = home.file(QStringLiteral("report.csv"));
    Run r = tarvandctl({"reconcile", "--db", db, "--statement", statement, "--out", report});
    // Exit status 2 with no report: the CSV's headings are not recognised and no mapping has been
    // saved yet.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(QStringLiteral("tarvandctl: ستون هاي صورتحساب «")), qPrintable(r.err));
    QVERIFY(!QFile::exists(report));
    {
      Database database;
      database.open(db);
      // Saved inside a block, so this Database object is destroyed before tarvandctl is started.
      reconcile::saveMapping(database, sampleBankMapping());
    }
    r = tarvandctl({"reconcile", "--db", db, "--statement", statement, "--mapping", sampleBankMapping().name,
                    "--apply-confident", "--out", report});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("4 applied")), qPrintable(r.out));
    // With the mapping named on the command line, the first cheque is applied as cashed.
    QCOMPARE(statuses(db).at(0), kCashed);
  }

  void refusals_data() {
    // These arguments are appended after --db and --statement; the report names are relative.
    QTest::addColumn<QStringList>("args"); // after --db and --statement
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown mapping") << QStringList{"--mapping", "بانک ناشناس", "--out", "r.csv"}
                                     << "tarvandctl: ستون بندي «بانک ناشناس» در بانک اطلاعاتي نيست";
    QTest::newRow("not a CSV report")
        << QStringList{"--out", "r.xlsx"} << "tarvandctl: --out takes a .csv file";
  }

  void refusals() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TempHome home;
    const QString db = reconcileRegister(home);
    const Run r = tarvandctl(QStringList{"reconcile", "--db", db, "--statement",
                                         statementFile(QStringLiteral("statement_azmoon.xlsx"))} +
                             args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith(message), qPrintable(r.err));
    // After a refusal, every status still matches the fixture as inserted: six open, one void, one
    // cashed without the trailing blank.
    QCOMPARE(statuses(db), (QStringList{kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, "باطل شده", "پاس شده"}));
  }
};

QTEST_GUILESS_MAIN(TestReconcileCommand)
#include "test_reconcile_command.moc"
