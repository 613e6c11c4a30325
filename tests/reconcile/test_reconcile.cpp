// Bank statements read against the registers: the values and files a
// statement is made of, the three made-up banks' statements against the
// fixture register (every proposal in one table), accepting them (exactly the
// proposed statuses, nothing else of the row), importing the same statement
// again, and a cheque another program changed in between.

#include "core/error.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "data/rights.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "data/users.h"
#include "data/users_texts.h"
#include "reconcile/column_mapping.h"
#include "reconcile/matching.h"
#include "reconcile/reconcile_report.h"
#include "reconcile/reconcile_store.h"
#include "reconcile/reconcile_texts.h"
#include "reconcile/statement_sheet.h"
#include "registers/register_query.h"
#include "tests/data/data_fixtures.h"
#include "tests/reconcile/reconcile_fixture.h"
#include "tests/test_support.h"

#include <QSqlQuery>
#include <QTest>

#include <sys/stat.h>

using namespace tarvand;
using namespace tarvand::reconcile;
using namespace tarvand::test;

Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<SolarDate>)

namespace {

// A statement as the screen and tarvandctl read it: the saved mapping whose
// headings are in the file, else the usual headings.
struct Read {
  Sheet sheet;
  ColumnMapping mapping;
  int headingRow = -1;
  QList<StatementLine> lines;
};

Read readStatement(Database &db, const QString &file) {
  Read r;
  r.sheet = readStatementFile(statementFile(file));
  if (const auto found = mappingForSheet(db, r.sheet)) {
    r.mapping = found->mapping;
    r.headingRow = found->headingRow;
  } else if (const auto detected = detectHeadings(r.sheet)) {
    r.mapping = detected->mapping;
    r.mapping.name = file;
    r.headingRow = detected->row;
  } else {
    qFatal("no mapping for %s", qPrintable(file));
  }
  r.lines = statementLines(r.sheet, r.headingRow, r.mapping, texts::kReturnedPhrases);
  return r;
}

// The report reduced to what a clerk decides on: date, outcome, register,
// cheque row, proposed status, confidence and the other candidates.
QStringList proposalTable(const Read &r, const QList<RegisterCheque> &cheques, const Reconciliation &rec) {
  QStringList table;
  for (const QStringList &row : reportRows(r.lines, cheques, rec))
    table << QStringList{row.at(1), row.at(6), row.at(7), row.at(8), row.at(14), row.at(15), row.at(16)}.join(
        u'|');
  return table;
}

// Every column of every issued cheque, by row.
QStringList issuedRows(Database &db) {
  QStringList rows;
  QSqlQuery q =
      db.query(QStringLiteral("SELECT rowid, DateSodorCheek, Sh_Cheek, Babat, Darvajh, Condition, Bank, "
                              "Mablagh, Mablagh_S, Sayad_ID, CodeMelli, Sayad_Sabt, Sayad_Date "
                              "FROM D_Pardakht ORDER BY rowid"));
  while (q.next()) {
    QStringList cells;
    for (int i = 0; i < 13; ++i)
      cells << q.value(i).toString();
    rows << cells.join(u'|');
  }
  return rows;
}

QString statusOf(Database &db, qint64 row) {
  QSqlQuery q = db.query(QStringLiteral("SELECT Condition FROM D_Pardakht WHERE rowid = ?"), {row});
  return q.next() ? q.value(0).toString() : QString();
}

QList<Proposal> confidentOnes(const Reconciliation &rec) {
  QList<Proposal> chosen;
  for (const Proposal &p : rec.proposals)
    if (p.confident()) chosen << p;
  return chosen;
}

const QString kCashed = QStringLiteral("پاس شده ");
const QString kReturned = QStringLiteral("برگشتي");

// What every bank's statement proposes for the fixture register.
const QStringList &expectedTable() {
  static const QStringList table{
      "1403/02/05|proposed|out|1|" + kCashed + "|قطعي|",
      "1403/02/08|proposed|in|1|وصول شده|قطعي|",
      "1403/02/12|proposed|out|2|" + kCashed + "|محتمل|",   // no number on the line
      "1403/02/16|proposed|out|3|" + kCashed + "|ضعيف|4",   // two cheques of 3,000,000
      "1403/02/21|proposed|out|5|" + kReturned + "|محتمل|", // returned, by its number
      "1403/02/25|unmatched-line|||||", // the bank's fee; the void cheque of that amount is not taken
      "1403/02/26|unmatched-line|||||", // cash paid in
      "|not-in-statement|out|4|||",
      "|not-in-statement|out|6|||", // due within the statement's days, not in it
  };
  return table;
}

} // namespace

