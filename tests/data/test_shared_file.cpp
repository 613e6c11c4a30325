// One register file open in two programs at once: the data layer holds no
// lock while nothing is asked of it, reads long lists a page at a time
// without showing a row twice or losing one when the other program writes
// between two pages, tells the user when the other program kept the file
// past the wait (and a second try then writes once), never writes into a
// file another program replaced, notices what others changed, and keeps the
// rollback journal.

#include "core/common_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/schema.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue.h"
#include "registers/register_model.h"
#include "registers/register_query.h"
#include "tests/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>

#include <unistd.h>

using namespace tarvand;

namespace {

// Another program's connection to the file: it never waits for a lock.
class OtherProgram final {
public:
  explicit OtherProgram(const QString &path) : mName(QStringLiteral("other-%1").arg(++sCount)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open()) qFatal("cannot open %s", qPrintable(path));
  }
  ~OtherProgram() {
    QSqlDatabase::database(mName, false).close();
    QSqlDatabase::removeDatabase(mName);
  }
  OtherProgram(const OtherProgram &) = delete;
  OtherProgram &operator=(const OtherProgram &) = delete;

  // The engine's text of a failure, empty when it ran.
  QString run(const QString &sql, const QVariantList &binds = {}) {
    QSqlQuery q(QSqlDatabase::database(mName, false));
    if (!q.prepare(sql)) return q.lastError().text();
    for (const QVariant &v : binds)
      q.addBindValue(v);
    return q.exec() ? QString() : q.lastError().text();
  }
  QStringList texts(const QString &sql) {
    QSqlQuery q(QSqlDatabase::database(mName, false));
    QStringList out;
    if (!q.exec(sql)) return {q.lastError().text()};
    while (q.next())
      out << q.value(0).toString();
    return out;
  }

private:
  static inline int sCount = 0;
  QString mName;
};

// A register of `cheques` issued cheques numbered 1.., dated so that the
// date order is not the entry order.
QString makeRegister(const test::TempHome &home, int cheques) {
  const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
  schema::createEmptyDatabase(path);
  OtherProgram fill(path);
  fill.run(QStringLiteral("BEGIN"));
  for (int i = 1; i <= cheques; ++i)
    fill.run(
        QStringLiteral("INSERT INTO D_Pardakht (Sh_Cheek, DateSodorCheek, Darvajh, Mablagh, Bank) VALUES "
                       "(?, ?, ?, '1000', 'ملت')"),
        {QString::number(i), QStringLiteral("1402/%1/01").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
         QStringLiteral("گيرنده %1").arg(i)});
  fill.run(QStringLiteral("INSERT INTO XY (Name_Bank) VALUES ('ملت')"));
  fill.run(QStringLiteral("COMMIT"));
  return path;
}

printing::IssuedCheque cheque(const QString &number) {
  printing::IssuedCheque c;
  c.date = QStringLiteral("1403/01/15");
  c.templateName = QStringLiteral("ملت");
  c.plainDigits = QStringLiteral("2500");
  c.grouped = QStringLiteral("2,500");
  c.payee = QStringLiteral("گيرنده تازه");
  c.purpose = QStringLiteral("خريد");
  c.chequeNumber = number;
  return c;
}

QString thrown(const std::function<void()> &work) {
  try {
    work();
  } catch (const Error &e) {
    return e.message();
  }
  return QString();
}

QStringList columnOf(Dataset &d, const QString &field) {
  QStringList out;
  for (d.first(); !d.eof(); d.next())
    out << d.field(field);
  return out;
}

} // namespace

