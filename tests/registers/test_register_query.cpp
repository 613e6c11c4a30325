// The registers' searches over a fixture register: rows, their order, the
// count and the total; the model's paged reading; the indexes the upgrade adds.

#include "data/database.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "tests/data/data_fixtures.h"
#include "tests/registers/register_fixture.h"
#include "tests/test_support.h"

#include <QTest>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

// Checks the register searches over the fixture register three ways at once. Each RegisterSearch
// built by the helpers below goes through allRows for its rows and order, through totals for the
// count and amount, and into a RegisterModel for the cells the grid shows, and all three must
// match the same expected fixture rows. The macro lets the data tables carry a RegisterSearch
// column for QFETCH. Each test opens its own copy under a TempHome, so no table row sees another
// row's changes. Further tests fill a fresh table to check the model's paging, and run the schema
// upgrade twice over an old SQLite file.
Q_DECLARE_METATYPE(tarvand::registers::RegisterSearch)

namespace {

// Builds a month search. The sort defaults to ByDate, which every table row that names no sort
// relies on for its expected order; other fields keep their RegisterSearch defaults.
RegisterSearch month(int m, int y, SortOrder sort = SortOrder::ByDate) {
  RegisterSearch s;
  s.kind = SearchKind::MonthYear;
  s.month = m;
  s.year = y;
  s.sort = sort;
  return s;
}

// Builds a date range with both ends passed as given, so a blank mask or a null QString reaches
// the search untouched; the table below shows that either one leaves that end open. The sort is
// fixed to ByDate.
RegisterSearch range(const QString &from, const QString &to) {
  RegisterSearch s;
  s.kind = SearchKind::DateRange;
  s.from = from;
  s.to = to;
  s.sort = SortOrder::ByDate;
  return s;
}

// Builds a text search on one field. Whether it matches by containment or exactly depends on the
// field, as the payee and cheque number rows show.
RegisterSearch text(TextField field, const QString &value, SortOrder sort = SortOrder::ByDate) {
  RegisterSearch s;
  s.kind = SearchKind::Text;
  s.field = field;
  s.text = value;
  s.sort = sort;
  return s;
}

// Builds a status search. The value is compared as written, so a trailing blank makes a different
// status.
RegisterSearch status(const QString &value, SortOrder sort = SortOrder::ByDate) {
  RegisterSearch s;
  s.kind = SearchKind::Status;
  s.status = value;
  s.sort = sort;
  return s;
}

// Keeps the rows' ids in the order given, so comparing with this list checks order as well as
// membership.
QList<qint64> ids(const QList<RegisterRow> &rows) {
  QList<qint64> out;
  for (const RegisterRow &r : rows)
    out << r.rowId;
  return out;
}

} // namespace

