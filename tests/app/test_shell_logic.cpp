/*
 * Tests the due-cheque reminder, the reminder repeat timer and the stored login password against a
 * fresh empty database in a temporary home. Before each test, init pins today's date through
 * TARVAND_TODAY, creates the schema and connects a TDM_1 to it. cleanup tears these down in
 * reverse order. Each test seeds rows through the connection, then calls runDueReminder,
 * ReminderRepeat, ensureStoredPassword or checkLogin and checks both the result and the state of
 * the datasets.
 */
#include "app/due_reminder.h"
#include "app/shell_texts.h"
#include "core/password_hash.h"
#include "data/dataset.h"
#include "data/login_check.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "tests/test_support.h"
#include "text/solar_month_calendar.h"

#include <QTest>

using namespace tarvand;

namespace {

// A database with one issued cheque due `daysAhead` days after today.
void addChequeDue(TDM_1 &dm, int daysAhead) {
  TSolarMonthCalendar cal;
  // IncDay counts from the pinned today, so the inserted date string is in the same calendar
  // format as the reminder's targetDate.
  const QString due = cal.IncDay(daysAhead);
  dm.Connection().exec(
      QStringLiteral("insert into D_Pardakht (Bank, DateSodorCheek, Mablagh) values (?, ?, ?)"),
      {QStringLiteral("b"), due, QStringLiteral("1000")});
}

} // namespace

class TestShellLogic : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<TDM_1> mDm;

