// Register export read back by independent readers: the workbook through
// openpyxl, the CSV through Python's csv module; failures leave nothing
// under the final name.

#include "core/error.h"
#include "registers/register_export.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

// Lets ExportCell be a QTest data column, fetched with QFETCH and compared with QCOMPARE.
Q_DECLARE_METATYPE(tarvand::registers::ExportCell)

namespace {

// Dumps what a spreadsheet program would see: the sheet's direction, frozen
// cell, the heading row's boldness, every cell's value and number format.
const char *kReadXlsx = R"PY(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
out = {"rtl": bool(ws.sheet_view.rightToLeft), "freeze": ws.freeze_panes,
       "headingBold": [c.font.b for c in ws[1]],
       "widths": [ws.column_dimensions[openpyxl.utils.get_column_letter(i + 1)].width for i in range(ws.max_column)],
       "rows": [[{"v": c.value, "f": c.number_format} for c in r] for r in ws.iter_rows()]}
print(json.dumps(out))
)PY";

// The file is read twice: as raw bytes to see whether it starts with the UTF-8 byte order mark,
// and as text with utf-8-sig, which drops that mark so the first heading comes back clean.
const char *kReadCsv = R"PY(
import csv, json, sys
raw = open(sys.argv[1], "rb").read()
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8-sig", newline="")))
print(json.dumps({"bom": raw.startswith(b"\xef\xbb\xbf"), "rows": rows}))
)PY";