class TestSharedFile : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // Every shared dataset open as at start (long ones read past their first
  // page by a grid), and nothing holds even a shared lock.
  void openDatasetsHoldNoLock() {
    test::TempHome home;
    const QString path = makeRegister(home, 1500);
    TDM_1 dm;
    dm.connectTo(path);
    dm.openDatasets();
    Dataset *issued = dm.Dastorpardakht();
    issued->close();
    issued->setSql(QStringLiteral("Select * from D_Pardakht "));
    issued->open();
    issued->fetchMore(300);
    issued->moveTo(700);
    QCOMPARE(issued->field(QStringLiteral("Sh_Cheek")), QStringLiteral("701"));
    QVERIFY(issued->canFetchMore());

    OtherProgram other(path);
    QCOMPARE(other.run(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    QCOMPARE(other.run(QStringLiteral("ROLLBACK")), QString());
    // A write of ours takes the lock only for itself.
    printing::recordIssuedCheque(*issued, cheque(QStringLiteral("T1")), QStringLiteral("1403/01/15"));
    QCOMPARE(other.run(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    QCOMPARE(other.run(QStringLiteral("ROLLBACK")), QString());
    QCOMPARE(issued->rowCount(), 1501);
  }

  // What the other program does while this one has read a page of a long
  // list: the list read to its end holds the first page as it was read and
  // then the file's rows after the last row read that is still there, each
  // once ("%1" in a change is the last row read).
  void pagesMeetAtTheirSeam_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("order"); // the same order, as the file gives it now
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("identified"); // rows known by their id, not by all they hold
    const struct {
      const char *name;
      QString query, order;
    } lists[] = {
        {"entry order", QStringLiteral("Select * from D_Pardakht "),
         QStringLiteral("SELECT Sh_Cheek FROM D_Pardakht ORDER BY rowid")},
        {"date order", QStringLiteral("Select * from D_Pardakht order by DateSodorCheek"),
         QStringLiteral("SELECT Sh_Cheek FROM D_Pardakht ORDER BY DateSodorCheek, rowid")},
        {"no row id", QStringLiteral("Select Sh_Cheek, Darvajh from D_Pardakht order by Sh_Cheek"),
         QStringLiteral("SELECT Sh_Cheek FROM D_Pardakht ORDER BY Sh_Cheek")},
    };
    const std::pair<const char *, QString> changes[] = {
        {"nothing", QString()},
        {"the first row deleted", QStringLiteral("DELETE FROM D_Pardakht WHERE Sh_Cheek = '1'")},
        {"ten rows deleted",
         QStringLiteral("DELETE FROM D_Pardakht WHERE CAST(Sh_Cheek AS int) BETWEEN 20 AND 29")},
        {"a row added first",
         QStringLiteral("INSERT INTO D_Pardakht (Sh_Cheek, DateSodorCheek) VALUES ('0', '1300/01/01')")},
        {"the last row read deleted", QStringLiteral("DELETE FROM D_Pardakht WHERE Sh_Cheek = '%1'")},
        {"the last row read changed",
         QStringLiteral("UPDATE D_Pardakht SET Darvajh = 'x' WHERE Sh_Cheek = '%1'")},
        {"the last row read moved on",
         QStringLiteral("UPDATE D_Pardakht SET DateSodorCheek = '1499/01/01', Sh_Cheek = 'moved', "
                        "Darvajh = 'x' WHERE Sh_Cheek = '%1'")},
        {"rows added last",
         QStringLiteral("INSERT INTO D_Pardakht (Sh_Cheek, DateSodorCheek) VALUES ('9998', "
                        "'1499/01/01'), ('9999', '1499/01/02')")},
    };
    for (const auto &list : lists) {
      const bool identified = !list.query.contains(QLatin1String("Darvajh"));
      for (const auto &[name, change] : changes) {
        // Without an id, a row changed in place is another row: it comes again.
        if (!identified && QLatin1String(name) == QLatin1String("the last row read changed")) continue;
        QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(list.name), QLatin1String(name))))
            << list.query << list.order << change << identified;
      }
    }
  }
  void pagesMeetAtTheirSeam() {
    QFETCH(QString, query);
    QFETCH(QString, order);
    QFETCH(QString, change);
    QFETCH(bool, identified);
    test::TempHome home;
    const QString path = makeRegister(home, 1000);
    Database db;
    db.open(path);
    Dataset list(QStringLiteral("list"), db);
    list.setSql(query);
    list.open();
    QVERIFY(list.canFetchMore());
    const int firstPage = list.fetchedCount();
    QVERIFY(firstPage > 1 && firstPage < 1000);
    const int number = list.columnIndex(QStringLiteral("Sh_Cheek"));
    QStringList read;
    for (int r = 0; r < firstPage; ++r)
      read << list.valueAt(r, number).toString();
    OtherProgram other(path);
    if (!change.isEmpty())
      QCOMPARE(other.run(change.contains(QLatin1String("%1")) ? change.arg(read.last()) : change), QString());

    const QStringList shown = columnOf(list, QStringLiteral("Sh_Cheek"));
    QCOMPARE(shown.mid(0, firstPage), read);
    const QStringList now = other.texts(order);
    qsizetype seam = -1;
    for (qsizetype back = read.size() - 1; back >= 0 && seam < 0; --back) {
      // Changed, the last row read is not where the page goes on from.
      if (back == read.size() - 1 && change.contains(QLatin1String("UPDATE"))) continue;
      seam = now.indexOf(read.at(back));
    }
    QStringList after = now.mid(seam + 1);
    // A row read once is not shown again, wherever its change took it.
    if (identified) after.removeAll(QStringLiteral("moved"));
    after.removeAll(read.last());
    QCOMPARE(shown.mid(firstPage), after);
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()); // none twice
  }

  // Another program keeps the file past the wait: each kind of write is
  // refused with the Persian message, leaves nothing pending, and a second
  // try once the file is free writes once.
  void busyFileIsToldAndTriedAgain_data() {
    QTest::addColumn<QString>("write");
    QTest::newRow("recording a cheque") << QStringLiteral("record");
    QTest::newRow("editing in the register") << QStringLiteral("edit");
    QTest::newRow("deleting in the register") << QStringLiteral("delete");
    QTest::newRow("a transaction") << QStringLiteral("transaction");
    QTest::newRow("a dataset's edit") << QStringLiteral("post");
  }
  void busyFileIsToldAndTriedAgain() {
    QFETCH(QString, write);
    test::TempHome home;
    const QString path = makeRegister(home, 10);
    TDM_1 dm;
    dm.connectTo(path);
    dm.openDatasets();
    Database &db = dm.Connection();
    db.setBusyTimeout(50);
    const std::optional<registers::RegisterRow> read =
        registers::rereadRow(db, registers::Register::Outgoing, 3);
    QVERIFY(read);
    Dataset *issued = dm.Dastorpardakht();
    issued->close();
    issued->setSql(QStringLiteral("Select * from D_Pardakht where Sh_Cheek = '4'"));
    issued->open();

    const std::function<void()> attempt = [&] {
      if (write == QLatin1String("record")) {
        printing::recordIssuedCheque(*issued, cheque(QStringLiteral("N1")), QStringLiteral("1403/01/15"));
      } else if (write == QLatin1String("edit")) {
        registers::RegisterRow changed = *read;
        changed.payee = QStringLiteral("ويرايش");
        QCOMPARE(int(registers::updateIssuedCheque(db, *read, changed)),
                 int(registers::WriteOutcome::Written));
      } else if (write == QLatin1String("delete")) {
        QCOMPARE(int(registers::deleteRegisterRow(db, registers::Register::Outgoing, *read)),
                 int(registers::WriteOutcome::Written));
      } else if (write == QLatin1String("transaction")) {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('N1')"));
        t.commit();
      } else {
        issued->edit();
        issued->setField(QStringLiteral("Babat"), QStringLiteral("N1"));
        try {
          issued->post();
        } catch (...) {
          issued->cancel();
          throw;
        }
      }
    };

    OtherProgram other(path);
    QCOMPARE(other.run(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    QCOMPARE(thrown(attempt), texts::kDatabaseBusy);
    QCOMPARE(issued->state(), Dataset::State::Browse);
    QVERIFY(!db.inTransaction());
    QCOMPARE(other.run(QStringLiteral("ROLLBACK")), QString());
    // The clerk tries again.
    QCOMPARE(thrown(attempt), QString());
    const QStringList state =
        other.texts(QStringLiteral("SELECT (SELECT count(*) FROM D_Pardakht WHERE Sh_Cheek = 'N1') || '/' || "
                                   "(SELECT count(*) FROM D_Pardakht WHERE Darvajh = 'ويرايش') || '/' || "
                                   "(SELECT count(*) FROM D_Pardakht WHERE rowid = 3) || '/' || "
                                   "(SELECT count(*) FROM Skin WHERE skin = 'N1') || '/' || "
                                   "(SELECT count(*) FROM D_Pardakht WHERE Babat = 'N1')"));
    const QHash<QString, QString> expected{{QStringLiteral("record"), QStringLiteral("1/0/1/0/0")},
                                           {QStringLiteral("edit"), QStringLiteral("0/1/1/0/0")},
                                           {QStringLiteral("delete"), QStringLiteral("0/0/0/0/0")},
                                           {QStringLiteral("transaction"), QStringLiteral("0/0/1/1/0")},
                                           {QStringLiteral("post"), QStringLiteral("0/0/1/0/1")}};
    QCOMPARE(state, QStringList{expected.value(write)});
  }

  // Another program puts another file where the open one was, or takes it
  // away: nothing goes into the old file; the program moves to the new one
  // (its datasets read it) or waits for the file to be back.
  void replacedFileIsNotWrittenInto_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("write");
    for (const char *how : {"replaced", "removed"})
      for (const char *write : {"statement", "transaction", "dataset"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(how), QLatin1String(write))))
            << QString::fromLatin1(how) << QString::fromLatin1(write);
  }
  void replacedFileIsNotWrittenInto() {
    QFETCH(QString, how);
    QFETCH(QString, write);
    test::TempHome home;
    const QString path = makeRegister(home, 3);
    const QString kept = home.file(QStringLiteral("kept.mdb"));
    const QString replacement = home.file(QStringLiteral("new.mdb"));
    schema::createEmptyDatabase(replacement);
    {
      OtherProgram fill(replacement);
      QCOMPARE(fill.run(QStringLiteral("INSERT INTO XY (Name_Bank) VALUES ('صادرات')")), QString());
    }
    TDM_1 dm;
    dm.connectTo(path);
    dm.openDatasets();
    Database &db = dm.Connection();
    Dataset *customers = dm.ADOmosh();
    // The file open now stays reachable under another name, to look into.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()), 0);
    if (how == QLatin1String("replaced"))
      QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()) == 0);
    else
      QVERIFY(QFile::remove(path));

    const auto attempt = [&] {
      if (write == QLatin1String("statement")) {
        db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('W')"));
      } else if (write == QLatin1String("transaction")) {
        Transaction t(db);
        db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('W')"));
        t.commit();
      } else {
        if (!customers->isOpen()) customers->open();
        customers->append();
        customers->setField(QStringLiteral("skin"), QStringLiteral("W"));
        try {
          customers->post();
        } catch (...) {
          customers->cancel();
          throw;
        }
      }
    };
    const bool replaced = how == QLatin1String("replaced");
    QCOMPARE(thrown(attempt), replaced ? texts::kDatabaseReplaced : texts::kDatabaseGone);
    QCOMPARE(OtherProgram(kept).texts(QStringLiteral("SELECT count(*) FROM Skin")),
             QStringList{QStringLiteral("0")});
    if (replaced) {
      // Now on the new file, datasets and all.
      QVERIFY(db.isOpen());
      QVERIFY(columnOf(*dm.xy(), QStringLiteral("Name_Bank")).contains(QStringLiteral("صادرات")));
    } else {
      // Still refused while the file is away; back under its name, it is written.
      QCOMPARE(thrown(attempt), texts::kDatabaseGone);
      QVERIFY(QFile::rename(kept, path));
    }
    QCOMPARE(thrown(attempt), QString());
    QCOMPARE(OtherProgram(path).texts(QStringLiteral("SELECT count(*) FROM Skin WHERE skin = 'W'")),
             QStringList{QStringLiteral("1")});
    if (replaced)
      QCOMPARE(OtherProgram(kept).texts(QStringLiteral("SELECT count(*) FROM Skin")),
               QStringList{QStringLiteral("0")});
  }

  // The mark lists compare moves with another program's commit and with a
  // write of this one, and only then; a register read page by page after
  // such a change asks its screen to read it again.
  void changesAreNoticed() {
    test::TempHome home;
    const QString path = makeRegister(home, 2000);
    Database db;
    db.open(path);
    const Database::ChangeStamp first = db.changeStamp();
    registers::RegisterModel model(db, registers::Register::Outgoing);
    model.setSearch(registers::RegisterSearch{});
    QSignalSpy told(&model, &registers::RegisterModel::changedSinceRead);
    QCOMPARE(model.rowAt(0).number, QStringLiteral("1"));
    QCOMPARE(model.rowAt(1999).number, QStringLiteral("2000"));
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 0);
    QCOMPARE(db.changeStamp(), first);

    OtherProgram other(path);
    QCOMPARE(other.run(QStringLiteral("DELETE FROM D_Pardakht WHERE Sh_Cheek = '1'")), QString());
    const Database::ChangeStamp afterOther = db.changeStamp();
    QVERIFY(afterOther != first);
    QCOMPARE(db.changeStamp(), afterOther);
    model.rowAt(800);         // a page not read yet
    QCOMPARE(told.size(), 0); // told from the event loop
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
    model.rowAt(1000);
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1); // once per search
    model.reload();
    QCOMPARE(model.rowCount(), 1999);
    model.rowAt(1000);
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);

    db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('x')"));
    QVERIFY(db.changeStamp() != afterOther);
    model.rowAt(1200);
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 2);
  }

  // A rollback journal, as a network share needs: a file another tool left
  // in WAL mode is put back when the program opens it alone.
  void journalStaysRollback() {
    test::TempHome home;
    const QString path = makeRegister(home, 1);
    {
      Database db;
      db.open(path);
      OtherProgram other(path);
      QCOMPARE(other.texts(QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("delete")});
    }
    {
      OtherProgram other(path);
      QCOMPARE(other.texts(QStringLiteral("PRAGMA journal_mode = WAL")), QStringList{QStringLiteral("wal")});
    }
    Database db;
    db.open(path);
    db.exec(QStringLiteral("INSERT INTO Skin (skin) VALUES ('x')"));
    QCOMPARE(OtherProgram(path).texts(QStringLiteral("PRAGMA journal_mode")),
             QStringList{QStringLiteral("delete")});
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
  }
};

QTEST_GUILESS_MAIN(TestSharedFile)
#include "test_shared_file.moc"
