// Two programs on one register: each has its own connection to the same
// database. A change made by one after the other read a row is never
// overwritten or deleted by the other without it being told, and cheques
// recorded by both at the same time all arrive, each with a number of its own.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/register_totals.h"
#include "printing/cheque_issue.h"
#include "registers/register_query.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <thread>

using namespace tarvand;
using namespace tarvand::registers;
using namespace tarvand::test;

namespace {

const QString kChangedText =
    QStringLiteral("اين رکورد پس از خوانده شدن در برنامه ديگري تغيير کرده است؛ تغيير شما ثبت نشد و رکورد "
                   "دوباره خوانده شد.");
const QString kDeletedText =
    QStringLiteral("اين رکورد پس از خوانده شدن در برنامه ديگري حذف شده است؛ فهرست دوباره خوانده شد.");

// A register with one issued and one received cheque; the issued one's
// purpose and sheet text are NULL, as rows imported from old files are.
QString sharedRegister(const TempHome &home) {
  const QString path = freshDatabase(home);
  rawExec(path,
          {QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Babat, Darvajh, Condition, "
                          "Bank, Mablagh_S, Mablagh) VALUES ('1402/05/10', '1001', NULL, 'علي كريمي', "
                          "'مشخص نشده', 'Melli', '1,500,000', '1500000')"),
           QStringLiteral("INSERT INTO CheekIn (tarikhsodor, Datacheek, GiveCh, TakeCh, mablagh, "
                          "mablagh_St, Sh_Ch, babate, Vajh, bank, Shobe, IP) VALUES ('1402/06/01', "
                          "'1402/05/01', 'رضا', 'مريم', '2000', '2,000', '77', 'اجاره', 'شرکت', 'Mellat', "
                          "'مرکزي', NULL)"),
           QStringLiteral("INSERT INTO Skin (skin) VALUES ('مشتري اول')")});
  return path;
}

RegisterRow onlyRow(Database &db, Register reg) {
  RegisterSearch all;
  all.reg = reg;
  const QList<RegisterRow> rows = allRows(db, all);
  if (rows.size() != 1) throw Error(QStringLiteral("expected one row, found %1").arg(rows.size()));
  return rows.first();
}

RegisterRow onlyRowNumbered(Database &db, const QString &number) {
  RegisterSearch byNumber;
  byNumber.reg = Register::Outgoing;
  byNumber.kind = SearchKind::Text;
  byNumber.field = TextField::ChequeNumber;
  byNumber.text = number;
  const QList<RegisterRow> rows = allRows(db, byNumber);
  if (rows.size() != 1)
    throw Error(QStringLiteral("expected one cheque %1, found %2").arg(number).arg(rows.size()));
  return rows.first();
}

enum class Action { Edit, Delete };

} // namespace

class TestSharedRegister : public QObject {
  Q_OBJECT

private slots:
  // Both programs read the row; the first changes or deletes it; then the
  // second tries its own change or deletion over what it read.
  void secondWriterIsTold_data() {
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("expected");
    const int out = int(Register::Outgoing), in = int(Register::Incoming);
    const int edit = int(Action::Edit), del = int(Action::Delete);
    QTest::newRow("issued: edit over an edit") << out << edit << edit << int(WriteOutcome::ChangedElsewhere);
    QTest::newRow("issued: delete over an edit") << out << edit << del << int(WriteOutcome::ChangedElsewhere);
    QTest::newRow("issued: edit of a deleted row")
        << out << del << edit << int(WriteOutcome::DeletedElsewhere);
    QTest::newRow("issued: delete of a deleted row")
        << out << del << del << int(WriteOutcome::DeletedElsewhere);
    QTest::newRow("received: delete over a change")
        << in << edit << del << int(WriteOutcome::ChangedElsewhere);
    QTest::newRow("received: delete of a deleted row")
        << in << del << del << int(WriteOutcome::DeletedElsewhere);
  }
  void secondWriterIsTold() {
    QFETCH(int, reg);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, expected);
    const Register r = Register(reg);
    TempHome home;
    const QString path = sharedRegister(home);
    Database a, b;
    a.open(path);
    b.open(path);
    const RegisterRow readByA = onlyRow(a, r);
    const RegisterRow readByB = onlyRow(b, r);