// Debian's own interpreter, where the install script puts openpyxl (a
// python3 earlier on PATH may be another installation without it).
QJsonObject runReader(const char *script, const QString &path) {
  QProcess p;
  // A reader that runs past sixty seconds or exits nonzero stops the whole test binary with
  // qFatal, printing the interpreter's standard error.
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    qFatal("reader failed: %s", p.readAllStandardError().constData());
  // The reader prints one JSON object; output that does not parse as one gives an empty object,
  // and the later checks fail on it.
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A register as the outgoing register's grid shows it, with texts that need
// quoting in CSV and an amount that was stored damaged.
ExportTable sampleTable() {
  ExportTable t;
  t.sheetName = QStringLiteral("چک هاي خروجي");
  t.headings = {QStringLiteral("شماره"), QStringLiteral("تاريخ چک"), QStringLiteral("شماره چک"),
                QStringLiteral("بابت"),  QStringLiteral("در وجه"),   QStringLiteral("وضعيت چک"),
                QStringLiteral("بانک"),  QStringLiteral("مبلغ")};
  // Three rows: a comma and quotes in the purpose; a line break, a comma, no bank and the damaged
  // amount "12x"; then a leading "=", a lone quote and an amount beyond 32 bits.
  t.rows = {
      {ExportCell::fromText(QStringLiteral("1")), ExportCell::fromDate(QStringLiteral("1405/02/01")),
       ExportCell::fromText(QStringLiteral("0012")),
       ExportCell::fromText(QStringLiteral("اجاره، دفتر \"مرکزي\"")),
       ExportCell::fromText(QStringLiteral("علي رضايي")), ExportCell::fromText(QStringLiteral("پاس شده ")),
       ExportCell::fromText(QStringLiteral("ملت")), ExportCell::fromAmount(1500000)},
      {ExportCell::fromText(QStringLiteral("2")), ExportCell::fromDate(QStringLiteral("1404/12/29")),
       ExportCell::fromText(QStringLiteral("7")), ExportCell::fromText(QStringLiteral("خط اول\nخط دوم")),
       ExportCell::fromText(QStringLiteral("a,b")), ExportCell::fromText(QStringLiteral("برگشتي")),
       ExportCell{}, ExportCell::fromAmountText(QStringLiteral("12x"))},
      {ExportCell::fromText(QStringLiteral("3")), ExportCell::fromDate(QStringLiteral("1403/01/05")),
       ExportCell::fromText(QStringLiteral("100")), ExportCell::fromText(QStringLiteral("=1+1")),
       ExportCell::fromText(QStringLiteral("\"")), ExportCell::fromText(QStringLiteral("مشخص نشده")),
       ExportCell::fromText(QStringLiteral("سپه")), ExportCell::fromAmount(987654321012)},
  };
  return t;
}

QStringList filesIn(const QString &dir) {
  // Hidden entries and folders are listed too, so a leftover temporary file or folder beside the
  // export changes the list; sorting by name keeps two listings comparable.
  return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExport final : public QObject {
  Q_OBJECT

private slots:
  void amountText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ExportCell>("cell");
    QTest::newRow("plain") << "1500000" << ExportCell::fromAmount(1500000);
    QTest::newRow("grouped") << "1,500,000" << ExportCell::fromAmount(1500000);
    // Persian digits with the Persian thousands separator parse as 12345, and Arabic-Indic digits
    // as 456.
    QTest::newRow("persian digits") << QStringLiteral("۱۲٬۳۴۵") << ExportCell::fromAmount(12345);
    QTest::newRow("arabic-indic digits") << QStringLiteral("٤٥٦") << ExportCell::fromAmount(456);
    QTest::newRow("blanks around") << " 42 " << ExportCell::fromAmount(42);
    QTest::newRow("empty") << "" << ExportCell{};
    // Text that is not a whole non-negative count comes back as an empty cell rather than a
    // partial or negative number.
    QTest::newRow("letters") << "12x" << ExportCell{};
    QTest::newRow("negative") << "-5" << ExportCell{};
    QTest::newRow("decimal") << "1.5" << ExportCell{};
    // 1234567890123456789 would fit in qint64, yet nineteen digits are refused.
    QTest::newRow("nineteen digits") << "1234567890123456789" << ExportCell{};
  }
  void amountText() {
    QFETCH(QString, text);
    QFETCH(ExportCell, cell);
    QCOMPARE(ExportCell::fromAmountText(text), cell);
  }

  void xlsxReadBack() {
    TempHome home;
    const QString path = home.file(QStringLiteral("out.xlsx"));
    exportTable(sampleTable(), path);
    const QJsonObject book = runReader(kReadXlsx, path);

    // The sheet reads right to left, its panes are frozen at A2 so the heading row stays in view,
    // and every heading cell is bold.
    QVERIFY(book.value("rtl").toBool());
    QCOMPARE(book.value("freeze").toString(), QStringLiteral("A2"));
    for (const QJsonValue &bold : book.value("headingBold").toArray())
      QVERIFY(bold.toBool());

    const QJsonArray rows = book.value("rows").toArray();
    // The heading row plus the three data rows.
    QCOMPARE(rows.size(), 4);
    auto value = [&](int r, int c) { return rows.at(r).toArray().at(c).toObject().value("v"); };
    auto format = [&](int r, int c) { return rows.at(r).toArray().at(c).toObject().value("f").toString(); };
    const QStringList headings{"شماره", "تاريخ چک", "شماره چک", "بابت", "در وجه", "وضعيت چک", "بانک", "مبلغ"};
    for (int c = 0; c < headings.size(); ++c)
      QCOMPARE(value(0, c).toString(), headings.at(c));

    // Rows in the register's order, texts unchanged (trailing blank, quote,
    // line break, a leading "=" stays text), dates as their Solar texts.
    QCOMPARE(value(1, 1).toString(), QStringLiteral("1405/02/01"));
    QCOMPARE(value(2, 1).toString(), QStringLiteral("1404/12/29"));
    QCOMPARE(value(3, 1).toString(), QStringLiteral("1403/01/05"));
    QCOMPARE(value(1, 2).toString(), QStringLiteral("0012"));
    QCOMPARE(value(1, 3).toString(), QStringLiteral("اجاره، دفتر \"مرکزي\""));
    QCOMPARE(value(1, 5).toString(), QStringLiteral("پاس شده "));
    QCOMPARE(value(2, 3).toString(), QStringLiteral("خط اول\nخط دوم"));
    QCOMPARE(value(3, 3).toString(), QStringLiteral("=1+1"));
    // The second row's bank was an empty ExportCell, which must give a cell with no value, not an
    // empty string.
    QVERIFY(value(2, 6).isNull());

    // Amounts are numbers with the thousands format; a damaged one is empty.
    QCOMPARE(value(1, 7).toDouble(), 1500000.0);
    // Amounts are stored as numbers and shown grouped by the format; 987654321012 comes back
    // whole.
    QCOMPARE(format(1, 7), QStringLiteral("#,##0"));
    QCOMPARE(value(3, 7).toDouble(), 987654321012.0);
    QCOMPARE(format(3, 7), QStringLiteral("#,##0"));
    // The "12x" amount became an empty cell in sampleTable, so the workbook holds no value there.
    QVERIFY(value(2, 7).isNull());
    // Dates are written as text under the General format, not as spreadsheet date numbers.
    QCOMPARE(format(1, 1), QStringLiteral("General"));

    // The purpose column is wider than the row-number column.
    const QJsonArray widths = book.value("widths").toArray();
    QVERIFY2(widths.at(3).toDouble() > widths.at(0).toDouble(), qPrintable(QJsonDocument(widths).toJson()));
  }

  void csvReadBack() {
    TempHome home;
    // The upper-case suffix still selects CSV, so the suffix is matched without regard to case.
    const QString path = home.file(QStringLiteral("out.CSV"));
    exportTable(sampleTable(), path);
    const QJsonObject csv = runReader(kReadCsv, path);
    QVERIFY(csv.value("bom").toBool());
    const QJsonArray rows = csv.value("rows").toArray();
    QCOMPARE(rows.size(), 4);
    auto row = [&](int r) {
      QStringList out;
      for (const QJsonValue &v : rows.at(r).toArray())
        out << v.toString();
      return out;
    };
    QCOMPARE(row(0),
             QStringList({"شماره", "تاريخ چک", "شماره چک", "بابت", "در وجه", "وضعيت چک", "بانک", "مبلغ"}));
    // Quotes, commas and line breaks come back intact through the csv module, which needs the
    // writer to quote those fields; the amount is plain digits without grouping.
    QCOMPARE(row(1), QStringList({"1", "1405/02/01", "0012", "اجاره، دفتر \"مرکزي\"", "علي رضايي", "پاس شده ",
                                  "ملت", "1500000"}));
    // The empty bank and the damaged amount both come back as empty fields.
    QCOMPARE(row(2), QStringList({"2", "1404/12/29", "7", "خط اول\nخط دوم", "a,b", "برگشتي", "", ""}));
    QCOMPARE(row(3),
             QStringList({"3", "1403/01/05", "100", "=1+1", "\"", "مشخص نشده", "سپه", "987654321012"}));
    // Records end in CRLF, as RFC 4180 has it.
    QVERIFY(home.read(QStringLiteral("out.CSV")).endsWith("987654321012\r\n"));
  }

  // A register with no rows still gives its headings.
  void emptyRegister_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("xlsx") << "empty.xlsx";
    QTest::newRow("csv") << "empty.csv";
  }
  void emptyRegister() {
    QFETCH(QString, name);
    TempHome home;
    ExportTable t;
    t.headings = {QStringLiteral("تاريخ چک"), QStringLiteral("مبلغ")};
    exportTable(t, home.file(name));
    // The workbook reader yields an object per cell and the CSV reader a plain string, hence the
    // two ways of reading the first cell.
    const QJsonObject read = runReader(name.endsWith("xlsx") ? kReadXlsx : kReadCsv, home.file(name));
    const QJsonArray rows = read.value("rows").toArray();
    // Only the heading row is written when there are no rows, and no sheet name is set here.
    QCOMPARE(rows.size(), 1);
    const QJsonValue first = rows.at(0).toArray().at(0);
    QCOMPARE(first.isObject() ? first.toObject().value("v").toString() : first.toString(),
             QStringLiteral("تاريخ چک"));
  }

  // Whatever fails, the final name holds what it held before (or nothing),
  // and no temporary file is left beside it.
  void failureLeavesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("targetIsFolder");
    QTest::addColumn<int>("columns");
    // A folder holding a file sits at the target name, so the finished export cannot be put in its
    // place.
    QTest::newRow("xlsx over a folder") << "out.xlsx" << true << 3;
    QTest::newRow("csv over a folder") << "out.csv" << true << 3;
    // 16385 headings are one more than a worksheet's 16384 columns, so the workbook writer must
    // fail, and the earlier file under that name must survive.
    QTest::newRow("xlsx beyond the sheet's columns, old file kept") << "out.xlsx" << false << 16385;
    // A suffix other than xlsx or csv is refused.
    QTest::newRow("unknown suffix") << "out.txt" << false << 3;
  }
  void failureLeavesNothing() {
    QFETCH(QString, name);
    QFETCH(bool, targetIsFolder);
    QFETCH(int, columns);
    TempHome home;
    const QString dir = home.file(QStringLiteral("exports"));
    QVERIFY(QDir().mkpath(dir));
    const QString path = dir + QLatin1Char('/') + name;
    const QByteArray before("previous export");
    if (targetIsFolder) {
      QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(before);
    }
    // Taken before the export, so anything the failed export leaves in the folder shows up in the
    // comparison below.
    const QStringList listed = filesIn(dir);

    ExportTable t;
    for (int c = 0; c < columns; ++c)
      t.headings << QStringLiteral("ستون %1").arg(c);
    t.rows = {{ExportCell::fromAmount(5)}};
    // Each failure must surface as an Error exception.
    QVERIFY_THROWS_EXCEPTION(Error, exportTable(t, path));

    QCOMPARE(filesIn(dir), listed);
    if (targetIsFolder) {
      QVERIFY(QFileInfo(path).isDir());
      // The folder and its one child stay as they were.
      QCOMPARE(filesIn(path), QStringList{QStringLiteral("inside")});
    } else {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QCOMPARE(f.readAll(), before);
    }
  }

  // An export replaces an older file of the same name whole.
  void replacesOlderExport() {
    TempHome home;
    const QString path = home.file(QStringLiteral("out.csv"));
    home.write(QStringLiteral("out.csv"), QByteArray(5000, 'x'));
    ExportTable t;
    t.headings = {QStringLiteral("مبلغ")};
    t.rows = {{ExportCell::fromAmount(7)}};
    exportTable(t, path);
    // The 5000 old bytes are gone entirely: the file is exactly the byte order mark, the heading
    // and one amount, each record ending in CRLF, so no tail of the longer old content remains.
    QCOMPARE(home.read(QStringLiteral("out.csv")), QByteArray("\xEF\xBB\xBF"
                                                              "مبلغ\r\n7\r\n"));
    // No other entry with "out" in its name, such as a temporary sibling, remains beside the
    // export.
    QCOMPARE(filesIn(home.path()).filter(QStringLiteral("out")), QStringList{QStringLiteral("out.csv")});
  }
};

QTEST_GUILESS_MAIN(TestExport)
#include "test_export.moc"