class TestReconcile final : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { qRegisterMetaType<std::optional<qint64>>(); }

  void amounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("amount");
    const auto some = [](qint64 v) { return std::optional<qint64>(v); };
    QTest::newRow("plain") << "1500000" << some(1500000);
    QTest::newRow("grouped") << "1,500,000" << some(1500000);
    QTest::newRow("Persian digits, Arabic separator, riyal") << "۱٬۵۰۰٬۰۰۰ ريال" << some(1500000);
    QTest::newRow("Arabic-Indic digits, Arabic comma") << "١،٥٠٠،٠٠٠" << some(1500000);
    QTest::newRow("riyal with Persian yeh, before") << "ریال 2,000" << some(2000);
    QTest::newRow("negative withdrawal") << "-250,000" << some(250000);
    QTest::newRow("in parentheses") << "(250,000)" << some(250000);
    QTest::newRow("zero fraction") << "1500000.00" << some(1500000);
    QTest::newRow("zero") << "0" << some(0);
    QTest::newRow("a fraction") << "12.5" << std::optional<qint64>();
    QTest::newRow("text") << "کارمزد" << std::optional<qint64>();
    QTest::newRow("empty") << "" << std::optional<qint64>();
    QTest::newRow("too long") << "1234567890123456789" << std::optional<qint64>();
  }

  void amounts() {
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, amount);
    QCOMPARE(statementAmount(text), amount);
  }

  void dates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("solar"); // "" for none
    QTest::newRow("Solar with slashes") << "1403/02/05"
                                        << "1403/02/05";
    QTest::newRow("Solar with dashes") << "1403-2-5"
                                       << "1403/02/05";
    QTest::newRow("two-digit year") << "03/02/05"
                                    << "1403/02/05";
    QTest::newRow("two-digit year of the 1390s") << "99/12/30"
                                                 << "1399/12/30";
    QTest::newRow("Persian digits") << "۱۴۰۳/۰۲/۰۵"
                                    << "1403/02/05";
    QTest::newRow("with a time") << "1403/02/05 14:30"
                                 << "1403/02/05";
    QTest::newRow("Gregorian") << "2024-04-24"
                               << "1403/02/05";
    QTest::newRow("Gregorian with time") << "2024-04-24 10:00:00"
                                         << "1403/02/05";
    QTest::newRow("Excel day number") << "45406"
                                      << "1403/02/05";
    QTest::newRow("Excel day and time") << "45406.75"
                                        << "1403/02/05";
    QTest::newRow("leap Esfand 30") << "1403/12/30"
                                    << "1403/12/30";
    QTest::newRow("no such day") << "1402/12/30"
                                 << "";
    QTest::newRow("month 13") << "1403/13/01"
                              << "";
    QTest::newRow("text") << "مانده"
                          << "";
    QTest::newRow("small number") << "12"
                                  << "";
  }

  void dates() {
    QFETCH(QString, text);
    QFETCH(QString, solar);
    const std::optional<SolarDate> date = statementDate(text);
    QCOMPARE(date ? solar::toText(*date) : QString(), solar);
  }

  void chequeNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "100231"
                           << "100231";
    QTest::newRow("leading zeros") << "00100231"
                                   << "100231";
    QTest::newRow("Persian digits") << "۱۰۰۲۳۱"
                                    << "100231";
    QTest::newRow("with a series") << "12/345"
                                   << "12345";
    QTest::newRow("zero") << "000"
                          << "0";
    QTest::newRow("none") << "-"
                          << "";
  }

  void chequeNumbers() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(chequeNumberKey(text), key);
  }

  void csvFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("rows");
    const QList<QStringList> rows{{"تاريخ", "شرح", "برداشت"}, {"1403/02/05", "چک، قسط", "1,500,000"}};
    QTest::newRow("UTF-8, comma, quoted comma")
        << QByteArray("تاريخ,شرح,برداشت\n1403/02/05,چک، قسط,\"1,500,000\"\n") << rows;
    QTest::newRow("UTF-8 with mark, semicolon, CRLF")
        << QByteArray("\xEF\xBB\xBFتاريخ;شرح;برداشت\r\n1403/02/05;چک، قسط;1,500,000\r\n") << rows;
    QTest::newRow("tab, doubled quote")
        << QByteArray("تاريخ\tشرح\tبرداشت\n1403/02/05\t\"چک، \"\"قسط\"\"\"\t1,500,000\n")
        << QList<QStringList>{{"تاريخ", "شرح", "برداشت"}, {"1403/02/05", "چک، \"قسط\"", "1,500,000"}};
    // «تاريخ,شرح» and a row in Windows-1256, as Excel saves it on Persian Windows.
    QTest::newRow("Windows-1256") << QByteArray(
                                         "\xca\xc7\xd1\xed\xce,\xd4\xd1\xcd,x\r\n1403/02/05,\x98\x81,1\r\n")
                                  << QList<QStringList>{{"تاريخ", "شرح", "x"}, {"1403/02/05", "کپ", "1"}};
    QTest::newRow("blank row kept") << QByteArray("a,b\n\nc,d\n")
                                    << QList<QStringList>{{"a", "b"}, {}, {"c", "d"}};
  }

  void csvFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(csvSheet(bytes).rows, rows);
  }

  void headings_data() {
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("columns"); // by Role; empty when not recognised
    QTest::newRow("Arabic yeh and kaf") << QStringList{"تاريخ", "شرح", "شماره چک", "برداشت", "واريز", "مانده"}
                                        << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("Persian yeh and keheh, other order, extra columns")
        << QStringList{"رديف", "مانده", "واریز", "برداشت", "شماره  چک", "شرح", "تاریخ"}
        << QList<int>{6, 5, 4, 3, 2, 1};
    QTest::newRow("document number, debit and credit")
        << QStringList{"تاريخ", "شماره سند", "توضيحات", "بدهکار", "بستانکار"}
        << QList<int>{0, 2, 1, 3, 4, -1};
    QTest::newRow("no amount column") << QStringList{"تاريخ", "شرح", "مانده"} << QList<int>{};
    QTest::newRow("unknown words") << QStringList{"روز", "سريال", "خروج", "ورود"} << QList<int>{};
  }

  void headings() {
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, columns);
    Sheet sheet;
    sheet.rows = {{"بانک"}, headings, {"1403/02/05"}};
    const std::optional<DetectedHeadings> found = detectHeadings(sheet);
    if (columns.isEmpty()) {
      QVERIFY(!found);
      return;
    }
    QVERIFY(found);
    QCOMPARE(found->row, 1);
    QCOMPARE(QList<int>(found->mapping.columns.begin(), found->mapping.columns.end()), columns);
  }

  void badFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a broken workbook") << QByteArray("PK\x03\x04 not a zip at all");
    QTest::newRow("a broken .xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 and nothing");
    QTest::newRow("UTF-8 mark before other bytes") << QByteArray("\xEF\xBB\xBF\xff\xfe\xfd");
  }

  void badFiles() {
    QFETCH(QByteArray, bytes);
    TempHome home;
    home.write(QStringLiteral("bad.xlsx"), bytes);
    try {
      readStatementFile(home.file(QStringLiteral("bad.xlsx")));
      QFAIL("read");
    } catch (const Error &e) {
      const QString first = e.message().section(u'\n', 0, 0);
      QVERIFY2(first.startsWith(QStringLiteral("صورتحساب «")), qPrintable(e.message()));
      QVERIFY2(first.contains(QStringLiteral("bad.xlsx")), qPrintable(e.message()));
      QVERIFY2(!e.message().section(u'\n', 1).isEmpty(), qPrintable(e.message()));
    }
  }

  void notAFile() {
    TempHome home;
    const QString fifo = home.file(QStringLiteral("statement.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
      readStatementFile(fifo); // would wait for a writer if it were opened
      QFAIL("read");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(QStringLiteral("يک فايل معمولي نيست")), qPrintable(e.message()));
    }
  }

  // The three banks' statements, each against the fixture register.
  void statements_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("mapped"); // its headings need a saved mapping
    QTest::addColumn<int>("headingRow");
    QTest::newRow("xlsx") << "statement_azmoon.xlsx" << false << 2;
    QTest::newRow("xls") << "statement_nemooneh.xls" << false << 2;
    QTest::newRow("csv, Windows-1256") << "statement_sample.csv" << true << 0;
  }

  void statements() {
    QFETCH(QString, file);
    QFETCH(bool, mapped);
    QFETCH(int, headingRow);
    TempHome home;
    Database db;
    db.open(reconcileRegister(home));
    const Sheet sheet = readStatementFile(statementFile(file));
    QCOMPARE(bool(detectHeadings(sheet)), !mapped);
    QVERIFY(!mappingForSheet(db, sheet));
    if (mapped) {
      saveMapping(db, sampleBankMapping());
      // Found again by its headings, in the database another desk reads.
      const std::optional<FoundMapping> found = mappingForSheet(db, sheet);
      QVERIFY(found);
      QCOMPARE(found->mapping.name, sampleBankMapping().name);
      QCOMPARE(found->headingRow, headingRow);
    }

    const Read r = readStatement(db, file);
    QCOMPARE(r.headingRow, headingRow);
    QCOMPARE(r.lines.size(), 7); // the balance carried over is no line
    for (const StatementLine &line : r.lines)
      QVERIFY2(line.problem.isEmpty(), qPrintable(line.problem));
    const QList<RegisterCheque> cheques = readCheques(db);
    const Reconciliation rec = matchStatement(r.lines, cheques, appliedKeys(db, r.mapping.name));
    QCOMPARE(proposalTable(r, cheques, rec), expectedTable());
  }

  // Accepting writes exactly the statuses proposed; the same statement again
  // proposes nothing that was accepted.
  void acceptAndImportAgain_data() { statements_data(); }

  void acceptAndImportAgain() {
    QFETCH(QString, file);
    QFETCH(bool, mapped);
    TempHome home;
    Database db;
    db.open(reconcileRegister(home));
    if (mapped) saveMapping(db, sampleBankMapping());
    const QStringList before = issuedRows(db);

    Read r = readStatement(db, file);
    Reconciliation rec = matchStatement(r.lines, readCheques(db), appliedKeys(db, r.mapping.name));
    ApplyResult applied = applyProposals(db, r.mapping.name, r.lines, confidentOnes(rec));
    QCOMPARE(applied.written, 4);
    QCOMPARE(applied.changedElsewhere, 0);

    // Only the status of the three issued cheques changed; the Sayad
    // registration of the first and every other column stayed.
    QStringList expected = before;
    const auto withStatus = [](QString row, const QString &status) {
      QStringList cells = row.split(u'|');
      cells[5] = status;
      return cells.join(u'|');
    };
    expected[0] = withStatus(expected[0], kCashed);
    expected[1] = withStatus(expected[1], kCashed);
    expected[4] = withStatus(expected[4], kReturned);
    QCOMPARE(issuedRows(db), expected);

    // Read again: what was accepted proposes nothing; the uncertain line and
    // the rest are as before.
    r = readStatement(db, file);
    rec = matchStatement(r.lines, readCheques(db), appliedKeys(db, r.mapping.name));
    QCOMPARE(rec.applied.size(), 4);
    QCOMPARE(rec.proposals.size(), 1);
    QCOMPARE(rec.proposals.constFirst().rowId, 3);
    QCOMPARE(rec.proposals.constFirst().confidence, Confidence::Low);

    // Accepted by hand, the last one goes too, and a third reading proposes nothing.
    applied = applyProposals(db, r.mapping.name, r.lines, rec.proposals);
    QCOMPARE(applied.written, 1);
    QCOMPARE(statusOf(db, 3), kCashed);
    QCOMPARE(statusOf(db, 4), QStringLiteral("مشخص نشده"));
    r = readStatement(db, file);
    rec = matchStatement(r.lines, readCheques(db), appliedKeys(db, r.mapping.name));
    QCOMPARE(rec.proposals.size(), 0);
    QCOMPARE(rec.applied.size(), 5);
    // Accepting the old proposals once more writes nothing.
    applied = applyProposals(db, r.mapping.name, r.lines,
                             confidentOnes(matchStatement(r.lines, readCheques(db), {})));
    QCOMPARE(applied.written, 0);
  }

  // A cheque another program changed after the statement was read is left
  // as that program left it, and its line stays open.
  void changedElsewhere() {
    TempHome home;
    const QString location = reconcileRegister(home);
    Database db;
    db.open(location);
    Read r = readStatement(db, QStringLiteral("statement_azmoon.xlsx"));
    const Reconciliation rec = matchStatement(r.lines, readCheques(db), {});
    rawExec(location, {QStringLiteral("UPDATE D_Pardakht SET Condition = 'باطل شده' WHERE rowid = 2")});
    rawExec(location, {QStringLiteral("UPDATE D_Pardakht SET Mablagh = '15000001' WHERE rowid = 1")});
    const ApplyResult applied = applyProposals(db, r.mapping.name, r.lines, confidentOnes(rec));
    QCOMPARE(applied.written, 2);
    QCOMPARE(applied.changedElsewhere, 2);
    QCOMPARE(statusOf(db, 1), QStringLiteral("مشخص نشده"));
    QCOMPARE(statusOf(db, 2), QStringLiteral("باطل شده"));
    QCOMPARE(statusOf(db, 5), kReturned);
    QCOMPARE(appliedKeys(db, r.mapping.name).size(), 2);
  }

  // On a register with users, a viewer accepts nothing; a clerk's
  // acceptance is in the trail, one status row per cheque, in its name.
  void rightsAndTrail() {
    using rights::Role;
    TempHome home;
    Database db;
    db.open(reconcileRegister(home));
    const QString clerk = QStringLiteral("علي"), viewer = QStringLiteral("رضا");
    rights::setCurrentActor({users_texts::kManagerName, Role::Manager});
    users::addUser(db, clerk, Role::Clerk, QStringLiteral("c"));
    users::addUser(db, viewer, Role::Viewer, QStringLiteral("v"));
    const Read r = readStatement(db, QStringLiteral("statement_azmoon.xlsx"));
    const Reconciliation rec = matchStatement(r.lines, readCheques(db), {});

    rights::setCurrentActor({viewer, Role::Viewer});
    QVERIFY_THROWS_EXCEPTION(Error, applyProposals(db, r.mapping.name, r.lines, confidentOnes(rec)));
    QCOMPARE(statusOf(db, 1), QStringLiteral("مشخص نشده"));
    QVERIFY(appliedKeys(db, r.mapping.name).isEmpty());

    rights::setCurrentActor({clerk, Role::Clerk});
    QCOMPARE(applyProposals(db, r.mapping.name, r.lines, confidentOnes(rec)).written, 4);
    rights::setCurrentActor({users_texts::kManagerName, Role::Manager});
    QStringList trail;
    for (const audit::Row &row : audit::list(db, {{}, {}, {}, audit::kStatus, {}}))
      trail << QStringList{row.user, row.table, row.rowRef, row.subject}.join(u'|');
    rights::clearCurrentActor();
    QCOMPARE(trail, (QStringList{clerk + "|D_Pardakht|1|۱۰۰۲۳۱", clerk + "|CheekIn|1|5550012",
                                 clerk + "|D_Pardakht|2|100232", clerk + "|D_Pardakht|5|100235"}));
  }

  // A register of an older version has neither table: it reads as having no
  // mapping and nothing accepted, and the start's upgrade makes both.
  void olderRegisterGainsTheTables() {
    TempHome home;
    const QString path = reconcileRegister(home);
    rawExec(path, {QStringLiteral("DROP TABLE Bank_Map"), QStringLiteral("DROP TABLE Bank_Line")});
    {
      Database db;
      db.open(path);
      QVERIFY(savedMappings(db).isEmpty());
      QVERIFY(appliedKeys(db, QStringLiteral("x")).isEmpty());
      QCOMPARE(readCheques(db).size(), 10);
    }
    TDM_1 dm;
    dm.connectTo(path);
    int Update_db = 1;
    upgradeSchema(dm, Update_db);
    QCOMPARE(rawColumns(path, QStringLiteral("Bank_Map")).join(u' ').toLower(),
             QStringLiteral("name headings columns"));
    QCOMPARE(rawColumns(path, QStringLiteral("Bank_Line")).join(u' ').toLower(),
             QStringLiteral("linekey mapname kind chequerow status"));
  }

  // Two identical lines (two cheques of one amount paid on one day) are two
  // lines, each remembered on its own.
  void identicalLines() {
    Sheet sheet;
    sheet.rows = {{"تاريخ", "شرح", "برداشت"},
                  {"1403/02/16", "پرداخت چک", "3,000,000"},
                  {"1403/02/16", "پرداخت چک", "3,000,000"}};
    const std::optional<DetectedHeadings> found = detectHeadings(sheet);
    QVERIFY(found);
    const QList<StatementLine> lines =
        statementLines(sheet, found->row, found->mapping, texts::kReturnedPhrases);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).key != lines.at(1).key);
    // ... and the same again when read again.
    QCOMPARE(statementLines(sheet, found->row, found->mapping, texts::kReturnedPhrases).at(1).key,
             lines.at(1).key);
  }
};

QTEST_GUILESS_MAIN(TestReconcile)
#include "test_reconcile.moc"