    RegisterRow byA = readByA;
    byA.status = QStringLiteral("پاس شده ");
    byA.purpose = QStringLiteral("قسط اول");
    if (Action(first) == Action::Edit) {
      if (r == Register::Outgoing) {
        // A's own write succeeds over the NULL purpose it read as "".
        QCOMPARE(updateIssuedCheque(a, readByA, byA), WriteOutcome::Written);
      } else {
        a.exec(QStringLiteral("UPDATE CheekIn SET babate = ? WHERE rowid = ?"), {byA.purpose, readByA.rowId});
      }
    } else {
      QCOMPARE(deleteRegisterRow(a, r, readByA), WriteOutcome::Written);
    }

    RegisterRow byB = readByB;
    byB.payee = QStringLiteral("نام ديگر");
    const WriteOutcome outcome = Action(second) == Action::Edit ? updateIssuedCheque(b, readByB, byB)
                                                                : deleteRegisterRow(b, r, readByB);
    QCOMPARE(int(outcome), expected);

    // Nothing of A's is lost, and B is shown what is there now.
    const std::optional<RegisterRow> now = rereadRow(b, r, readByB.rowId);
    QCOMPARE(now.has_value(), Action(first) == Action::Edit);
    if (now) {
      QCOMPARE(now->purpose, QStringLiteral("قسط اول"));
      QCOMPARE(now->payee, readByA.payee);
      if (r == Register::Outgoing) QCOMPARE(now->status, QStringLiteral("پاس شده "));
    }
  }

  // With nobody in between, edits and deletions go through (the check does
  // not refuse rows holding NULLs or Persian texts).
  void unchangedRowIsWritten() {
    TempHome home;
    const QString path = sharedRegister(home);
    Database db;
    db.open(path);
    const RegisterRow read = onlyRow(db, Register::Outgoing);
    RegisterRow changed = read;
    changed.amount = QStringLiteral("9223372036854775807");
    changed.amountShown = QStringLiteral("9,223,372,036,854,775,807");
    changed.number = QStringLiteral("1002");
    QCOMPARE(updateIssuedCheque(db, read, changed), WriteOutcome::Written);
    const RegisterRow again = onlyRow(db, Register::Outgoing);
    QCOMPARE(again.amount, QStringLiteral("9223372036854775807"));
    QCOMPARE(again.number, QStringLiteral("1002"));
    QCOMPARE(updateIssuedCheque(db, again, again), WriteOutcome::Written);
    QCOMPARE(deleteRegisterRow(db, Register::Incoming, onlyRow(db, Register::Incoming)),
             WriteOutcome::Written);
    QCOMPARE(deleteRegisterRow(db, Register::Outgoing, again), WriteOutcome::Written);
    QCOMPARE(rereadRow(db, Register::Outgoing, again.rowId).has_value(), false);
  }

  // The lists' datasets: the second post or delete is refused with the
  // message, and the dataset then shows the row as the first left it.
  void datasetWriteOverAChange_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown"); // the second dataset's row afterwards ("" when gone)
    const int edit = int(Action::Edit), del = int(Action::Delete);
    QTest::newRow("edit over an edit") << edit << edit << kChangedText << QStringLiteral("مشتري يکم");
    QTest::newRow("delete over an edit") << edit << del << kChangedText << QStringLiteral("مشتري يکم");
    QTest::newRow("edit of a deleted row") << del << edit << kDeletedText << QString();
    QTest::newRow("delete of a deleted row") << del << del << kDeletedText << QString();
  }
  void datasetWriteOverAChange() {
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    TempHome home;
    const QString path = sharedRegister(home);
    Database a, b;
    a.open(path);
    b.open(path);
    Dataset listA(QStringLiteral("ADOmosh"), a), listB(QStringLiteral("ADOmosh"), b);
    for (Dataset *d : {&listA, &listB}) {
      d->setSql(QStringLiteral("Select * From Skin"));
      d->open();
      // Read to the end, as a shown list is: on SQLite a cursor still
      // reading would hold its read lock against the other program's write.
      QCOMPARE(d->rowCount(), 1);
    }
    if (Action(first) == Action::Edit) {
      listA.edit();
      listA.setField(QStringLiteral("skin"), QStringLiteral("مشتري يکم"));
      listA.post();
    } else {
      listA.remove();
    }

    QString told;
    try {
      if (Action(second) == Action::Edit) {
        listB.edit();
        listB.setField(QStringLiteral("skin"), QStringLiteral("مشتري دوم"));
        listB.post();
      } else {
        listB.remove();
      }
    } catch (const Error &e) {
      told = e.message();
    }
    QCOMPARE(told, message);
    QCOMPARE(listB.state(), Dataset::State::Browse);
    QCOMPARE(listB.rowCount(), shown.isEmpty() ? 0 : 1);
    if (!shown.isEmpty()) QCOMPARE(listB.field(QStringLiteral("skin")), shown);
    const QStringList stored = rawColumnValues(path, QStringLiteral("SELECT skin FROM Skin"));
    QCOMPARE(stored, shown.isEmpty() ? QStringList() : QStringList{shown});

    // Told once, the second program's next try is over what it now shows.
    if (!shown.isEmpty()) {
      listB.edit();
      listB.setField(QStringLiteral("skin"), QStringLiteral("مشتري دوم"));
      listB.post();
      QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT skin FROM Skin")),
               QStringList{QStringLiteral("مشتري دوم")});
    }
  }

  // Two programs recording cheques at the same time: every cheque is there
  // once, under a row number of its own, and neither program failed.
  void concurrentRecordingKeepsEveryCheque() {
    TempHome home;
    const QString path = freshDatabase(home);
    constexpr int kEach = 1000;
    QString failures[2];
    auto clerk = [&](int which) {
      try {
        Database db;
        db.open(path);
        Dataset issued(QStringLiteral("Dastorpardakht"), db);
        issued.setSql(QStringLiteral("Select * from D_Pardakht where Sh_Cheek = ''"));
        for (int i = 0; i < kEach; ++i) {
          printing::IssuedCheque c;
          c.date = QStringLiteral("1402/07/01");
          c.templateName = QStringLiteral("Melli");
          c.plainDigits = QString::number(1000 + i);
          c.grouped = c.plainDigits;
          c.payee = QStringLiteral("كارمند %1").arg(which);
          c.chequeNumber = QStringLiteral("%1-%2").arg(which).arg(i);
          printing::recordIssuedCheque(issued, c, QStringLiteral("1402/07/01"));
        }
      } catch (const Error &e) {
        failures[which] = e.message();
      }
    };
    std::thread one(clerk, 0), two(clerk, 1);
    one.join();
    two.join();
    QCOMPARE(failures[0], QString());
    QCOMPARE(failures[1], QString());

    const QStringList numbers = rawColumnValues(path, QStringLiteral("SELECT Sh_Cheek FROM D_Pardakht"));
    QCOMPARE(numbers.size(), 2 * kEach);
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * kEach);
    const QStringList ids = rawColumnValues(path, QStringLiteral("SELECT rowid FROM D_Pardakht"));
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 2 * kEach);
    // The register's top figures counted every cheque of both clerks.
    Database db;
    db.open(path);
    const RegisterTotals all = tableTotals(db, Register::Outgoing);
    QCOMPARE(all.count, qint64(2 * kEach));
    QCOMPARE(all.amount, qint64(2 * (1000 + 1999) * kEach / 2));
  }

  // The whole register's count and total (which a server keeps as rows are
  // written instead of summing them) follow every kind of write: recording,
  // changing an amount, changing only a status, deleting, and writes made
  // outside the program's own paths.
  void wholeRegisterTotalsFollowEveryWrite() {
    TempHome home;
    const QString path = sharedRegister(home);
    Database db;
    db.open(path);
    // The figures as the rows themselves give them, summed here.
    auto expect = [&](Register reg) {
      const QStringList amounts =
          rawColumnValues(path, reg == Register::Outgoing ? QStringLiteral("SELECT Mablagh FROM D_Pardakht")
                                                          : QStringLiteral("SELECT mablagh_St FROM CheekIn"));
      RegisterTotals t;
      t.count = amounts.size();
      for (QString a : amounts)
        t.amount += a.remove(u',').trimmed().toLongLong();
      return t;
    };
    auto check = [&](const char *step) {
      for (Register reg : {Register::Outgoing, Register::Incoming}) {
        const RegisterTotals got = tableTotals(db, reg), want = expect(reg);
        if (got.count != want.count || got.amount != want.amount)
          QFAIL(qPrintable(
              QStringLiteral("%1, %2: %3 cheques, %4 rials; the rows hold %5, %6")
                  .arg(QLatin1String(step))
                  .arg(reg == Register::Outgoing ? QStringLiteral("issued") : QStringLiteral("received"))
                  .arg(got.count)
                  .arg(got.amount)
                  .arg(want.count)
                  .arg(want.amount)));
      }
    };
    check("as made");
    Dataset issued(QStringLiteral("Dastorpardakht"), db);
    issued.setSql(QStringLiteral("Select * from D_Pardakht where Sh_Cheek = ''"));
    for (int i = 0; i < 3; ++i) {
      printing::IssuedCheque c;
      c.date = QStringLiteral("1402/08/0%1").arg(i + 1);
      c.templateName = QStringLiteral("Melli");
      c.plainDigits = QString::number(250000 * (i + 1));
      c.grouped = c.plainDigits;
      c.payee = QStringLiteral("شركت نمونه");
      c.chequeNumber = QStringLiteral("20%1").arg(i);
      printing::recordIssuedCheque(issued, c, QStringLiteral("1402/07/01"));
    }
    check("three recorded");
    RegisterRow first = onlyRowNumbered(db, QStringLiteral("1001"));
    RegisterRow bigger = first;
    bigger.amount = QStringLiteral("9000000");
    bigger.amountShown = QStringLiteral("9,000,000");
    QCOMPARE(updateIssuedCheque(db, first, bigger), WriteOutcome::Written);
    check("amount changed");
    RegisterRow cashed = onlyRowNumbered(db, QStringLiteral("1001"));
    RegisterRow status = cashed;
    status.status = QStringLiteral("پاس شده ");
    QCOMPARE(updateIssuedCheque(db, cashed, status), WriteOutcome::Written);
    check("status changed");
    QCOMPARE(deleteRegisterRow(db, Register::Incoming, onlyRow(db, Register::Incoming)),
             WriteOutcome::Written);
    QCOMPARE(deleteRegisterRow(db, Register::Outgoing, onlyRowNumbered(db, QStringLiteral("1001"))),
             WriteOutcome::Written);
    check("deleted");
    rawExec(path, {QStringLiteral("UPDATE D_Pardakht SET Mablagh = '1' WHERE Sh_Cheek = '200'"),
                   QStringLiteral("INSERT INTO CheekIn (mablagh_St) VALUES ('7,000'), (''), (NULL)"),
                   QStringLiteral("DELETE FROM D_Pardakht WHERE Sh_Cheek = '201'")});
    check("written outside");
    rawExec(path, {QStringLiteral("DELETE FROM D_Pardakht"), QStringLiteral("DELETE FROM CheekIn")});
    check("emptied");
  }

  // A server register made before the kept totals gets them at start, with
  // the figures of the rows it already holds.
  void upgradeKeepsTotalsOfAnOlderServerRegister() {
    if (runEngine() != QLatin1String("postgresql")) QSKIP("a file sums its registers");
    TempHome home;
    const QString path = sharedRegister(home);
    Database db;
    db.open(path);
    db.execAll({QStringLiteral("DROP TRIGGER tv_totals_d_pardakht_ins ON d_pardakht"),
                QStringLiteral("DROP TRIGGER tv_totals_d_pardakht_upd ON d_pardakht"),
                QStringLiteral("DROP TRIGGER tv_totals_d_pardakht_del ON d_pardakht"),
                QStringLiteral("DROP TRIGGER tv_totals_d_pardakht_trunc ON d_pardakht"),
                QStringLiteral("DROP TRIGGER tv_totals_cheekin_ins ON cheekin"),
                QStringLiteral("DROP TRIGGER tv_totals_cheekin_upd ON cheekin"),
                QStringLiteral("DROP TRIGGER tv_totals_cheekin_del ON cheekin"),
                QStringLiteral("DROP TRIGGER tv_totals_cheekin_trunc ON cheekin"),
                QStringLiteral("DROP TABLE Tv_Totals"),
                QStringLiteral("INSERT INTO D_Pardakht (Mablagh) VALUES ('2500000')")});
    QVERIFY(!register_totals::read(db, QStringLiteral("D_Pardakht")));
    register_totals::ensure(db);
    db.exec(QStringLiteral("INSERT INTO CheekIn (mablagh_St) VALUES ('3,000')"));
    const auto issued = register_totals::read(db, QStringLiteral("D_Pardakht"));
    const auto received = register_totals::read(db, QStringLiteral("CheekIn"));
    QVERIFY(issued && received);
    QCOMPARE(issued->count, qint64(2));
    QCOMPARE(issued->amount, qint64(4000000));
    QCOMPARE(received->count, qint64(2));
    QCOMPARE(received->amount, qint64(5000));
  }
};

QTEST_GUILESS_MAIN(TestSharedRegister)
#include "test_shared_register.moc"
