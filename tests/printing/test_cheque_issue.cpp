/*
 * Checks that an issued cheque is written to D_Pardakht through the Dastorpardakht dataset of
 * TDM_1, and that isAlreadyRecorded finds that same cheque on the connection. Each test starts
 * from a fresh home and engine database seeded with the sample template, then connects TDM_1 and
 * opens its datasets. Cleanup releases them in the reverse order.
 */
#include "data/database.h"
#include "data/dataset.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue.h"
#include "templates/sample_template.h"
#include "tests/test_support.h"

#include <QSqlQuery>
#include <QTest>

using namespace tarvand;
using namespace tarvand::printing;

namespace {

// The one cheque every test records. It is brace-initialised, so the seven values follow
// IssuedCheque's member order, with the amount given both as plain digits and grouped.
IssuedCheque recorded() {
  return {QStringLiteral("1405/10/01"), QStringLiteral("چک نمونه"),  QStringLiteral("1250000"),
          QStringLiteral("1,250,000"),  QStringLiteral("علي رضايي"), QStringLiteral("خريد"),
          QStringLiteral("778899")};
}

} // namespace

// Lets QTest data columns and QFETCH carry IssuedCheque values.
Q_DECLARE_METATYPE(tarvand::printing::IssuedCheque)

class TestChequeIssue final : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<test::EngineDatabase> mDb;
  std::unique_ptr<TDM_1> mDm;

private Q_SLOTS:
  void init() {
    mHome = std::make_unique<test::TempHome>();
    mDb = test::runDatabase(*mHome);
    templates::createDatabaseWithSample(mDb->location());
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(mDb->location());
    mDm->openDatasets();
  }
  void cleanup() {
    mDm.reset();
    mDb.reset();
    mHome.reset();
  }

  void recordsTheFirstStatusTexts() {
    // The last argument is the day of issue, which lands in Date_S_Cheek apart from the cheque's
    // own date.
    recordIssuedCheque(*mDm->Dastorpardakht(), recorded(), QStringLiteral("1405/09/25"));
    QSqlQuery q = mDm->Connection().query(
        QStringLiteral("select Sh_Elampardakht, Taeed, Condition, Chapshod, Date_S_Cheek from D_Pardakht"));
    // Exactly one row is written: number 1, the three first status texts and the day of issue.
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toString(), QStringLiteral("تاييد نشده"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("مشخص نشده"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("بدون ارسال"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("1405/09/25"));
    QVERIFY(!q.next());
  }

  // The same cheque is the same template, number, date, payee and amount;
  // the purpose, the grouping and the day of issue do not tell it apart.
  void findsTheSameChequeRecordedBefore_data() {
    QTest::addColumn<IssuedCheque>("cheque");
    QTest::addColumn<bool>("found");
    const IssuedCheque same = recorded();
    QTest::newRow("same cheque") << same << true;
    IssuedCheque c = same;
    c.purpose = QStringLiteral("اجاره");
    c.grouped = QStringLiteral("1/250/000");
    QTest::newRow("other purpose") << c << true;
    c = same;
    c.templateName = QStringLiteral("بانک ملت");
    QTest::newRow("other template") << c << false;
    c = same;
    c.chequeNumber = QStringLiteral("778900");
    QTest::newRow("other number") << c << false;
    c = same;
    c.date = QStringLiteral("1405/10/02");
    QTest::newRow("other date") << c << false;
    c = same;
    c.payee = QStringLiteral("علي رضايي زاده");
    QTest::newRow("other payee") << c << false;
    c = same;
    c.plainDigits = QStringLiteral("125000");
    QTest::newRow("other amount") << c << false;
    // Typed values are bound, never spliced into the statement.
    c = same;
    // The quotes would end a spliced literal; if the value is bound, the row simply fails to match
    // because the payee differs.
    c.payee = QStringLiteral("x' or '1'='1");
    QTest::newRow("quote in payee") << c << false;
  }
  void findsTheSameChequeRecordedBefore() {
    QFETCH(IssuedCheque, cheque);
    QFETCH(bool, found);
    // The register is checked while still empty, so any later match can only come from the row
    // recorded next.
    QVERIFY(!isAlreadyRecorded(mDm->Connection(), cheque));
    // The stored row is always the unchanged cheque; each data row alters only the cheque that is
    // looked up.
    recordIssuedCheque(*mDm->Dastorpardakht(), recorded(), QStringLiteral("1405/09/25"));
    QCOMPARE(isAlreadyRecorded(mDm->Connection(), cheque), found);
  }
};

QTEST_MAIN(TestChequeIssue)
#include "test_cheque_issue.moc"
