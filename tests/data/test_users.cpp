// Users, their rights and the trail, driven through the data layer that every
// screen and tarvandctl writes through: what each role may do and what it is
// refused (in Persian, naming the right, with nothing written), the register
// without users that works as before, the last manager, and the trail's
// chain, which an edited or deleted row breaks where it was.

#include "core/error.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "data/database_copy.h"
#include "data/dataset.h"
#include "data/login_check.h"
#include "data/rights.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "data/users.h"
#include "data/users_texts.h"
#include "printing/cheque_issue.h"
#include "registers/register_query.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>
#include <thread>

using namespace tarvand;
using namespace tarvand::test;
using rights::Right;
using rights::Role;

namespace {

// kManager is the one name users::loginNames offers on a register without users; the clerk and
// viewer names exist only once Office adds them.
const QString kManager = users_texts::kManagerName;
const QString kClerk = QStringLiteral("علي");
const QString kViewer = QStringLiteral("رضا");
const QString kManagerPassword = QStringLiteral("m-pass");

// Every field is fixed except the number, so cheques differ only by `number`; day() later finds
// the amount 1500000 and the payee «شرکت نمونه» in trail rows.
printing::IssuedCheque cheque(const QString &number) {
  return {QStringLiteral("1403/02/10"),
          QStringLiteral("ملت"),
          QStringLiteral("1500000"),
          QStringLiteral("1,500,000"),
          QStringLiteral("شرکت نمونه"),
          QStringLiteral("خريد"),
          number,
          QString(),
          QString()};
}

// Returns -1 when the query gives no row, so a failed count shows up as a mismatch and never
// passes as an empty table.
qint64 count(Database &db, const QString &table) {
  QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
  return q.next() ? q.value(0).toLongLong() : -1;
}

// A register with its datasets open, «مدير»'s password stored in Pass.
struct Register {
  TempHome home;
  TDM_1 dm;
  QString path;
  // The actor and claim are cleared first so a sign-in from an earlier test cannot act here. The
  // schema is upgraded before the datasets open, and the manager's password goes into Pass through
  // ADOlogin.
  Register() {
    rights::clearCurrentActor();
    rights::setClaim({});
    path = freshDatabase(home);
    dm.connectTo(path);
    int updated = 1;
    upgradeSchema(dm, updated);
    dm.openDatasets();
    storePassword(*dm.ADOlogin(), kManagerPassword);
  }
  // Clears the actor on the way out so the next test starts with nobody signed in.
  ~Register() { rights::clearCurrentActor(); }
  Database &db() { return dm.Connection(); }
  // Throws Error when the register is empty, so a caller that needs the cheque fails loudly and
  // never reads a missing row.
  registers::RegisterRow onlyCheque() {
    const QList<registers::RegisterRow> rows = registers::allRows(db(), {});
    if (rows.isEmpty()) throw Error(QStringLiteral("no cheque"));
    return rows.first();
  }
};

// An office: «مدير», a clerk and a viewer, and one cheque recorded.
struct Office : Register {
  Office() {
    // The manager signs in before anything else, so the two users and cheque 1001 are all written
    // as «مدير». The constructor throws if that sign-in fails.
    if (!users::signIn(db(), kManager, kManagerPassword)) throw Error(QStringLiteral("manager login"));
    users::addUser(db(), kClerk, Role::Clerk, QStringLiteral("c-pass"));
    users::addUser(db(), kViewer, Role::Viewer, QStringLiteral("v-pass"));
    printing::recordIssuedCheque(*dm.Dastorpardakht(), cheque(QStringLiteral("1001")),
                                 QStringLiteral("1403/02/01"));
  }
};

// One row of the role table. name labels the test row, right is what rights::allows is asked
// about, and run performs the action on a register.
struct Action {
  const char *name;
  Right right;
  QString table; // whose rows it changes ("" for none)
  QString trail; // the trail row it appends when allowed ("" for none)
  std::function<void(Register &)> run;
};

// Built once. roleTable_data stores only an index into this list, and roleTable looks the action
// up again by that index.
const QList<Action> &actions() {
  static const QList<Action> all = {
      {"record cheque", Right::RecordCheque, QStringLiteral("D_Pardakht"), audit::kRecord,
       [](Register &o) {
         // Uses number 1002 so it does not clash with the office's cheque 1001.
         printing::recordIssuedCheque(*o.dm.Dastorpardakht(), cheque(QStringLiteral("1002")),
                                      QStringLiteral("1403/02/01"));
       }},
      {"print cheque", Right::PrintCheque, QString(), audit::kPrintCheque,
       [](Register &o) { printing::notePrintedCheque(o.db(), cheque(QStringLiteral("1001"))); }},
      {"change status", Right::ChangeStatus, QString(), audit::kStatus,
       [](Register &o) {
         const registers::RegisterRow read = o.onlyCheque();
         registers::RegisterRow changed = read;
         // Only the status changes. The action throws unless the write reports Written, so an
         // allowed change that writes nothing still fails.
         changed.status = registers::statusCashed();
         if (registers::updateIssuedCheque(o.db(), read, changed) != registers::WriteOutcome::Written)
           throw Error(QStringLiteral("not written"));
       }},
      {"edit cheque", Right::EditCheque, QString(), audit::kEdit,
       [](Register &o) {
         const registers::RegisterRow read = o.onlyCheque();
         registers::RegisterRow changed = read;
         changed.payee = QStringLiteral("ديگري");
         registers::updateIssuedCheque(o.db(), read, changed);
       }},
      {"delete cheque", Right::DeleteCheque, QStringLiteral("D_Pardakht"), audit::kDelete,
       [](Register &o) {
         // Removes the office's only cheque from the outgoing register; when the delete is
         // refused, roleTable checks that D_Pardakht still has its row.
         registers::deleteRegisterRow(o.db(), registers::Register::Outgoing, o.onlyCheque());
       }},
      {"record received cheque", Right::RecordReceived, QStringLiteral("CheekIn"), audit::kRecord,
       [](Register &o) {
         // Appends a received cheque with only Sh_Ch set; append and post are the write that
         // RecordReceived has to allow.
         Dataset &d = *o.dm.ADOCh_In_Out();
         d.append();
         d.setField(QStringLiteral("Sh_Ch"), QStringLiteral("77"));
         d.post();
       }},
      {"change template", Right::ChangeTemplates, QStringLiteral("XY"), audit::kTemplate,
       [](Register &o) {
         Dataset &d = *o.dm.xy();
         d.append();
         d.setField(QStringLiteral("Name_Bank"), QStringLiteral("تازه"));
         d.post();
       }},
      {"change settings", Right::ChangeSettings, QStringLiteral("Logo"), audit::kSettings,
       [](Register &o) {
         Dataset &d = *o.dm.ADOLogo();
         d.append();
         d.setField(QStringLiteral("ComanyN"), QStringLiteral("شرکت"));
         d.post();
       }},
      {"master list", Right::MasterLists, QStringLiteral("Skin"), audit::kMasterList,
       [](Register &o) {
         Dataset &d = *o.dm.ADOmosh();
         d.append();
         d.setField(QStringLiteral("skin"), QStringLiteral("مشتري"));
         d.post();
       }},
      {"manage users", Right::ManageUsers, QStringLiteral("Tv_Users"), audit::kUsers,
       [](Register &o) { users::addUser(o.db(), QStringLiteral("حسن"), Role::Clerk, QStringLiteral("h")); }},
      {"read the trail", Right::ReadAudit, QString(), QString(),
       [](Register &o) { audit::list(o.db(), {}); }},
      {"restore", Right::Restore, QString(), QString(),
       [](Register &o) { audit::requireOn(o.db().path(), Right::Restore); }},
  };
  return all;
}

} // namespace