class TestRegisterQuery : public QObject {
  Q_OBJECT

private slots:
  // Each row pairs a search with the fixture rows it must find, given as 1-based positions in
  // fixtureCheques() and in the order the search returns them.
  void outgoingSearches_data() {
    QTest::addColumn<RegisterSearch>("search");
    QTest::addColumn<QList<qint64>>("expected"); // fixture rows, 1-based, in order

    // The empty date mask; as a range end it means no bound.
    const QString blank = QStringLiteral("    /  /  ");
    // A default RegisterSearch filters nothing and keeps the table's order.
    QTest::newRow("every row, table order") << RegisterSearch{} << QList<qint64>{1, 2, 3, 4, 5, 6};
    QTest::newRow("Esfand 1399 by date, 30th and 31st included") << month(12, 1399) << QList<qint64>{3, 1, 6};
    // Cheque numbers sort as text, so this order differs from the by-date row above: 6, 3, 1
    // instead of 3, 1, 6.
    QTest::newRow("Esfand 1399 by cheque number, as text")
        << month(12, 1399, SortOrder::ByChequeNumber) << QList<qint64>{6, 3, 1};
    // Month 0 lies outside the twelve names and gives the same rows as month 12.
    QTest::newRow("month outside the list counts as Esfand") << month(0, 1399) << QList<qint64>{3, 1, 6};
    QTest::newRow("Farvardin 1400") << month(1, 1400) << QList<qint64>{2};
    QTest::newRow("Farvardin 1399: none") << month(1, 1399) << QList<qint64>{};
    QTest::newRow("range both ends inclusive") << range("1399/12/01", "1399/12/31") << QList<qint64>{3, 1, 6};
    QTest::newRow("range from only") << range("1400/01/01", blank) << QList<qint64>{2, 5};
    // Row 3 is in Esfand 1399 and no later than 1399/12/01, so it is dated exactly 1399/12/01;
    // finding it shows the upper end is inclusive.
    QTest::newRow("range to only, inclusive") << range(blank, "1399/12/01") << QList<qint64>{4, 3};
    // A blank mask and a null string both count as an open end.
    QTest::newRow("range neither: every row by date")
        << range(blank, QString()) << QList<qint64>{4, 3, 1, 6, 2, 5};
    QTest::newRow("payee contains") << text(TextField::Payee, "علي") << QList<qint64>{3, 1, 6};
    // LIKE wildcards in the typed text match as plain characters: % finds only the payee that
    // holds a percent sign, not every row.
    QTest::newRow("payee % literally") << text(TextField::Payee, "%") << QList<qint64>{3};
    QTest::newRow("payee _ literally") << text(TextField::Payee, "_") << QList<qint64>{6};
    // A quote in the text must reach the query intact rather than end the string.
    QTest::newRow("payee ' literally") << text(TextField::Payee, "O'B") << QList<qint64>{4};
    QTest::newRow("payee empty: every row") << text(TextField::Payee, "") << QList<qint64>{4, 3, 1, 6, 2, 5};
    QTest::newRow("purpose contains") << text(TextField::Purpose, "اجاره") << QList<qint64>{3, 1, 6};
    QTest::newRow("purpose _ literally") << text(TextField::Purpose, "_") << QList<qint64>{5};
    // Cheque numbers match exactly, not by containment: 300 finds rows 1 and 5, while 30 and %
    // find nothing.
    QTest::newRow("cheque number exact") << text(TextField::ChequeNumber, "300") << QList<qint64>{1, 5};
    QTest::newRow("cheque number part: none") << text(TextField::ChequeNumber, "30") << QList<qint64>{};
    QTest::newRow("cheque number with %: none") << text(TextField::ChequeNumber, "%") << QList<qint64>{};
    QTest::newRow("bank contains") << text(TextField::Bank, "ملت") << QList<qint64>{3, 1, 6};
    // Statuses match the whole stored text: the cashed status with its trailing blank finds rows 1
    // and 6, and without the blank it finds only row 2.
    QTest::newRow("cashed with its blank") << status("پاس شده ") << QList<qint64>{1, 6};
    QTest::newRow("cashed without the blank") << status("پاس شده") << QList<qint64>{2};
    QTest::newRow("void") << status("باطل شده") << QList<qint64>{4};
    QTest::newRow("returned by number") << status("برگشتي", SortOrder::ByChequeNumber) << QList<qint64>{3};
    // This status value means no status filter, so every row comes back.
    QTest::newRow("all cheques, by date") << status("همه چک ها") << QList<qint64>{4, 3, 1, 6, 2, 5};
    QTest::newRow("all cheques, by number")
        << status("همه چک ها", SortOrder::ByChequeNumber) << QList<qint64>{6, 4, 2, 3, 1, 5};
  }

