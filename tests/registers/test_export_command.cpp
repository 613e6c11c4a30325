// tarvandctl export over a fixture register: the file holds the rows the
// register's query gives, in its order, with the grid's headings; bad input
// is refused before anything is written.

#include "data/database.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "registers/register_texts.h"
#include "registers/sayad_texts.h"
#include "tests/data/data_fixtures.h"
#include "tests/registers/register_fixture.h"
#include "tests/test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

namespace {

// Outcome of one tarvandctl run; status stays -1 when the process did not exit normally, so a
// crash never passes as exit code 0 or 2.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

// binary() gives the built tool's path; the run waits up to two minutes, and both output streams
// are decoded as UTF-8.
Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(binary(QStringLiteral("tarvandctl")), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Every row of the file as texts, heading first, read by Python's own readers
// (Debian's interpreter, where the install script puts openpyxl).
const char *kReadRows = R"PY(
import csv, json, sys
p = sys.argv[1]
if p.endswith(".xlsx"):
    import openpyxl
    ws = openpyxl.load_workbook(p).active
    rows = [["" if c.value is None else (str(int(c.value)) if isinstance(c.value, (int, float)) else c.value)
             for c in r] for r in ws.iter_rows()]
else:
    rows = list(csv.reader(open(p, encoding="utf-8-sig", newline="")))
print(json.dumps(rows))
)PY";

// Runs kReadRows, which turns every workbook cell into text, empty cells into "" and numbers into
// whole-number digits, so workbook and CSV exports compare as the same lists of strings; a failed
// reader stops the run with qFatal.
QList<QStringList> readRows(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadRows), path});
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    qFatal("reader: %s", p.readAllStandardError().constData());
  QList<QStringList> rows;
  for (const QJsonValue &row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    QStringList cells;
    for (const QJsonValue &cell : row.toArray())
      cells << cell.toString();
    rows << cells;
  }
  return rows;
}

// The workbook as a spreadsheet program reads it: the sheet's name, and for
// every cell its value, the kind of value and the number format.
const char *kReadCells = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps({"title": ws.title,
                  "rows": [[{"v": c.value, "t": type(c.value).__name__, "f": c.number_format} for c in r]
                           for r in ws.iter_rows()]}))
)PY";

// Same contract as readRows, but keeps each cell's Python type name, such as "int", "str" or
// "NoneType", beside its value and number format.
QJsonObject readCells(const QString &path) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kReadCells), path});
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    qFatal("reader: %s", p.readAllStandardError().constData());
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

