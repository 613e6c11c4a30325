// The same tables on both engines: every case runs once on an SQLite file
// and once on a database of its own on the test's PostgreSQL server.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/schema_upgrade.h"
#include "data/table_catalog.h"
#include "data/tdm_1.h"
#include "masterdata/master_list.h"
#include "registers/register_query.h"
#include "tests/test_support.h"

#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using registers::Register;
using registers::RegisterSearch;
using registers::SearchKind;
using registers::TextField;

// QTest::addColumn<RegisterSearch> needs this type known to Qt's meta-type system, which this
// declaration provides for the registerSearch data rows.
Q_DECLARE_METATYPE(tarvand::registers::RegisterSearch)

class TestEngines : public QObject {
  Q_OBJECT

private slots:
  void schemaMatchesCatalog_data();
  void schemaMatchesCatalog();
  void upgradeWidensAndIndexes_data();
  void upgradeWidensAndIndexes();
  void datasetRoundTrip_data();
  void datasetRoundTrip();
  void registerSearch_data();
  void registerSearch();
  void customerSearch_data();
  void customerSearch();
};

namespace {

// A payee with ARABIC YEH and KAF, one with PERSIAN YEH and KEHEH, texts with
// quotes, "%", "_" and a backslash; two amounts that together make the
// largest 64-bit number, one empty amount.
void addIssuedCheques(Database &db) {
  // Fields stay UTF-8 C strings until insert time; amounts are text because Mablagh is a text
  // column, and the empty amount is a cheque whose amount was never filled in.
  struct Row {
    const char *date, *number, *purpose, *payee, *amount;
  };
  const Row rows[] = {
      {"1403/01/05", "1001", "اجاره", "علي كريمي", "4611686018427387903"},
      {"1403/01/20", "1002", "۵۰% پیش‌پرداخت", "علی کریمی", "4611686018427387903"},
      {"1403/02/01", "1003", "سهم_الف", "شركت \"نور\" و 'روشن'", ""},
      {"1403/02/02", "1004", "a\\b", "x", "1"},
  };
  // Every row gets the same Condition value, registers::statusUnsettled(), so only date, number,
  // purpose, payee and amount vary between the four cheques.
  for (const Row &r : rows)
    db.exec(QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Babat, Darvajh, Mablagh, "
                           "Condition) VALUES (?, ?, ?, ?, ?, ?)"),
            {QString::fromUtf8(r.date), QString::fromUtf8(r.number), QString::fromUtf8(r.purpose),
             QString::fromUtf8(r.payee), QString::fromUtf8(r.amount), registers::statusUnsettled()});
}

// Returns the column's type as columnInfo reports it, or an empty string when the table has no
// such column, so a QCOMPARE against a type name then simply fails.
QString declared(Database &db, const QString &table, const QString &column) {
  for (const Database::ColumnInfo &c : db.columnInfo(table))
    if (c.name == column) return c.type;
  return QString();
}

// Keeps the rows' order, so comparing this list also checks the search's sort order, not only
// which cheques matched.
QStringList numbersOf(const QList<registers::RegisterRow> &rows) {
  QStringList numbers;
  for (const registers::RegisterRow &r : rows)
    numbers << r.number;
  return numbers;
}

} // namespace

void TestEngines::schemaMatchesCatalog_data() {
  QTest::addColumn<QString>("engine");
  test::addEngineRows();
}