  // Runs one search through allRows, totals and the model, and checks all three against the same
  // expected list.
  void outgoingSearches() {
    QFETCH(RegisterSearch, search);
    QFETCH(QList<qint64>, expected);
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));

    QCOMPARE(ids(allRows(db, search)), expected);
    qint64 sum = 0;
    for (qint64 id : expected)
      sum += fixtureCheques().at(id - 1).amount;
    const RegisterTotals t = totals(db, search);
    QCOMPARE(t.count, expected.size());
    QCOMPARE(t.amount, sum);

    // The grid's model shows the same rows, numbered from 1.
    RegisterModel model(db, Register::Outgoing);
    model.setSearch(search);
    QCOMPARE(model.rowCount(), expected.size());
    // Column 0 is a running number from 1, not the row id. Columns 1, 4 and 7 hold the date, the
    // payee and the amount grouped in thousands.
    for (int r = 0; r < model.rowCount(); ++r) {
      const FixtureCheque &c = fixtureCheques().at(expected.at(r) - 1);
      QCOMPARE(model.index(r, 0).data().toString(), QString::number(r + 1));
      QCOMPARE(model.index(r, 1).data().toString(), c.date);
      QCOMPARE(model.index(r, 4).data().toString(), c.payee);
      QCOMPARE(model.index(r, 7).data().toString(), grouped(c.amount));
    }
  }

  // Only the three settled statuses, spelled exactly, get a background. The unsettled status, and
  // the cashed one without its blank, expect an invalid QColor, meaning no colour.
  void statusColours_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("cashed") << "پاس شده " << QColor(0xCD, 0xFF, 0x9B);
    QTest::newRow("returned") << "برگشتي" << QColor(0xFF, 0xCD, 0xA8);
    QTest::newRow("void") << "باطل شده" << QColor(0xFE, 0xE9, 0xC0);
    QTest::newRow("unsettled: none") << "مشخص نشده" << QColor();
    QTest::newRow("cashed without the blank: none") << "پاس شده" << QColor();
  }

  // Scans every row with the wanted status. The seen flag fails the test when the fixture holds no
  // such row, so no case can pass by checking nothing.
  void statusColours() {
    QFETCH(QString, status);
    QFETCH(QColor, colour);
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    RegisterModel model(db, Register::Outgoing);
    model.setSearch(RegisterSearch{});
    bool seen = false;
    for (int r = 0; r < model.rowCount(); ++r) {
      if (model.index(r, 5).data().toString() != status) continue;
      seen = true;
      QCOMPARE(model.index(r, 5).data(Qt::BackgroundRole).value<QColor>(), colour);
      QVERIFY(!model.index(r, 4).data(Qt::BackgroundRole).isValid()); // only the status cell
    }
    QVERIFY(seen);
  }

  // These searches target the incoming register, selected by setting reg after the helpers build
  // the search; expected ids index fixtureReceived().
  void incomingSearches_data() {
    QTest::addColumn<RegisterSearch>("search");
    QTest::addColumn<QList<qint64>>("expected");
    RegisterSearch m = month(5, 1399, SortOrder::TableOrder);
    m.reg = Register::Incoming;
    QTest::newRow("Mordad 1399 by due date, not by receipt date") << m << QList<qint64>{1, 3};
    RegisterSearch giver = text(TextField::Deliverer, "احمد", SortOrder::TableOrder);
    giver.reg = Register::Incoming;
    QTest::newRow("deliverer contains") << giver << QList<qint64>{1, 2};
    // Only the text is cleared, so the search stays a deliverer search on the incoming register
    // and must return all three rows.
    giver.text = QString();
    QTest::newRow("deliverer empty: every row") << giver << QList<qint64>{1, 2, 3};
  }

  // Besides the ids and the amount total, checks each row's deliverer against the fixture, so the
  // field must come from the right stored column.
  void incomingSearches() {
    QFETCH(RegisterSearch, search);
    QFETCH(QList<qint64>, expected);
    TempHome home;
    Database db;
    db.open(fixtureRegister(home));
    const QList<RegisterRow> rows = allRows(db, search);
    QCOMPARE(ids(rows), expected);
    qint64 sum = 0;
    for (qint64 id : expected)
      sum += fixtureReceived().at(id - 1).amount;
    QCOMPARE(totals(db, search).amount, sum);
    for (const RegisterRow &r : rows)
      QCOMPARE(r.deliverer, fixtureReceived().at(r.rowId - 1).deliverer);
  }

  // Pages read from either end join up: every row once, in order, whichever
  // end the grid reaches first.
  void modelPagesFromBothEnds_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("lastFirst");
    QTest::newRow("one partial page") << 37 << true;
    // Twice the page size plus 17 makes three pages, the last one partial.
    QTest::newRow("pages, from the top") << 2 * RegisterModel::kPageSize + 17 << false;
    QTest::newRow("pages, last row first") << 2 * RegisterModel::kPageSize + 17 << true;
    // An exact multiple must not count an extra, empty page: three pages' worth of rows gives
    // three pages.
    QTest::newRow("exact pages, last row first") << 3 * RegisterModel::kPageSize << true;
  }

  // Fills a fresh table with generated cheques, then reads every model row by index, first to last
  // or last to first. The ids must match allRows with the same sort, and each page must be read
  // once.
  void modelPagesFromBothEnds() {
    QFETCH(int, rows);
    QFETCH(bool, lastFirst);
    TempHome home;
    const QString path = freshDatabase(home);
    Database db;
    // The insert below dates cheque i on the first of month 1 + (i*7) % 12 of 1399, padded to two
    // digits so that text order is date order: i = 1 gives 1399/08/01 and i = 12 gives 1399/01/01.
    // The cheque number and both amounts are i, and the ? is bound to the row count.
    db.open(path);
    // Dates repeat, so the row id decides between equal ones.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Mablagh, Mablagh_S) "
                           "SELECT '1399/' || CASE WHEN 1 + (i * 7) % 12 < 10 THEN '0' ELSE '' END || "
                           "(1 + (i * 7) % 12) || '/01', i, i, i FROM n"),
            {rows});
    RegisterSearch byDate;
    byDate.sort = SortOrder::ByDate;
    // The expected order comes from the query itself; the model must agree with it however its
    // pages are fetched.
    const QList<qint64> expected = ids(allRows(db, byDate));
    QCOMPARE(expected.size(), rows);

    RegisterModel model(db, Register::Outgoing);
    model.setSearch(byDate);
    QCOMPARE(model.rowCount(), rows);
    // The list is sized in advance and filled by position, so reading backwards still lands each
    // id in its own place.
    QList<qint64> seen(rows);
    for (int i = 0; i < rows; ++i) {
      const int r = lastFirst ? rows - 1 - i : i;
      seen[r] = model.index(r, 0).data(RegisterModel::RowIdRole).toLongLong();
    }
    QCOMPARE(seen, expected);
    // Pages fetched must equal rows / kPageSize rounded up: 37 rows, a partial page, give one; 2 *
    // kPageSize + 17 rows give three; 3 * kPageSize rows give three. Reading from both ends must
    // never fetch a page twice.
    QCOMPARE(model.pagesRead(), (rows + RegisterModel::kPageSize - 1) / RegisterModel::kPageSize);
  }

  void upgradeAddsIndexesToAnOldDatabase() {
    // The old-file fixture is SQLite, so this test is skipped against the server engine.
    if (onServer())
      QSKIP("the old database is an SQLite file of an earlier version; the server's indexes are checked by "
            "test_engines");
    TempHome home;
    const QString path = legacyDatabase(home);
    const QString sql =
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix_%' "
                       "ORDER BY name");
    // The old file starts with no index of this prefix, so every index that follows comes from the
    // upgrade.
    QVERIFY(rawColumnValues(path, sql).isEmpty());
    for (int run = 0; run < 2; ++run) { // a second run finds them and changes nothing
      // Each pass connects anew, so the second pass reads the schema the first one left in the
      // file.
      TDM_1 dm;
      dm.connectTo(path);
      int Update_db = run;
      upgradeSchema(dm, Update_db);
    }
    // The query sorts the names, and the list must equal these six exactly, so a missing or an
    // extra index fails.
    QCOMPARE(rawColumnValues(path, sql),
             (QStringList{"ix_CheekIn_tarikhsodor", "ix_D_Pardakht_Condition", "ix_D_Pardakht_Date_Mablagh",
                          "ix_D_Pardakht_Mablagh", "ix_D_Pardakht_Sh_Cheek", "ix_D_Pardakht_due"}));
  }
};

// No widgets are made here, so a core application is enough.
QTEST_GUILESS_MAIN(TestRegisterQuery)
#include "test_register_query.moc"
