// Shared datasets: row numbers, navigation, writing rows back through
// post/remove, bound values, declared fields and the grid model.

#include "core/error.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/tdm_1.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QTest>

using namespace tarvand;
using namespace tarvand::test;

namespace {

QStringList nums(Dataset *d) {
  QStringList out;
  for (d->first(); !d->eof(); d->next())
    out << d->field(QStringLiteral("Num"));
  return out;
}

} // namespace

class TestDataset : public QObject {
  Q_OBJECT

private slots:
  void numIsTheRowNumberInQueryOrder() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO babat VALUES ('c'), ('a'), ('b')")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *d = dm.ADObabat();
    d->setSql(QStringLiteral("Select * From babat order by Sharh"));
    d->open();
    QCOMPARE(nums(d), (QStringList{"1", "2", "3"}));
    d->first();
    QStringList order;
    for (; !d->eof(); d->next())
      order << d->field(QStringLiteral("sharh"));
    QCOMPARE(order, (QStringList{"a", "b", "c"}));
  }

  // A list without an order of its own shows its rows as they were entered,
  // also once one of them has been changed.
  void listWithoutOrderKeepsEntryOrder() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO babat VALUES ('a'), ('b'), ('c')")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *d = dm.ADObabat();
    d->open();
    d->edit();
    d->setField(QStringLiteral("Sharh"), QStringLiteral("A"));
    d->post();
    d->close();
    d->open();
    QStringList order;
    for (; !d->eof(); d->next())
      order << d->field(QStringLiteral("Sharh"));
    QCOMPARE(order, (QStringList{"A", "b", "c"}));
  }

  void numIsZeroWithoutACurrentRow() {
    TempHome home;
    TDM_1 dm;
    dm.connectTo(freshDatabase(home));
    Dataset *d = dm.ADObabat();
    d->open();
    QVERIFY(d->isEmpty() && d->bof() && d->eof());
    QCOMPARE(d->recNo(), 0);
    QCOMPARE(d->field(QStringLiteral("Num")), QStringLiteral("0"));
    d->append(); // a row being inserted has no number yet
    QCOMPARE(d->field(QStringLiteral("Num")), QStringLiteral("0"));
    d->cancel();
    // Only the list datasets carry Num.
    dm.ADOLogo()->open();
    QVERIFY_THROWS_EXCEPTION(Error, dm.ADOLogo()->field(QStringLiteral("Num")));
  }

  void navigationFollowsDatasetRules() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO babat VALUES ('a'), ('b')")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *d = dm.ADObabat();
    d->open();
    QVERIFY(d->bof() && !d->eof());
    d->prior();
    QVERIFY(d->bof());
    QCOMPARE(d->recNo(), 1);
    d->next();
    d->next();
    QVERIFY(d->eof());
    QCOMPARE(d->recNo(), 2); // stays on the last row
    d->moveTo(0);
    QCOMPARE(d->field(QStringLiteral("Sharh")), QStringLiteral("a"));
    QCOMPARE(d->rowCount(), 2);
  }

  void appendEditRemoveReachTheTable() {
    TempHome home;
    const QString path = freshDatabase(home);
    {
      TDM_1 dm;
      dm.connectTo(path);
      Dataset *d = dm.Dastorpardakht();
      d->open();
      for (const char *payee : {"Ali", "Sara", "Reza"}) {
        d->append();
        d->setField(QStringLiteral("Darvajh"), QString::fromLatin1(payee));
        d->setField(QStringLiteral("DateSodorCheek"), QStringLiteral("1402/01/0%1").arg(d->rowCount() + 1));
        d->setField(QStringLiteral("Sh_Elampardakht"), QStringLiteral("1"));
        d->post();
        QCOMPARE(d->field(QStringLiteral("Darvajh")), QString::fromLatin1(payee));
      }
      QCOMPARE(d->field(QStringLiteral("Num")), QStringLiteral("3"));
      d->moveTo(1);
      d->edit();
      d->setField(QStringLiteral("Condition"), QStringLiteral("paid"));
      d->post();
      QCOMPARE(d->recNo(), 2);
      QCOMPARE(d->field(QStringLiteral("Condition")), QStringLiteral("paid"));
      d->moveTo(0);
      d->remove();
      QCOMPARE(d->rowCount(), 2);
      QCOMPARE(d->field(QStringLiteral("Darvajh")), QStringLiteral("Sara")); // the next row takes its place
    }
    TDM_1 again;
    again.connectTo(path);
    Dataset *d = again.Dastorpardakht();
    d->open();
    QCOMPARE(d->rowCount(), 2);
    QCOMPARE(d->field(QStringLiteral("Darvajh")), QStringLiteral("Sara"));
    QCOMPARE(d->field(QStringLiteral("Condition")), QStringLiteral("paid"));
    QCOMPARE(d->fieldValue(QStringLiteral("Sh_Elampardakht")).toInt(), 1);
    d->next();
    QCOMPARE(d->field(QStringLiteral("Darvajh")), QStringLiteral("Reza"));
    QCOMPARE(d->field(QStringLiteral("Condition")), QString());
  }

  void postedRowShowsWhatTheEngineFilledIn() {
    TempHome home;
    TDM_1 dm;
    dm.connectTo(freshDatabase(home));
    Dataset *d = dm.ADOmosh();
    d->open();
    d->append();
    d->setField(QStringLiteral("skin"), QStringLiteral("first"));
    d->post();
    d->append();
    d->setField(QStringLiteral("skin"), QStringLiteral("second"));
    d->post();
    QCOMPARE(d->field(QStringLiteral("ID")), QStringLiteral("2"));
  }

  void boundValuesSelectRowsWithQuotes() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO D_Pardakht (Darvajh) VALUES (?)")},
            {QStringLiteral("O'Reilly")});
    rawExec(path, {QStringLiteral("INSERT INTO D_Pardakht (Darvajh) VALUES ('other')")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *d = dm.Dastorpardakht();
    d->setSql(QStringLiteral("Select * from D_Pardakht where Darvajh = ?"));
    d->setParams({QStringLiteral("O'Reilly")});
    d->open();
    QCOMPARE(d->rowCount(), 1);
    d->edit(); // still a plain one-table query, so still editable
    d->setField(QStringLiteral("Babat"), QStringLiteral("it's \"quoted\""));
    d->post();
    QCOMPARE(
        rawColumnValues(path, QStringLiteral("SELECT Babat FROM D_Pardakht WHERE Darvajh = 'O''Reilly'")),
        QStringList{"it's \"quoted\""});
  }

  void statementWithoutRowsDoesNotOpen() {
    TempHome home;
    const QString path = freshDatabase(home);
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *d = dm.Sum();
    d->setSql(QStringLiteral("UPDATE babat SET Sharh = 'x'"));
    QVERIFY_THROWS_EXCEPTION(Error, d->open());
    QVERIFY(!d->isOpen());
    d->setSql(QStringLiteral("INSERT INTO babat (Sharh) VALUES (?)"));
    d->setParams({QStringLiteral("kept")});
    d->execSql();
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT Sharh FROM babat")), QStringList{"kept"});
  }

  void aggregateQueriesAreReadOnly() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO D_Pardakht (Mablagh) VALUES ('1000'), ('250')")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *sum = dm.Sum();
    // The amounts are texts: both engines add them once they are cast.
    sum->setSql(QStringLiteral("select sum(cast(Mablagh as bigint)) from D_Pardakht"));
    sum->open();
    QCOMPARE(sum->field(sum->fieldNames().first()), QStringLiteral("1250"));
    QVERIFY(!sum->isUpdatable());
    QVERIFY_THROWS_EXCEPTION(Error, sum->edit());
  }

  void missingDeclaredFieldIsNamed() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("ALTER TABLE OldBank DROP COLUMN Sn_hessab")});
    TDM_1 dm;
    dm.connectTo(path);
    try {
      dm.ADOOldBank()->open();
      QFAIL("opened");
    } catch (const Error &e) {
      QVERIFY2(e.message().contains(QLatin1String("Sn_hessab")), qPrintable(e.message()));
    }
    QVERIFY(!dm.ADOOldBank()->isOpen());
    QCOMPARE(dm.ADOOldBank()->fieldNames(), (QStringList{"Name_bank", "Shobe"}));
  }

  // Rows read stay as they were read; the rows not read yet come from the
  // database as it is when they are reached, each once.
  void rowsReadStayAsRead() {
    // A server's datasets read what they show at once; files are read a page
    // at a time so that no statement holds the file's lock.
    if (test::runEngine() == QLatin1String("postgresql")) QSKIP("a server's rows are read at once");
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path,
            {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                            "INSERT INTO babat SELECT i FROM n")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *reader = dm.ADObabat();
    reader->open(); // only the first rows are read here
    const int read = reader->fetchedCount();
    QVERIFY(read < 600);
    Dataset *writer = dm.Sum();
    writer->setSql(QStringLiteral("select * from babat"));
    writer->open();
    writer->moveTo(2);
    writer->edit();
    writer->setField(QStringLiteral("Sharh"), QStringLiteral("changed"));
    writer->post();
    writer->append();
    writer->setField(QStringLiteral("Sharh"), QStringLiteral("new"));
    writer->post();
    QCOMPARE(writer->rowCount(), 601);
    QCOMPARE(reader->rowCount(), 601);
    reader->moveTo(2);
    QCOMPARE(reader->field(QStringLiteral("Sharh")), QStringLiteral("3"));
    reader->last();
    QCOMPARE(reader->field(QStringLiteral("Sharh")), QStringLiteral("new"));
  }

  void everyDatasetOpensOnANewDatabase() {
    TempHome home;
    TDM_1 dm;
    dm.connectTo(freshDatabase(home));
    dm.openDatasets();
    for (Dataset *d : dm.datasets()) {
      const bool keptClosed = d == dm.Sum() || d == dm.ADOlogin();
      QVERIFY2(d->isOpen() != keptClosed, qPrintable(d->name()));
    }
  }

  void lookupShowsTheTemplateName() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path,
            {QStringLiteral("INSERT INTO XY (Name_Bank) VALUES ('Melli')"),
             QStringLiteral(
                 "INSERT INTO Bank (Name_bank, Shobe) VALUES ('Melli', 'Central'), ('Saderat', 'North')")});
    TDM_1 dm;
    dm.connectTo(path);
    dm.openDatasets();
    QCOMPARE(dm.DBLookbank1()->field(QStringLiteral("look")), QStringLiteral("Melli"));
    QCOMPARE(dm.ADOTShobe()->rowCount(), 1);
    QCOMPARE(dm.ADOTShobe()->field(QStringLiteral("Shobe")), QStringLiteral("Central"));
  }

  void modelShowsLabelsAndWritesThrough() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path,
            {QStringLiteral("INSERT INTO D_Pardakht (Darvajh, Mablagh, DateSodorCheek) VALUES ('Ali', '5', "
                            "'1402/01/01'), ('Sara', '7', '1402/01/02')")});
    TDM_1 dm;
    dm.connectTo(path);
    Dataset *d = dm.Dastorpardakht();
    d->open();
    DatasetModel *m = d->model();
    // The running number, the 13 columns of the register, and the four Sayad columns.
    QCOMPARE(m->columnCount(), 18);
    QCOMPARE(m->fieldName(0), QStringLiteral("Num"));
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("\u0634\u0645\u0627\u0631\u0647"));
    QCOMPARE(m->fieldName(3), QStringLiteral("Mablagh"));
    QVERIFY(m->isHidden(3));
    QVERIFY(!m->isHidden(4));
    QVERIFY(m->headerData(3, Qt::Horizontal, DatasetModel::HiddenRole).toBool());
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("2"));
    QVERIFY(m->setData(m->index(1, 5), QStringLiteral("Sima")));
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT Darvajh FROM D_Pardakht ORDER BY DateSodorCheek")),
             (QStringList{"Ali", "Sima"}));
    d->moveTo(0);
    d->remove();
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->data(m->index(0, 5)).toString(), QStringLiteral("Sima"));
  }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