void TestEngines::schemaMatchesCatalog() {
  QFETCH(QString, engine);
  test::TempHome home;
  test::EngineDatabase where(engine, home);
  TARVAND_REQUIRE_DATABASE(where);
  // Each row starts from an empty database at its own location, so the checks see only what
  // createEmptyDatabase made.
  schema::createEmptyDatabase(where.location());

  Database db;
  db.open(where.location());
  QStringList expectedTables;
  for (const catalog::Table &t : catalog::tables())
    expectedTables << t.name;
  // The clerks' shared document counter and the registers' kept totals, as
  // the server spells them; a file keeps its counter in Config.ini and sums
  // its registers.
  if (engine == QLatin1String("postgresql"))
    expectedTables << QStringLiteral("tv_setting") << QStringLiteral("tv_totals");
  // QCOMPARE on lists is order-sensitive, so the expected names are sorted; the check passes only
  // when db.tables() lists them in that same order.
  std::sort(expectedTables.begin(), expectedTables.end());
  QCOMPARE(db.tables(), expectedTables);
  for (const catalog::Table &t : catalog::tables()) {
    QStringList expected, actual;
    // Identity columns are expected as INTEGER whatever type the catalog gives them, and every
    // type is lowercased on both sides before comparing.
    for (const catalog::Column &c : t.columns)
      expected << c.name + QLatin1Char(' ') + (c.identity ? QStringLiteral("INTEGER") : c.type).toLower();
    // SQLite keeps a type as its statement spelled it (INT in some of ours).
    for (const Database::ColumnInfo &c : db.columnInfo(t.name))
      actual << c.name + QLatin1Char(' ') + c.type.toLower();
    // Both lists are built in column order, so this checks names, types and their order against
    // the catalog, one table at a time.
    QCOMPARE(actual, expected);
  }
  db.close();
  // A second register is never made over the first one.
  QVERIFY_THROWS_EXCEPTION(Error, schema::createEmptyDatabase(where.location()));
}

void TestEngines::upgradeWidensAndIndexes_data() {
  QTest::addColumn<QString>("engine");
  test::addEngineRows();
}

void TestEngines::upgradeWidensAndIndexes() {
  QFETCH(QString, engine);
  test::TempHome home;
  test::EngineDatabase where(engine, home);
  TARVAND_REQUIRE_DATABASE(where);
  schema::createEmptyDatabase(where.location());
  {
    // This block narrows Darvajh to nvarchar(50) and stores one row, so the upgrade below has a
    // column to widen back to nvarchar(255) and a row it must keep; the scope ends this Database
    // object before TDM_1 connects.
    Database db;
    db.open(where.location());
    db.changeColumnTypes(QStringLiteral("D_Pardakht"),
                         {{QStringLiteral("Darvajh"), QStringLiteral("nvarchar(50)")}});
    db.exec(QStringLiteral("INSERT INTO D_Pardakht (Darvajh, Mablagh) VALUES (?, ?)"),
            {QStringLiteral("كاظم يزدي"), QStringLiteral("12")});
    QCOMPARE(declared(db, QStringLiteral("D_Pardakht"), QStringLiteral("Darvajh")),
             QStringLiteral("nvarchar(50)"));
    QVERIFY_THROWS_EXCEPTION(Error,
                             db.changeColumnTypes(QStringLiteral("D_Pardakht"),
                                                  {{QStringLiteral("NoSuch"), QStringLiteral("int")}}));
  }

  TDM_1 dm;
  dm.connectTo(where.location());
  // The flag starts at 0 and must read 1 after the upgrade; it still reads 1 after the second
  // call, which has nothing left to do.
  int Update_db = 0;
  upgradeSchema(dm, Update_db);
  QCOMPARE(Update_db, 1);
  Database &db = dm.Connection();
  QCOMPARE(declared(db, QStringLiteral("D_Pardakht"), QStringLiteral("Darvajh")),
           QStringLiteral("nvarchar(255)"));
  QCOMPARE(declared(db, QStringLiteral("Skin"), QStringLiteral("skin")), QStringLiteral("nvarchar(255)"));
  QSqlQuery kept = db.query(QStringLiteral("SELECT Darvajh, Mablagh FROM D_Pardakht"));
  QVERIFY(kept.next());
  QCOMPARE(kept.value(0).toString(), QStringLiteral("كاظم يزدي"));
  QCOMPARE(kept.value(1).toString(), QStringLiteral("12"));
  // Ends this result set before db.indexes() and the second upgrade run their own statements on
  // the same connection.
  kept.finish();
  // Names are lowercased before the search because PostgreSQL folds unquoted identifiers to lower
  // case, while SQLite keeps the spelling they were created with.
  QStringList indexes;
  for (const QString &name : db.indexes())
    indexes << name.toLower();
  for (const char *wanted : {"ix_d_pardakht_date_mablagh", "ix_d_pardakht_mablagh", "ix_d_pardakht_sh_cheek",
                             "ix_d_pardakht_condition", "ix_cheekin_tarikhsodor", "ix_d_pardakht_due"})
    QVERIFY2(indexes.contains(QLatin1String(wanted)), wanted);
  // Nothing is left to do the second time.
  upgradeSchema(dm, Update_db);
  QCOMPARE(Update_db, 1);
}