class TestExportCommand final : public QObject {
  Q_OBJECT

private slots:
  void rowsOfTheSearch_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("dates"); // the date column, in order
    // Issued cheques are sorted by date across the year end, 1399/12/31 before 1400/01/01.
    QTest::newRow("outgoing, all, by date")
        << QStringList{"--register", "out"} << "out.csv"
        << QStringList{"1399/11/15", "1399/12/01", "1399/12/30", "1399/12/31", "1400/01/01", "1400/02/10"};
    // Both ends of the range are inclusive: 1399/12/01 and 1399/12/30 are kept while 1399/12/31 is
    // not.
    QTest::newRow("outgoing, a month's range, workbook")
        << QStringList{"--register", "out", "--from", "1399/12/01", "--to", "1399/12/30"} << "out.xlsx"
        << QStringList{"1399/12/01", "1399/12/30"};
    // A lone --to keeps everything up to and including that day.
    QTest::newRow("outgoing, up to a day") << QStringList{"--register", "out", "--to", "1399/12/01"}
                                           << "out.csv" << QStringList{"1399/11/15", "1399/12/01"};
    // The status is matched as given, trailing blank included, so only cheques stored with the
    // blank are exported.
    QTest::newRow("outgoing, cashed with its blank only")
        << QStringList{"--register", "out", "--status", "پاس شده "} << "out.xlsx"
        << QStringList{"1399/12/30", "1399/12/31"};
    // Received cheques stay in table order, so 1399/04/02 comes between the two later dates.
    QTest::newRow("incoming, table order, workbook") << QStringList{"--register", "in"} << "in.xlsx"
                                                     << QStringList{"1399/05/10", "1399/04/02", "1399/05/31"};
    // With only a lower bound 1399/04/02 drops out, and the rest keep their table order.
    QTest::newRow("incoming, from a day") << QStringList{"--register", "in", "--from", "1399/05/01"}
                                          << "in.csv" << QStringList{"1399/05/10", "1399/05/31"};
  }
  void rowsOfTheSearch() {
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    QFETCH(QStringList, dates);
    TempHome home;
    const QString db = fixtureRegister(home);
    const QString out = home.file(file);
    const Run run = tarvandctl(QStringList{"export", "--db", db, "--out", out} + args);
    // Prints the tool's standard error when it exits with anything but 0.
    QVERIFY2(run.status == 0, qPrintable(run.err));

    const QList<QStringList> rows = readRows(out);
    QVERIFY(!rows.isEmpty());
    const QStringList headings = rows.first();
    // Every data row's args start with "--register", so the register's name is the second element.
    const bool outgoing = args.at(1) == QLatin1String("out");
    // The issued register's export has eleven columns, the last three being the Sayad fields.
    if (outgoing)
      QCOMPARE(headings, (QStringList{"شماره", "تاريخ چک", "شماره چک", "بابت", "در وجه", "وضعيت چک", "بانک",
                                      "مبلغ", "ثبت صياد", "شناسه صياد", "کد / شناسه ملي"}));
    const qsizetype dateColumn = headings.indexOf(QStringLiteral("تاريخ چک"));
    // The amount heading differs between the two registers, so it is looked up by each register's
    // own text.
    const qsizetype amountColumn =
        headings.indexOf(outgoing ? QStringLiteral("مبلغ") : QStringLiteral("مبلغ چک"));
    QVERIFY(dateColumn >= 0 && amountColumn >= 0);

    QStringList gotDates;
    for (qsizetype r = 1; r < rows.size(); ++r)
      gotDates << rows.at(r).at(dateColumn);
    QCOMPARE(gotDates, dates);

    // The same rows as the register's own query, amounts as plain numbers.
    RegisterSearch search;
    search.reg = outgoing ? Register::Outgoing : Register::Incoming;
    search.sort = outgoing ? SortOrder::ByDate : SortOrder::TableOrder;
    if (const qsizetype s = args.indexOf(QStringLiteral("--status")); s >= 0) {
      search.kind = SearchKind::Status;
      search.status = args.at(s + 1);
    } else if (args.contains(QStringLiteral("--from")) || args.contains(QStringLiteral("--to"))) {
      search.kind = SearchKind::DateRange;
      const qsizetype f = args.indexOf(QStringLiteral("--from")), t = args.indexOf(QStringLiteral("--to"));
      search.from = f >= 0 ? args.at(f + 1) : QString();
      search.to = t >= 0 ? args.at(t + 1) : QString();
    }
    Database database;
    database.open(db);
    // allRows gives every matching row of the register's query, the reference the file is checked
    // against.
    const QList<RegisterRow> expected = allRows(database, search);
    QCOMPARE(rows.size() - 1, expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
      const QStringList &row = rows.at(r + 1);
      // The first column is the row's position in the export, counting from 1, not a stored value.
      QCOMPARE(row.at(0), QString::number(r + 1));
      QCOMPARE(row.at(dateColumn), expected.at(r).date);
      // The amount is compared with the row's stored text, so the file holds it as that text's
      // digits rather than grouped.
      QCOMPARE(row.at(amountColumn), expected.at(r).amount);
      if (outgoing)
        QCOMPARE(row.mid(1, 6),
                 (QStringList{expected.at(r).date, expected.at(r).number, expected.at(r).purpose,
                              expected.at(r).payee, expected.at(r).status, expected.at(r).bank}));
    }
    // The command's standard output begins with the number of rows it wrote.
    QVERIFY(run.out.startsWith(QString::number(expected.size())));
  }

  // Every cell of the file is what the register's grid shows in its place,
  // the Sayad columns included (read with the rows rather than looked up
  // apart; the grid still reads them its own way): the amount a number with
  // the thousands format in a workbook and plain digits in CSV, an empty
  // cell left empty, every other cell the grid's text as a string, and the
  // sheet named after the register. An issued-cheques table of an older
  // version, without the Sayad columns, shows every cheque unregistered.
  void everyCellAsTheGridShows_data() {
    QTest::addColumn<QString>("reg");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sayadColumns");
    QTest::newRow("issued, workbook") << "out"
                                      << "out.xlsx" << true;
    QTest::newRow("issued, CSV") << "out"
                                 << "out.csv" << true;
    QTest::newRow("issued, older table without Sayad columns") << "out"
                                                               << "out.xlsx" << false;
    QTest::newRow("received, workbook") << "in"
                                        << "in.xlsx" << true;
    QTest::newRow("received, CSV") << "in"
                                   << "in.csv" << true;
  }
  void everyCellAsTheGridShows() {
    QFETCH(QString, reg);
    QFETCH(QString, file);
    QFETCH(bool, sayadColumns);
    TempHome home;
    const QString db = fixtureRegister(home);
    // Registered, unregistered with an ID in Persian digits as typed, marked
    // with an empty status, and never marked (NULL) cheques.
    const QString update = QStringLiteral("UPDATE D_Pardakht SET Sayad_ID = ?, CodeMelli = ?, Sayad_Sabt = "
                                          "?, Sayad_Date = ? WHERE Sh_Cheek = ?");
    // Cheque 120 is registered, with an ID and a national code.
    rawExec(db, {update},
            {QStringLiteral("1234567890123456"), QStringLiteral("0012345678"), registrationDone(),
             QStringLiteral("1400/01/02"), QStringLiteral("120")});
    // Cheque 250 is unregistered, its ID in Persian digits and its national code only blanks.
    rawExec(db, {update},
            {QStringLiteral("۰۰۱۲۳۴۵۶۷۸۹۰۱۲۳۴"), QStringLiteral("  "), registrationNone(), QString(""),
             QStringLiteral("250")});
    // Cheque 110 has every Sayad field set to an empty string rather than NULL.
    rawExec(db, {update}, {QString(""), QString(""), QString(""), QString(""), QStringLiteral("110")});
    // Dropping the four columns gives an issued table of the older layout, which both the export
    // and the grid must still read.
    if (!sayadColumns)
      for (const char *column : {"Sayad_ID", "CodeMelli", "Sayad_Sabt", "Sayad_Date"})
        rawExec(db, {QStringLiteral("ALTER TABLE D_Pardakht DROP COLUMN %1").arg(QLatin1String(column))});

    const QString out = home.file(file);
    const Run run = tarvandctl({"export", "--db", db, "--register", reg, "--out", out});
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // The grid over the same search as the command's.
    const bool outgoing = reg == QLatin1String("out");
    RegisterSearch search;
    search.reg = outgoing ? Register::Outgoing : Register::Incoming;
    search.sort = outgoing ? SortOrder::ByDate : SortOrder::TableOrder;
    Database database;
    database.open(db);
    // The grid runs on the same database with the unfiltered search the command runs, so its cells
    // are the expected export.
    RegisterModel grid(database, search.reg);
    grid.setSearch(search);
    QVERIFY(grid.rowCount() > 0);
    // A positive amount column means column 0, the row number, is never treated as the amount.
    const int amountColumn = grid.amountColumn();
    QVERIFY(amountColumn > 0);
    if (outgoing) {
      // The fixture's Sayad fields are shown by the grid, so that comparing
      // with it proves them exported.
      int sayadId = -1;
      // Finds the Sayad ID column by its heading text; the last matching column wins.
      for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.headerData(c, Qt::Horizontal).toString() == sayadtexts::kHeadSayadId) sayadId = c;
      QVERIFY(sayadId > 0);
      QStringList shownIds;
      for (int r = 0; r < grid.rowCount(); ++r)
        shownIds << grid.data(grid.index(r, sayadId)).toString();
      // Cheque 120's ID shows only while the table still has the Sayad columns; without them every
      // cheque reads unregistered.
      QCOMPARE(shownIds.contains(QStringLiteral("1234567890123456")), sayadColumns);
    }

    // CSV holds every cell as text, so only texts are compared, and the workbook checks below are
    // skipped.
    if (file.endsWith(QLatin1String(".csv"))) {
      const QList<QStringList> rows = readRows(out);
      QCOMPARE(rows.size(), grid.rowCount() + 1);
      for (int c = 0; c < grid.columnCount(); ++c)
        QCOMPARE(rows.at(0).at(c), grid.headerData(c, Qt::Horizontal).toString());
      for (int r = 0; r < grid.rowCount(); ++r) {
        QCOMPARE(rows.at(r + 1).size(), grid.columnCount());
        for (int c = 0; c < grid.columnCount(); ++c) {
          // The amount column is compared with rowAt(r).amount rather than with the grid's display
          // text for that cell.
          const QString expected =
              c == amountColumn ? grid.rowAt(r).amount : grid.data(grid.index(r, c)).toString();
          QCOMPARE(rows.at(r + 1).at(c), expected);
        }
      }
      return;
    }

    const QJsonObject book = readCells(out);
    // The sheet is named with the register's caption text.
    QCOMPARE(book.value("title").toString(), outgoing ? texts::kOutCaption : texts::kInCaption);
    const QJsonArray rows = book.value("rows").toArray();
    QCOMPARE(rows.size(), grid.rowCount() + 1);
    for (int c = 0; c < grid.columnCount(); ++c) {
      const QJsonObject heading = rows.at(0).toArray().at(c).toObject();
      // Every heading cell is a string equal to the grid's header.
      QCOMPARE(heading.value("t").toString(), QStringLiteral("str"));
      QCOMPARE(heading.value("v").toString(), grid.headerData(c, Qt::Horizontal).toString());
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
      const QJsonArray cells = rows.at(r + 1).toArray();
      QCOMPARE(cells.size(), grid.columnCount());
      for (int c = 0; c < grid.columnCount(); ++c) {
        const QJsonObject cell = cells.at(c).toObject();
        const QString where = QStringLiteral("row %1, column %2").arg(r + 1).arg(c);
        if (c == amountColumn) {
          // The amount cell is an integer that prints as the row's amount text, formatted with
          // thousands grouping; continue skips the General check, which only the other columns
          // must pass.
          QVERIFY2(cell.value("t").toString() == QLatin1String("int"), qPrintable(where));
          QCOMPARE(QString::number(cell.value("v").toInteger()), grid.rowAt(r).amount);
          QCOMPARE(cell.value("f").toString(), QStringLiteral("#,##0"));
          continue;
        }
        const QString shown = grid.data(grid.index(r, c)).toString();
        // A cell the grid shows empty must hold no value at all in the workbook, not an empty
        // string.
        if (shown.isEmpty()) {
          QVERIFY2(cell.value("v").isNull(), qPrintable(where));
        } else {
          QVERIFY2(cell.value("t").toString() == QLatin1String("str"), qPrintable(where));
          QCOMPARE(cell.value("v").toString(), shown);
        }
        // Non-amount cells carry the General format even when their text looks like a number or a
        // date.
        QCOMPARE(cell.value("f").toString(), QStringLiteral("General"));
      }
    }
  }

  void badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message"); // part of the one line on standard error
    // Each message is a fragment of the single error line; a missing --register gives the usage
    // text.
    QTest::newRow("no register") << QStringList{"--out", "x.csv"} << "usage: export";
    QTest::newRow("unknown register") << QStringList{"--register", "all", "--out", "x.csv"} << "out or in";
    // Month 13 is refused with the month-specific message, while "yesterday" gets the general date
    // message.
    QTest::newRow("month beyond twelve")
        << QStringList{"--register", "out", "--from", "1399/13/01", "--out", "x.csv"}
        << "ماه تاريخ صحيح نمي باشد";
    QTest::newRow("not a date") << QStringList{"--register", "out", "--to", "yesterday", "--out", "x.csv"}
                                << "تاريخ صحيح نمي باشد";
    // --status is accepted for the issued register only.
    QTest::newRow("status of received cheques")
        << QStringList{"--register", "in", "--status", "برگشتي", "--out", "x.csv"}
        << "outgoing register only";
    QTest::newRow("status with a range")
        << QStringList{"--register", "out", "--status", "برگشتي", "--from", "1399/01/01", "--out", "x.csv"}
        << "cannot be combined";
    // An --out suffix other than those accepted is refused, the message mentioning .xlsx.
    QTest::newRow("other suffix") << QStringList{"--register", "out", "--out", "x.txt"} << ".xlsx";
  }
  void badInput() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TempHome home;
    const QString db = fixtureRegister(home);
    // Moves every x.* output name into the temporary home, so a file written despite the error
    // would appear where the checks below look.
    for (QString &a : args)
      if (a.startsWith(QLatin1String("x."))) a = home.file(a);
    const Run run = tarvandctl(QStringList{"export", "--db", db} + args);
    // Exit code 2 marks refused input, distinct from a crash, which Run reports as -1.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Neither possible output file exists, so the input was refused before anything was written.
    QVERIFY(!QFile::exists(home.file(QStringLiteral("x.csv"))));
    QVERIFY(!QFile::exists(home.file(QStringLiteral("x.txt"))));
  }
};

QTEST_GUILESS_MAIN(TestExportCommand)
#include "test_export_command.moc"