class TestUsers : public QObject {
  Q_OBJECT

private slots:
  // Every action by every role: done with its trail row, or refused naming
  // the right, with neither the table nor the trail changed.
  void roleTable_data() {
    // One row per action and person, 12 actions times 3 people, so 36 rows. The expected outcome
    // comes from rights::allows, so the test follows the rights map.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("allowed");
    const struct {
      QString name, password;
      Role role;
    } people[] = {{kManager, kManagerPassword, Role::Manager},
                  {kClerk, QStringLiteral("c-pass"), Role::Clerk},
                  {kViewer, QStringLiteral("v-pass"), Role::Viewer}};
    for (int i = 0; i < actions().size(); ++i)
      for (const auto &p : people)
        QTest::addRow("%s by %s", actions().at(i).name, qPrintable(rights::roleKey(p.role)))
            << i << p.name << p.password << rights::allows(p.role, actions().at(i).right);
  }
  void roleTable() {
    QFETCH(int, action);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, allowed);
    const Action &a = actions().at(action);
    // A fresh Office for each row, so one row's writes cannot change another row's counts.
    Office office;
    QVERIFY(users::signIn(office.db(), user, password));
    // Everything a refusal must leave alone is noted before the run: the action's table (0 when it
    // has none), the trail and the cheque.
    const qint64 rowsBefore = a.table.isEmpty() ? 0 : count(office.db(), a.table);
    const qint64 trailBefore = count(office.db(), audit::tableName());
    const registers::RegisterRow chequeBefore = office.onlyCheque();
    try {
      // An action that runs while refused fails here. An Error while allowed fails in the catch,
      // printing its message.
      a.run(office);
      QVERIFY2(allowed, "a refused action was done");
    } catch (const Error &e) {
      QVERIFY2(!allowed, qPrintable(e.message()));
      // The refusal message has to name both the right and the user who lacked it.
      QVERIFY2(e.message().contains(rights::rightName(a.right)), qPrintable(e.message()));
      QVERIFY(e.message().contains(user));
      // A refused action leaves no trace: the trail, the action's table and the cheque's payee and
      // status are all unchanged.
      QCOMPARE(count(office.db(), audit::tableName()), trailBefore);
      if (!a.table.isEmpty()) QCOMPARE(count(office.db(), a.table), rowsBefore);
      const registers::RegisterRow chequeAfter = office.onlyCheque();
      QCOMPARE(chequeAfter.payee, chequeBefore.payee);
      QCOMPARE(chequeAfter.status, chequeBefore.status);
      return;
    }
    // Allowed actions that append no trail row stop here.
    if (a.trail.isEmpty()) return;
    // The trail is read as the manager, because the clerk or the viewer may lack ReadAudit.
    rights::setCurrentActor({kManager, Role::Manager});
    const QList<audit::Row> trail = audit::list(office.db(), {});
    // The newest row must be this action by this user, and the whole chain must still verify.
    QVERIFY(trail.size() > trailBefore);
    QCOMPARE(trail.last().action, a.trail);
    QCOMPARE(trail.last().user, user);
    QVERIFY(audit::verify(office.db()).whole);
  }

  // A register without users: nobody logs in by name but «مدير», with
  // Pass's password; everything is allowed and nothing of users or a trail
  // is made.
  void withoutUsers() {
    Register r;
    QCOMPARE(users::loginNames(r.db()), QStringList{kManager});
    // Sign-in needs both the name «مدير» and Pass's password; any other name or a wrong password
    // fails.
    QVERIFY(!users::signIn(r.db(), QStringLiteral("ديگري"), kManagerPassword));
    QVERIFY(!users::signIn(r.db(), kManager, QStringLiteral("wrong")));
    // With nobody signed in, every action below runs as no one, which a register without users
    // still allows.
    rights::clearCurrentActor();
    for (const Action &a : actions()) {
      // Skipped because adding a user would create the users table, as firstUser shows.
      if (a.right == Right::ManageUsers) continue;
      // The register starts with no cheque. One is recorded before each of these three actions, so
      // onlyCheque finds a row even after delete cheque has removed one.
      if (QByteArray(a.name) == "change status" || QByteArray(a.name) == "edit cheque" ||
          QByteArray(a.name) == "delete cheque")
        printing::recordIssuedCheque(*r.dm.Dastorpardakht(), cheque(QStringLiteral("9")),
                                     QStringLiteral("1403/02/01"));
      a.run(r);
    }
    // probe then reports neither a users table nor a trail.
    const audit::RegisterKind kind = audit::probe(r.db());
    QVERIFY(!kind.users);
    QVERIFY(!kind.trail);
    // The manager still signs in with Pass's password after all those actions.
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));
  }

  // The first user makes the table, with «مدير» first under the password he
  // had; the login window then offers the names.
  void firstUser() {
    Register r;
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));
    // The first addUser creates the users table. Names come back with «مدير» first and the clerk
    // after him.
    users::addUser(r.db(), kClerk, Role::Clerk, QStringLiteral("c"));
    QCOMPARE(users::loginNames(r.db()), (QStringList{kManager, kClerk}));
    rights::clearCurrentActor();
    // The manager keeps the password he had in Pass.
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));
    QVERIFY(users::signIn(r.db(), kClerk, QStringLiteral("c")));
    // Signing in sets the current actor with the role stored for that user.
    QCOMPARE(rights::currentActor().role, Role::Clerk);
    // Nobody logged in writes nothing.
    rights::clearCurrentActor();
    // Once users exist, a write with nobody signed in throws, and D_Pardakht stays empty.
    QVERIFY_THROWS_EXCEPTION(Error,
                             printing::recordIssuedCheque(*r.dm.Dastorpardakht(), cheque(QStringLiteral("5")),
                                                          QStringLiteral("1403/02/01")));
    QCOMPARE(count(r.db(), QStringLiteral("D_Pardakht")), 0);
  }

  // The last active manager is neither demoted nor deactivated; with a
  // second manager either is.
  void lastManager() {
    Office o;
    QVERIFY(users::signIn(o.db(), kManager, kManagerPassword));
    const qint64 me = users::find(o.db(), kManager)->id;
    // Demoting or deactivating the only active manager throws, and his role and active flag are
    // left as they were.
    QVERIFY_THROWS_EXCEPTION(Error, users::setRole(o.db(), me, Role::Clerk));
    QVERIFY_THROWS_EXCEPTION(Error, users::setActive(o.db(), me, false));
    QCOMPARE(users::find(o.db(), kManager)->role, Role::Manager);
    QVERIFY(users::find(o.db(), kManager)->active);
    const qint64 clerk = users::find(o.db(), kClerk)->id;
    // With the clerk promoted there are two active managers, so the first one can now be
    // deactivated.
    users::setRole(o.db(), clerk, Role::Manager);
    users::setActive(o.db(), me, false);
    QVERIFY(!users::find(o.db(), kManager)->active);
    // The deactivated manager works no more, not even in this program.
    QVERIFY_THROWS_EXCEPTION(Error, audit::list(o.db(), {}));
    QVERIFY(!users::signIn(o.db(), kManager, kManagerPassword));
    QVERIFY(users::signIn(o.db(), kClerk, QStringLiteral("c-pass")));
    // Renaming the signed-in user also changes the name of the current actor.
    users::rename(o.db(), clerk, QStringLiteral("علي رضايي"));
    QCOMPARE(rights::currentActor().name, QStringLiteral("علي رضايي"));
    // The clerk, now a manager, resets the viewer's password, and the viewer then signs in with
    // it.
    users::resetPassword(o.db(), users::find(o.db(), kViewer)->id, QStringLiteral("new"));
    QVERIFY(users::signIn(o.db(), kViewer, QStringLiteral("new")));
    // Everyone changes their own password.
    QVERIFY(!users::changeOwnPassword(o.db(), QStringLiteral("wrong"), QStringLiteral("x")));
    QVERIFY(users::changeOwnPassword(o.db(), QStringLiteral("new"), QStringLiteral("x")));
    QVERIFY(users::signIn(o.db(), kViewer, QStringLiteral("x")));
    // No trail row carries a password or its hash.
    rights::setCurrentActor({QStringLiteral("علي رضايي"), Role::Manager});
    for (const audit::Row &row : audit::list(o.db(), {}))
      QVERIFY2(!row.after.contains(QLatin1String("$a2$")) && !row.after.contains(QLatin1String("\"x\"")),
               qPrintable(row.after));
  }

  // A scripted day: every row there with what changed; then any row edited
  // or taken away breaks the chain at that row.
  void day() {
    Register r;
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));
    // Adding the first user gives two kUsers rows by «مدير» in the expected list. The sign-in
    // before it, made while there were no users, gives none.
    users::addUser(r.db(), kClerk, Role::Clerk, QStringLiteral("c"));
    QVERIFY(!users::signIn(r.db(), kClerk, QStringLiteral("wrong")));
    QVERIFY(users::signIn(r.db(), kClerk, QStringLiteral("c")));
    // Each number is printed and then recorded, so the trail alternates kPrintCheque and kRecord,
    // all by the clerk.
    for (const QString &n : {QStringLiteral("2001"), QStringLiteral("2002")}) {
      printing::notePrintedCheque(r.db(), cheque(n));
      printing::recordIssuedCheque(*r.dm.Dastorpardakht(), cheque(n), QStringLiteral("1403/02/01"));
    }
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));
    // rows.at(0) is edited and rows.at(1) deleted; in the expected list these are trail rows 9 and
    // 10.
    QList<registers::RegisterRow> rows = registers::allRows(r.db(), {});
    registers::RegisterRow edited = rows.at(0);
    edited.payee = QStringLiteral("پرداخت شونده تازه");
    QCOMPARE(registers::updateIssuedCheque(r.db(), rows.at(0), edited), registers::WriteOutcome::Written);
    QCOMPARE(registers::deleteRegisterRow(r.db(), registers::Register::Outgoing, rows.at(1)),
             registers::WriteOutcome::Written);
    // Appending and then editing an XY row gives two kTemplate rows. The second, row 12, holds
    // Date_x going from 10 to 25.
    Dataset &xy = *r.dm.xy();
    xy.append();
    xy.setField(QStringLiteral("Name_Bank"), QStringLiteral("ملت"));
    xy.setField(QStringLiteral("Date_x"), 10);
    xy.post();
    xy.edit();
    xy.setField(QStringLiteral("Date_x"), 25);
    xy.post();

    const QList<audit::Row> trail = audit::list(r.db(), {});
    QStringList seen;
    for (const audit::Row &row : trail)
      seen << row.action + u':' + row.user;
    const QStringList expected{audit::kUsers + u':' + kManager,     audit::kUsers + u':' + kManager,
                               audit::kLoginFailed + u':' + kClerk, audit::kLogin + u':' + kClerk,
                               audit::kPrintCheque + u':' + kClerk, audit::kRecord + u':' + kClerk,
                               audit::kPrintCheque + u':' + kClerk, audit::kRecord + u':' + kClerk,
                               audit::kLogin + u':' + kManager,     audit::kEdit + u':' + kManager,
                               audit::kDelete + u':' + kManager,    audit::kTemplate + u':' + kManager,
                               audit::kTemplate + u':' + kManager};
    QCOMPARE(seen, expected);
    const auto object = [](const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); };
    // Row 9 stores the payee under Darvajh, with the old value in before. after holds only that
    // one changed field.
    QCOMPARE(object(trail.at(9).before).value(QStringLiteral("Darvajh")).toString(),
             QStringLiteral("شرکت نمونه"));
    QCOMPARE(object(trail.at(9).after).value(QStringLiteral("Darvajh")).toString(),
             QStringLiteral("پرداخت شونده تازه"));
    QCOMPARE(object(trail.at(9).after).size(), 1); // only what changed
    // The delete names the cheque's number as its subject and keeps its amount in before.
    QCOMPARE(trail.at(10).subject, rows.at(1).number);
    QCOMPARE(object(trail.at(10).before).value(QStringLiteral("Mablagh")).toString(),
             QStringLiteral("1500000"));
    QCOMPARE(object(trail.at(12).before).value(QStringLiteral("Date_x")).toInt(), 10);
    QCOMPARE(object(trail.at(12).after).value(QStringLiteral("Date_x")).toInt(), 25);
    QCOMPARE(trail.at(12).subject, QStringLiteral("ملت"));
    // Filters: by user, action and cheque number.
    QCOMPARE(audit::list(r.db(), {{}, {}, kClerk, audit::kRecord, {}}).size(), 2);
    QCOMPARE(audit::list(r.db(), {{}, {}, {}, {}, QStringLiteral("2001")}).size(), 3);
    // A start time a day ahead matches no row.
    QCOMPARE(audit::list(r.db(), {QDateTime::currentDateTimeUtc().addDays(1), {}, {}, {}, {}}).size(), 0);
    const audit::Verdict whole = audit::verify(r.db());
    QVERIFY(whole.whole);
    // verify walks every row: all 13 of them, each in the chain.
    QCOMPARE(whole.rows, qint64(trail.size()));
    QCOMPARE(whole.text(), QStringLiteral("زنجيره سالم است"));
  }

  void tampering_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<qint64>("broken");
    // Each Seq refers to the seven rows tampering() writes: 1 and 2 from addUser, 3 and 4 the
    // records, 5 the login, 6 and 7 the prints. The break is expected at the Seq that was touched,
    // including the first and the last row.
    QTest::newRow("a value edited") << QStringLiteral("UPDATE Tv_Audit SET ValuesAfter = '{}' WHERE Seq = 6")
                                    << qint64(6);
    QTest::newRow("the user edited") << QStringLiteral("UPDATE Tv_Audit SET UserName = 'x' WHERE Seq = 3")
                                     << qint64(3);
    QTest::newRow("a row deleted") << QStringLiteral("DELETE FROM Tv_Audit WHERE Seq = 4") << qint64(4);
    QTest::newRow("the first row deleted")
        << QStringLiteral("DELETE FROM Tv_Audit WHERE Seq = 1") << qint64(1);
    QTest::newRow("the last row deleted")
        << QStringLiteral("DELETE FROM Tv_Audit WHERE Seq = 7") << qint64(7);
    QTest::newRow("a row's hash recomputed elsewhere")
        << QStringLiteral("UPDATE Tv_Audit SET Hash = Prev WHERE Seq = 5") << qint64(5);
  }
  void tampering() {
    QFETCH(QString, statement);
    QFETCH(qint64, broken);
    Register r;
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));
    users::addUser(r.db(), kClerk, Role::Clerk, QStringLiteral("c")); // rows 1, 2
    for (const QString &n : {QStringLiteral("1"), QStringLiteral("2")})
      printing::recordIssuedCheque(*r.dm.Dastorpardakht(), cheque(n), QStringLiteral("1403/02/01")); // 3, 4
    QVERIFY(users::signIn(r.db(), kManager, kManagerPassword));                                      // 5
    printing::notePrintedCheque(r.db(), cheque(QStringLiteral("3")));                                // 6
    printing::notePrintedCheque(r.db(), cheque(QStringLiteral("4")));                                // 7
    QVERIFY(audit::verify(r.db()).whole);
    QCOMPARE(audit::verify(r.db()).rows, qint64(7));
    // The server refuses the change itself; only a superuser with triggers
    // off (as a restore from outside would be) gets it through.
    rawExec(r.path, onServer()
                        ? QStringList{QStringLiteral("SET session_replication_role = replica"), statement}
                        : QStringList{statement});
    // verify must report the first broken row as exactly the tampered Seq, and its text must name
    // that number.
    const audit::Verdict v = audit::verify(r.db());
    QVERIFY(!v.whole);
    QCOMPARE(v.firstBroken, broken);
    QVERIFY(v.text().contains(QString::number(broken)));
  }

  // The program's role on the server appends and reads the trail and can
  // neither change nor remove a row of it.
  void serverRefusesChanges() {
    // Skipped unless the register is on the server, since only the server has roles and the
    // trigger.
    if (!onServer()) QSKIP("the server's privileges and trigger");
    Office o;
    const qint64 rows = count(o.db(), audit::tableName());
    // Each of the three statements throws when sent through the program's own connection.
    for (const QString &statement :
         {QStringLiteral("UPDATE Tv_Audit SET UserName = 'x'"), QStringLiteral("DELETE FROM Tv_Audit"),
          QStringLiteral("TRUNCATE Tv_Audit")})
      QVERIFY_THROWS_EXCEPTION(Error, o.db().exec(statement));
    // A role of the office that is not the owner: SELECT and INSERT only.
    rawExec(
        o.path,
        {QStringLiteral("DROP ROLE IF EXISTS tv_test_clerk"), QStringLiteral("CREATE ROLE tv_test_clerk"),
         QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON tv_users, d_pardakht TO tv_test_clerk")});
    // The session switches to a role given no grant on Tv_Audit. The trail still counts the same,
    // but updating or deleting throws.
    o.db().exec(QStringLiteral("SET ROLE tv_test_clerk"));
    QCOMPARE(count(o.db(), audit::tableName()), rows);
    QVERIFY_THROWS_EXCEPTION(Error, o.db().exec(QStringLiteral("UPDATE Tv_Audit SET UserName = 'x'")));
    QVERIFY_THROWS_EXCEPTION(Error, o.db().exec(QStringLiteral("DELETE FROM Tv_Audit")));
    // The role is reset before verify, which must still find the chain whole after the refused
    // attempts.
    o.db().exec(QStringLiteral("RESET ROLE"));
    QVERIFY(audit::verify(o.db()).whole);
  }

  // tarvandctl acts for the user it is told (--user or TARVAND_USER, the
  // password from TARVAND_PASSWORD) and for nobody on a register with users.
  void commandLine_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");
    const QStringList verify{QStringLiteral("audit"), QStringLiteral("verify")};
    const QStringList list{QStringLiteral("audit"), QStringLiteral("list"), QStringLiteral("--action"),
                           audit::kRecord};
    // Exit status 0 means the command ran; 2 means it was refused or the sign-in failed. `says`
    // must appear somewhere in the output.
    QTest::newRow("verify by the manager")
        << kManager << kManagerPassword << verify << 0 << QStringLiteral("زنجيره سالم است");
    // An empty user sets no variables at all, so tarvandctl acts for nobody and says kNobody.
    QTest::newRow("verify by nobody") << QString() << QString() << verify << 2 << users_texts::kNobody;
    QTest::newRow("verify with a wrong password")
        << kManager << QStringLiteral("x") << verify << 2 << users_texts::kWrongCredentials;
    QTest::newRow("verify by the clerk")
        << kClerk << QStringLiteral("c-pass") << verify << 2 << rights::rightName(Right::ReadAudit);
    QTest::newRow("list by the viewer")
        << kViewer << QStringLiteral("v-pass") << list << 2 << rights::rightName(Right::ReadAudit);
    // Listing kRecord rows shows cheque 1001, which the office recorded.
    QTest::newRow("list by the manager")
        << kManager << kManagerPassword << list << 0 << QStringLiteral("1001");
  }
  void commandLine() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, says);
    Office o;
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited TARVAND_USER is removed, so a row meant for nobody cannot act for a user set in
    // the calling environment.
    env.remove(QStringLiteral("TARVAND_USER"));
    if (!user.isEmpty()) {
      env.insert(QStringLiteral("TARVAND_USER"), user);
      env.insert(QStringLiteral("TARVAND_PASSWORD"), password);
    }
    ctl.setProcessEnvironment(env);
    // The binary is found through TARVAND_BIN_DIR; --db and the office's path are appended after
    // the row's own arguments.
    ctl.start(qEnvironmentVariable("TARVAND_BIN_DIR") + QStringLiteral("/tarvandctl"),
              args + QStringList{QStringLiteral("--db"), o.path});
    QVERIFY(ctl.waitForFinished(60000));
    // Standard output and error are joined, so `says` is found whichever stream carries it.
    const QString output = QString::fromUtf8(ctl.readAllStandardOutput() + ctl.readAllStandardError());
    QCOMPARE(ctl.exitCode(), status);
    QVERIFY2(output.contains(says), qPrintable(output));
  }

  // audit verify fails, exit 1, at a row another tool changed.
  void commandLineFindsTampering() {
    Office o;
    // Seq 3's subject is changed outside the program, as in tampering(), with triggers turned off
    // on the server.
    rawExec(o.path, onServer()
                        ? QStringList{QStringLiteral("SET session_replication_role = replica"),
                                      QStringLiteral("UPDATE Tv_Audit SET Subject = '9' WHERE Seq = 3")}
                        : QStringList{QStringLiteral("UPDATE Tv_Audit SET Subject = '9' WHERE Seq = 3")});
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVAND_USER"), kManager);
    env.insert(QStringLiteral("TARVAND_PASSWORD"), kManagerPassword);
    ctl.setProcessEnvironment(env);
    ctl.start(qEnvironmentVariable("TARVAND_BIN_DIR") + QStringLiteral("/tarvandctl"),
              {QStringLiteral("audit"), QStringLiteral("verify"), QStringLiteral("--db"), o.path});
    QVERIFY(ctl.waitForFinished(60000));
    const QString output = QString::fromUtf8(ctl.readAllStandardOutput());
    // A broken chain exits with 1, not the 2 that refusals give, and only standard output is read
    // for the report.
    QCOMPARE(ctl.exitCode(), 1);
    QVERIFY2(output.contains(QStringLiteral("first broken row: 3")), qPrintable(output));
  }

  // A copy keeps the users and the trail, whole; a restore of an older copy
  // keeps the register's own trail, which goes on.
  void copyAndRestore() {
    Office o;
    QVERIFY(users::signIn(o.db(), kManager, kManagerPassword));
    const QString copy = o.home.file(QStringLiteral("copy.db"));
    copyDatabase(o.path, copy, false);
    // The original's row count, taken just after copying, is what the copy must hold.
    const qint64 copiedRows = audit::verify(o.db()).rows;
    {
      // The copy is opened on its own connection inside a scope, so that connection is closed
      // before the restore below.
      Database c;
      c.open(copy);
      QCOMPARE(users::loginNames(c), (QStringList{kManager, kClerk, kViewer}));
      const audit::Verdict v = audit::verify(c);
      QVERIFY2(v.whole, qPrintable(v.text()));
      QCOMPARE(v.rows, copiedRows);
    }
    // One more print after the copy, so the copy is now one trail row behind the register.
    printing::notePrintedCheque(o.db(), cheque(QStringLiteral("1001")));
    const qint64 before = audit::verify(o.db()).rows;
    {
      // The copy's rows replace the register's inside one transaction. Afterwards the trail still
      // has every row it had before the restore, the chain is whole, and three users remain.
      Transaction t(o.db());
      replaceAllRows(copy, o.db(), {});
      t.commit();
    }
    const audit::Verdict after = audit::verify(o.db());
    QVERIFY2(after.whole, qPrintable(after.text()));
    QCOMPARE(after.rows, before);
    QCOMPARE(users::loginNames(o.db()).size(), 3);
  }

  // Two programs appending at once follow one another: one chain, no fork.
  void twoProgramsAppend() {
    Office o;
    const qint64 before = count(o.db(), audit::tableName());
    // The clerk is set as actor before the threads start; neither thread signs in or sets an actor
    // of its own.
    rights::setCurrentActor({kClerk, Role::Clerk});
    const QString path = o.db().path();
    constexpr int kEach = 15;
    std::atomic<int> failures{0};
    // Each thread opens its own connection on the same path and prints 15 cheques; any Error is
    // counted as a failure.
    auto work = [&] {
      try {
        Database db;
        db.open(path);
        for (int i = 0; i < kEach; ++i)
          printing::notePrintedCheque(db, cheque(QString::number(i)));
      } catch (const Error &) {
        ++failures;
      }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    rights::setCurrentActor({kManager, Role::Manager});
    const audit::Verdict v = audit::verify(o.db());
    QVERIFY2(v.whole, qPrintable(v.text()));
    // Both threads must succeed and the chain must stay whole, with exactly 2 × 15 = 30 new rows.
    QCOMPARE(v.rows, before + 2 * kEach);
  }
};

QTEST_GUILESS_MAIN(TestUsers)
#include "test_users.moc"