private Q_SLOTS:
  void init() {
    // Pinning the date makes every reminder target fixed, and choosing the leap year's last day
    // lets reminderTargetCrossesTheYearEnd check the rollover.
    qputenv("TARVAND_TODAY", "2025-03-19"); // 1403/12/29, the last day of a leap year
    mHome = std::make_unique<test::TempHome>();
    const QString db = mHome->file(QStringLiteral("Date/Cheek.mdb"));
    schema::createEmptyDatabase(db);
    mDm = std::make_unique<TDM_1>();
    mDm->connectTo(db);
  }
  void cleanup() {
    // The data module is released before the temporary home that holds the database file it is
    // connected to.
    mDm.reset();
    mHome.reset();
    qunsetenv("TARVAND_TODAY");
  }

  // Alert choices 0, 1 and 2 look exactly 2, 7 and 30 days ahead, so a cheque one day short or
  // long of the target is not reported, and choice 3 has no target at all.
  void reminderFindsChequesDueExactlyOnTheTarget_data() {
    QTest::addColumn<int>("alert");
    QTest::addColumn<int>("dueIn");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("2 days, due in 2") << 0 << 2 << true << QStringLiteral("شما 2 روز آينده چک داريد");
    QTest::newRow("2 days, due tomorrow") << 0 << 1 << false << QString();
    QTest::newRow("week, due in 7") << 1 << 7 << true << QStringLiteral("شما هفته آينده جک داريد");
    QTest::newRow("week, due in 6") << 1 << 6 << false << QString();
    QTest::newRow("month, due in 30") << 2 << 30 << true << QStringLiteral("شما ماه آينده چک داريد");
    QTest::newRow("month, due in 31") << 2 << 31 << false << QString();
    QTest::newRow("other choice looks nowhere") << 3 << 2 << false << QString();
  }
  void reminderFindsChequesDueExactlyOnTheTarget() {
    QFETCH(int, alert);
    QFETCH(int, dueIn);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    addChequeDue(*mDm, dueIn);
    TSolarMonthCalendar cal;
    const DueReminder r = runDueReminder(*mDm->Dastorpardakht(), cal, alert);
    QCOMPARE(r.due, shown);
    QCOMPARE(r.message, message);
    if (shown) {
      QCOMPARE(mDm->Dastorpardakht()->rowCount(), 1);
      // A match leaves the dataset filtered on the quoted target date, with the single seeded row
      // in it.
      QVERIFY(mDm->Dastorpardakht()->sql().endsWith(QLatin1Char('\'') + r.targetDate + QLatin1Char('\'')));
    } else if (alert <= 2) {
      // With no match, choices 0 to 2 still leave the dataset open on the unfiltered query; choice
      // 3 is not checked here.
      QCOMPARE(mDm->Dastorpardakht()->sql(), QStringLiteral("Select * from D_Pardakht "));
      QVERIFY(mDm->Dastorpardakht()->isOpen());
    }
  }

  void reminderTargetCrossesTheYearEnd() {
    // From 1403/12/29 (leap year: Esfand has 30 days) two days on is 1404/01/01.
    TSolarMonthCalendar cal;
    // Alert 0 targets two days on, so 1403/12/29 plus two days gives 1404/01/01.
    QCOMPARE(runDueReminder(*mDm->Dastorpardakht(), cal, 0).targetDate, QStringLiteral("1404/01/01"));
  }

  void repeatsEveryFiveMinutesOrEveryHour_data() {
    QTest::addColumn<int>("pop");
    QTest::addColumn<int>("every");
    QTest::newRow("5 minutes") << 0 << 300;
    QTest::newRow("1 hour") << 1 << 3600;
    QTest::newRow("only at login") << 2 << 0;
  }
  void repeatsEveryFiveMinutesOrEveryHour() {
    QFETCH(int, pop);
    QFETCH(int, every);
    ReminderRepeat repeat;
    repeat.setPop(pop);
    QList<int> fired;
    // Each tick stands for one second; with every = 300 the timer should fire at 300, 600 and so
    // on up to 7200 (24 times), with 3600 at 3600 and 7200, and with pop 2 never.
    for (int t = 1; t <= 7300; ++t)
      if (repeat.tick()) fired.append(t);
    QList<int> expected;
    for (int t = every; every > 0 && t <= 7300; t += every)
      expected.append(t);
    QCOMPARE(fired, expected);
  }

  void repeatModeChangesWithoutRestartingTheCount() {
    ReminderRepeat repeat;
    repeat.setPop(1);
    // After 299 silent seconds in hourly mode, switching to five minutes keeps the count, so the
    // next tick is the 300th, fires, and resets the counter to 0.
    for (int t = 0; t < 299; ++t)
      QVERIFY(!repeat.tick());
    repeat.setPop(0);
    QVERIFY(repeat.tick()); // the 300th second
    QCOMPARE(repeat.counter(), 0);
  }

  void initialPasswordIsStoredOnceAndChecked() {
    const QString initial = hashPassword(QStringLiteral("12345"));
    ensureStoredPassword(*mDm->ADOlogin(), initial);
    // A second call with a different hash leaves the first stored password in place and adds no
    // row.
    ensureStoredPassword(*mDm->ADOlogin(), hashPassword(QStringLiteral("other")));
    QCOMPARE(mDm->ADOlogin()->rowCount(), 1);
    QCOMPARE(mDm->ADOlogin()->field(QStringLiteral("User")), initial);
    QVERIFY(checkLogin(*mDm->ADOlogin(), QStringLiteral("12345")));
    QVERIFY(!checkLogin(*mDm->ADOlogin(), QStringLiteral("1234")));
  }

  void clearLegacyPasswordIsReplacedByItsHash() {
    // A clear-text legacy password containing a quote: a wrong login leaves it untouched, while
    // the right one is accepted and replaced by its hash, which still logs in.
    mDm->Connection().exec(QStringLiteral("insert into Pass (User) values (?)"), {QStringLiteral("old'pw")});
    QVERIFY(!checkLogin(*mDm->ADOlogin(), QStringLiteral("wrong")));
    QCOMPARE(mDm->ADOlogin()->field(QStringLiteral("User")), QStringLiteral("old'pw"));
    QVERIFY(checkLogin(*mDm->ADOlogin(), QStringLiteral("old'pw")));
    const QString stored = mDm->ADOlogin()->field(QStringLiteral("User"));
    QVERIFY(isPasswordHash(stored));
    QVERIFY(checkLogin(*mDm->ADOlogin(), QStringLiteral("old'pw")));
  }

  void emptyPassRowGetsTheInitialPassword() {
    // An empty User value is filled with the initial password rather than getting a second row
    // beside it.
    mDm->Connection().exec(QStringLiteral("insert into Pass (User) values ('')"));
    ensureStoredPassword(*mDm->ADOlogin(), hashPassword(QStringLiteral("12345")));
    QCOMPARE(mDm->ADOlogin()->rowCount(), 1);
    QVERIFY(checkLogin(*mDm->ADOlogin(), QStringLiteral("12345")));
  }
};

QTEST_GUILESS_MAIN(TestShellLogic)
#include "test_shell_logic.moc"