void TestEngines::datasetRoundTrip_data() {
  QTest::addColumn<QString>("engine");
  test::addEngineRows();
}

void TestEngines::datasetRoundTrip() {
  QFETCH(QString, engine);
  test::TempHome home;
  test::EngineDatabase where(engine, home);
  TARVAND_REQUIRE_DATABASE(where);
  schema::createEmptyDatabase(where.location());
  Database db;
  db.open(where.location());

  // Mixes Arabic yeh and kaf, both quote kinds, Persian digits, '%', '_' and a backslash, so each
  // must come back unchanged after post and reopen.
  const QString first = QStringLiteral("شركت \"كيان\" 'يكتا' ۱۰۰% a_b\\c");
  const QString second = QStringLiteral("کیان یکتا");
  Dataset customers(QStringLiteral("customers"), db);
  customers.setSql(QStringLiteral("select * from Skin"));
  customers.open();
  QStringList columns;
  for (const catalog::Column &c : catalog::table(QStringLiteral("Skin"))->columns)
    columns << c.name;
  QCOMPARE(customers.fieldNames(), columns);
  for (const QString &name : {first, second}) {
    customers.append();
    customers.setField(QStringLiteral("skin"), name);
    customers.post();
  }
  QCOMPARE(customers.rowCount(), 2);
  customers.first();
  const qint64 firstId = customers.fieldValue(QStringLiteral("ID")).toLongLong();
  customers.next();
  QVERIFY(customers.fieldValue(QStringLiteral("ID")).toLongLong() > firstId);

  // After closing and opening again, the first row's text must equal 'first' exactly, quotes, '%',
  // '_' and backslash included.
  customers.close();
  customers.open();
  QCOMPARE(customers.field(QStringLiteral("skin")), first);
  // The edit appends a space and an Arabic yeh; after post the row's ID must still be firstId.
  customers.edit();
  customers.setField(QStringLiteral("skin"), first + QStringLiteral(" ي"));
  customers.post();
  QCOMPARE(customers.field(QStringLiteral("skin")), QStringLiteral("شركت \"كيان\" 'يكتا' ۱۰۰% a_b\\c ي"));
  QCOMPARE(customers.field(QStringLiteral("ID")).toLongLong(), firstId);
  // remove() drops the edited row, so after reopening only the second name is left.
  customers.remove();
  customers.close();
  customers.open();
  QCOMPARE(customers.rowCount(), 1);
  QCOMPARE(customers.field(QStringLiteral("skin")), QStringLiteral("کیان یکتا"));

  // A new row's running number keeps growing after the last one was deleted.
  const qint64 id = db.insertRow(QStringLiteral("INSERT INTO Skin (skin) VALUES (?)"), {second});
  QSqlQuery q = db.query(QStringLiteral("SELECT ID FROM Skin WHERE rowid = ?"), {id});
  QVERIFY(q.next());
  // With firstId = 1 the two rows held 1 and at least 2, so the new row must get 3 or more; the
  // number freed by remove() is not handed out again.
  QVERIFY(q.value(0).toLongLong() > firstId + 1);
}

void TestEngines::registerSearch_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<RegisterSearch>("search");
  QTest::addColumn<QStringList>("numbers");
  QTest::addColumn<qint64>("total");

  struct Case {
    const char *name;
    RegisterSearch search;
    QStringList numbers;
    qint64 total;
  };
  // Text searches sort by cheque number and month searches by date, so the expected lists below
  // are written in those orders.
  auto text = [](TextField field, const QString &t) {
    RegisterSearch s;
    s.kind = SearchKind::Text;
    s.field = field;
    s.text = t;
    s.sort = registers::SortOrder::ByChequeNumber;
    return s;
  };
  auto month = [](int m) {
    RegisterSearch s;
    s.kind = SearchKind::MonthYear;
    s.year = 1403;
    s.month = m;
    s.sort = registers::SortOrder::ByDate;
    return s;
  };
  // Totals traced from addIssuedCheques: 4611686018427387903 twice is 9223372036854775806, and
  // adding the empty amount as 0 plus 1 gives 9223372036854775807, the 64-bit maximum; month 2
  // holds 1003 (empty, 0) and 1004 (1), hence 1. '%' and '_' match only the purposes that contain
  // them, and '100' matches no number although 1001 to 1004 all start with it.
  const QList<Case> cases = {
      {"all", RegisterSearch{}, {"1001", "1002", "1003", "1004"}, 9223372036854775807LL},
      // Either keyboard's yeh and kaf finds the name stored with either.
      {"arabic yeh and kaf",
       text(TextField::Payee, QStringLiteral("علي ك")),
       {"1001", "1002"},
       9223372036854775806LL},
      {"persian yeh and keheh",
       text(TextField::Payee, QStringLiteral("علی ک")),
       {"1001", "1002"},
       9223372036854775806LL},
      {"percent taken literally",
       text(TextField::Purpose, QStringLiteral("%")),
       {"1002"},
       4611686018427387903LL},
      {"underscore taken literally", text(TextField::Purpose, QStringLiteral("_")), {"1003"}, 0},
      {"quotes", text(TextField::Payee, QStringLiteral("\"نور\" و 'روشن'")), {"1003"}, 0},
      {"backslash", text(TextField::Purpose, QStringLiteral("\\")), {"1004"}, 1},
      {"cheque number exactly", text(TextField::ChequeNumber, QStringLiteral("100")), {}, 0},
      {"first month", month(1), {"1001", "1002"}, 9223372036854775806LL},
      {"second month, one amount empty", month(2), {"1003", "1004"}, 1},
  };
  for (const char *engine : {"sqlite", "postgresql"})
    for (const Case &c : cases)
      QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(engine), QLatin1String(c.name))))
          << QString::fromLatin1(engine) << c.search << c.numbers << c.total;
}

void TestEngines::registerSearch() {
  QFETCH(QString, engine);
  QFETCH(RegisterSearch, search);
  QFETCH(QStringList, numbers);
  QFETCH(qint64, total);
  test::TempHome home;
  test::EngineDatabase where(engine, home);
  TARVAND_REQUIRE_DATABASE(where);
  schema::createEmptyDatabase(where.location());
  Database db;
  db.open(where.location());
  addIssuedCheques(db);

  QCOMPARE(numbersOf(registers::allRows(db, search)), numbers);
  const registers::RegisterTotals totals = registers::totals(db, search);
  // The count must equal the number of listed cheques, and the amount the case's sum, with the
  // empty amount counted as 0.
  QCOMPARE(totals.count, numbers.size());
  QCOMPARE(totals.amount, total);
}

void TestEngines::customerSearch_data() {
  QTest::addColumn<QString>("engine");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("found");
  // Counts traced over the five names customerSearch inserts: either yeh matches both the name
  // with Arabic yeh and the one with Persian yeh (2); 'a%c' and 'a_c' each match 'abc' and 'a\c'
  // (2), because here '%' and '_' act as wildcards, unlike in the register search; a backslash
  // matches only 'a\c', and a quote only 'o'neil'.
  const QList<std::pair<const char *, std::pair<QString, int>>> cases = {
      {"arabic yeh", {QStringLiteral("ي"), 2}},
      {"persian yeh", {QStringLiteral("ی"), 2}},
      {"percent is a wildcard", {QStringLiteral("a%c"), 2}},
      {"underscore is a wildcard", {QStringLiteral("a_c"), 2}},
      {"backslash as it is", {QStringLiteral("\\"), 1}},
      {"quote", {QStringLiteral("'"), 1}},
  };
  for (const char *engine : {"sqlite", "postgresql"})
    for (const auto &[name, c] : cases)
      QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(engine), QLatin1String(name))))
          << QString::fromLatin1(engine) << c.first << c.second;
}

void TestEngines::customerSearch() {
  QFETCH(QString, engine);
  QFETCH(QString, text);
  QFETCH(int, found);
  test::TempHome home;
  test::EngineDatabase where(engine, home);
  TARVAND_REQUIRE_DATABASE(where);
  schema::createEmptyDatabase(where.location());
  Database db;
  db.open(where.location());
  for (const QString &name : {QStringLiteral("علي"), QStringLiteral("کیان"), QStringLiteral("abc"),
                              QStringLiteral("a\\c"), QStringLiteral("o'neil")})
    db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES (?)"), {name});
  Dataset customers(QStringLiteral("customers"), db);
  // masterlist::search fills the dataset with the customers matching text; only its row count is
  // checked.
  masterlist::search(customers, masterlist::customers(), text);
  QCOMPARE(customers.rowCount(), found);
}

QTEST_GUILESS_MAIN(TestEngines)
#include "test_engines.moc"
