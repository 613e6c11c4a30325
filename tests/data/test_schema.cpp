// A new database made by `tarvandctl init-db` holds every table and column the
// program reads, with their declared types, never replaces a file and never
// leaves a half-made one under its name.

#include "core/error.h"
#include "data/database.h"
#include "data/schema.h"
#include "tests/data/data_fixtures.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <sys/stat.h>

using namespace tarvand;
using namespace tarvand::test;

// Runs tarvandctl init-db and schema::createEmptyDatabase on SQLite files under a temporary home,
// checking the tables, declared types, running numbers and file mode, and what a refused, failed
// or killed run leaves behind.
class TestSchema : public QObject {
  Q_OBJECT

private:
  // Starts tarvandctl init-db with args and waits up to a minute; stderr is copied into err when
  // one is given. A run that crashed or was killed returns -1 instead of an exit code, so callers
  // expecting 0 or 2 see it as a failure.
  static int initDb(const QStringList &args, QByteArray *err = nullptr) {
    QProcess p;
    p.start(binary(QStringLiteral("tarvandctl")), QStringList{QStringLiteral("init-db")} + args);
    p.waitForFinished(60000);
    if (err) *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

private slots:
  void initDb_makesFoldersAndEveryTable() {
    TempHome home;
    // The path sits several folders deep under the home, so exit code 0 also shows that init-db
    // made the missing folders.
    const QString path = home.file(QStringLiteral("a/b/Date/Cheek.mdb"));
    QCOMPARE(initDb({path}), 0);
    Database db;
    db.open(path);
    QStringList tables = db.tables();
    // Sorting ignores case, so lowercase 'babat' comes first, before 'Bank', instead of after
    // every capitalised name; the file must hold exactly these fifteen tables.
    tables.sort(Qt::CaseInsensitive);
    QCOMPARE(tables,
             (QStringList{"babat", "Bank", "Bank_Line", "Bank_Map", "Ch_In", "Cheek", "CheekIn", "D_Pardakht",
                          "Logo", "Moghayerat", "OldBank", "Pass", "Skin", "SMS_Send", "XY"}));
  }

  // Each row gives one table's columns as a single 'name type' string in table order, with
  // running-number columns written as INTEGER.
  void columnsAndTypes_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns"); // "name type, name type, ..." in table order
    QTest::newRow("D_Pardakht")
        << QStringLiteral("D_Pardakht")
        << QStringLiteral(
               "Bank nvarchar(50), Sh_Cheek nvarchar(50), Mablagh nvarchar(50), Mablagh_S "
               "nvarchar(50), Darvajh nvarchar(255), Babat nvarchar(255), Sh_Elampardakht int, "
               "Taeed nvarchar(50), Chapshod nvarchar(50), Condition nvarchar(50), DateSodorCheek "
               "nvarchar(10), Sharh_Cheek nvarchar(50), Date_S_Cheek nvarchar(10), Sayad_ID nvarchar(16), "
               "CodeMelli nvarchar(11), Sayad_Sabt nvarchar(50), Sayad_Date nvarchar(10)");
    QTest::newRow("CheekIn")
        << QStringLiteral("CheekIn")
        << QStringLiteral("mablagh nvarchar(255), Datacheek nvarchar(10), babate nvarchar(255), mablagh_St "
                          "nvarchar(255), Shobe nvarchar(255), tarikhsodor nvarchar(10), bank nvarchar(255), "
                          "GiveCh nvarchar(255), TakeCh nvarchar(255), Sh_Ch nvarchar(255), IP "
                          "nvarchar(255), Vajh nvarchar(255)");
    QTest::newRow("OldBank") << QStringLiteral("OldBank")
                             << QStringLiteral(
                                    "Name_bank nvarchar(255), Shobe nvarchar(255), Sn_hessab nvarchar(255)");
    QTest::newRow("babat") << QStringLiteral("babat") << QStringLiteral("Sharh nvarchar(255)");
    QTest::newRow("Logo") << QStringLiteral("Logo")
                          << QStringLiteral("ComanyN nvarchar(255), SNCompany nvarchar(255), Tell "
                                            "nvarchar(255), Adress nvarchar(255), Logo image");
    QTest::newRow("Pass") << QStringLiteral("Pass") << QStringLiteral("User nvarchar(50)");
    QTest::newRow("Cheek")
        << QStringLiteral("Cheek")
        << QStringLiteral("Darvajh nvarchar(50), mablagh_cheek nvarchar(50), Date_Cheek nvarchar(10), Babate "
                          "nvarchar(50), mablagh_String nvarchar(255), Condishen nvarchar(255), Date_Sodor "
                          "nvarchar(10), bank nvarchar(50), Sh_hesab nvarchar(15), IDCheek nvarchar(50), "
                          "shobe nvarchar(50), Sh_elamiyepardakht int, Chap int, Tahvilgir nvarchar(50), "
                          "Chapshod nvarchar(50)");
    QTest::newRow("Moghayerat")
        << QStringLiteral("Moghayerat")
        << QStringLiteral(
               "Sh_Cheek nvarchar(50), Bank nvarchar(50), Shobe nvarchar(50), Condition nvarchar(50)");
    QTest::newRow("Bank") << QStringLiteral("Bank")
                          << QStringLiteral("Shobe nvarchar(255), In nvarchar(50), Name_bank nvarchar(50), "
                                            "Sh_hesab nvarchar(15), Out nvarchar(50)");
    QTest::newRow("XY")
        << QStringLiteral("XY")
        << QStringLiteral(
               "Date_x int, Date_y int, Date_x_tah int, Date_y_tah int, On_Date_x int, On_Date_y int, "
               "Bemojeb_x int, Bemojeb_y int, R_B_x int, R_B_y int, DarVajh_x int, DarVajh_y int, Posht_x "
               "int, Posht_y int, M_H_x int, M_H_y int, M_A_x int, M_A_y int, M_A_x_tah int, M_A_y_tah int, "
               "R_M_x int, R_M_y int, Hamel_x int, Hamel_y int, Hamel_x_tah int, Hamel_y_tah int, "
               "Date_Adad_x int, Date_Adad_y int, Name_Bank nvarchar(50), Tarikh nvarchar(50), Mablagh "
               "nvarchar(50), Date_F_tah nvarchar(50), Date_F nvarchar(50), On_Date_F nvarchar(50), "
               "Bemojeb_F nvarchar(50), R_B_F nvarchar(50), DarVajh_F nvarchar(50), Posht_F nvarchar(50), "
               "M_H_F nvarchar(50), M_A_F_tah nvarchar(50), M_A_F nvarchar(50), R_M_F nvarchar(50), "
               "Hamel_F_tah nvarchar(50), Hamel_F nvarchar(50), Date_Adade_F nvarchar(50), h_page "
               "nvarchar(10), w_page nvarchar(255), Sh_hesab nvarchar(15), shobe nvarchar(20), M_A_tah_txt "
               "nvarchar(50), Date_tah_txt nvarchar(50), hamel_tah_txt nvarchar(50), XXX_x int, XXX_y int, "
               "M_H_W nvarchar(255), XXX_W nvarchar(255), On_Date_Size nvarchar(255), M_H_Size "
               "nvarchar(255), Hame_Size nvarchar(255), Date_Adad_Size nvarchar(255), Name_hamel "
               "nvarchar(100), Hamel_W nvarchar(255), Image image, M_A_Align nvarchar(255), M_A_Size int, "
               "CodeMelli_x int, "
               "CodeMelli_y int, CodeMelli_W nvarchar(255), CodeMelli_F nvarchar(50), CodeMelli_Size "
               "nvarchar(255)");
    // Running numbers are the engine's row id under the column's own name.
    QTest::newRow("Skin") << QStringLiteral("Skin")
                          << QStringLiteral("skin nvarchar(255), ID INTEGER, CodeMelli nvarchar(11)");
    // ID_sms is a running number too, hence INTEGER; runningNumbersCount checks that it counts
    // from 1.
    QTest::newRow("SMS_Send") << QStringLiteral("SMS_Send")
                              << QStringLiteral(
                                     "ID_sms INTEGER, Mtn nvarchar(255), cost nvarchar(255), Darvajh "
                                     "nvarchar(255), Date_Send nvarchar(10), Time_Send nvarchar(30), "
                                     "Date_Res nvarchar(10), Time_Res nvarchar(30), ID_Payam int, Tell_Send "
                                     "nvarchar(25), Date_Check nvarchar(10), Tell_Res nvarchar(25)");
  }

  void columnsAndTypes() {
    QFETCH(QString, table);
    QFETCH(QString, columns);
    TempHome home;
    const QString path = freshDatabase(home);
    Database db;
    db.open(path);
    // The joined text is lowercased as a whole, so only letter case may differ; the names, types,
    // count and order must all match the row.
    QStringList actual;
    for (const Database::ColumnInfo &c : db.columnInfo(table))
      actual << c.name + QLatin1Char(' ') + c.type;
    // The engine reports its own type names (INT) in capitals; the declaration is what counts.
    QCOMPARE(actual.join(QStringLiteral(", ")).toLower(), columns.toLower());
  }

  // Two inserts into Skin get IDs 1 and 2, and the first SMS_Send row gets ID_sms 1, so each table
  // counts on its own from 1.
  void runningNumbersCount() {
    TempHome home;
    const QString path = freshDatabase(home);
    rawExec(path, {QStringLiteral("INSERT INTO Skin (skin) VALUES ('a')"),
                   QStringLiteral("INSERT INTO Skin (skin) VALUES ('b')"),
                   QStringLiteral("INSERT INTO SMS_Send (Mtn) VALUES ('m')")});
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT ID FROM Skin ORDER BY ID")),
             (QStringList{"1", "2"}));
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT ID_sms FROM SMS_Send")), QStringList{"1"});
  }

  void initDb_refusesExistingFile() {
    TempHome home;
    // A file with known bytes already stands where init-db would write.
    home.write(QStringLiteral("Date/Cheek.mdb"), "keep me");
    QByteArray err;
    // init-db must fail with exactly one stderr line starting with 'tarvandctl: ', keep the old
    // bytes and leave no other file; QDir::Hidden makes a dot-named temporary count too.
    QVERIFY(initDb({home.file(QStringLiteral("Date/Cheek.mdb"))}, &err) != 0);
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(err.startsWith("tarvandctl: "));
    QCOMPARE(home.read(QStringLiteral("Date/Cheek.mdb")), QByteArray("keep me"));
    QCOMPARE(QDir(home.file(QStringLiteral("Date"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Cheek.mdb"});
  }

  // With no path argument, init-db exits with code 2.
  void initDb_wantsOnePath() { QCOMPARE(initDb({}), 2); }

  void initDb_madeForItsOwnerOnly() {
    TempHome home;
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    QCOMPARE(initDb({path}), 0);
    // st_mode & 07777 keeps only the permission bits, so 0600 means the owner may read and write
    // and no one else may do anything; the file also holds the sample template row in XY.
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT Name_Bank FROM XY")),
             QStringList{QStringLiteral("چک نمونه")});
  }

  // The first rows go in before the file gets its name; a failure there
  // leaves neither the database nor its temporary file.
  void failedFillLeavesNoFile() {
    TempHome home;
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    // The fill callback gets the file being made, writes a row into it and throws, so
    // createEmptyDatabase must pass the Error on and leave no file of any kind in Date.
    QVERIFY_THROWS_EXCEPTION(Error, schema::createEmptyDatabase(path, [](const QString &file) {
                               rawExec(file, {QStringLiteral("INSERT INTO babat (Sharh) VALUES ('x')")});
                               throw Error(QStringLiteral("fill failed"));
                             }));
    QCOMPARE(QDir(home.file(QStringLiteral("Date"))).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  // Killed at any moment, init-db leaves either no database under the name
  // or a whole one with the sample template; a later init-db then works or
  // refuses a file that is whole. Temporary files may stay behind a kill.
  void initDb_killedAtAnyMomentLeavesNoHalfFile() {
    TempHome home;
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    // whole counts the runs that left a database under path. Delays go 0, 16, … 400 ms (26 runs),
    // then 650, 900 and on in 250 ms steps, but only while no run has left a whole database, and
    // stopping past 30000 ms.
    int whole = 0;
    // Past 400 ms the steps grow until a run has finished before its kill, so
    // a slow machine (or a sanitizer build) still reaches the end.
    for (int delay = 0; delay <= 400 || (whole == 0 && delay <= 30000); delay += delay < 400 ? 16 : 250) {
      QProcess p;
      p.start(binary(QStringLiteral("tarvandctl")), {QStringLiteral("init-db"), path});
      QVERIFY(p.waitForStarted());
      // On Unix, kill() sends SIGKILL, so init-db gets no chance to tidy up; what it left at that
      // moment is what the checks see.
      QThread::msleep(delay);
      p.kill();
      QVERIFY(p.waitForFinished(60000));
      // No file under path means the kill came before the database took its name, which is
      // allowed.
      if (!QFile::exists(path)) continue;
      // A file under path must already hold the sample template row, which shows it was made
      // whole.
      QCOMPARE(rawColumnValues(path, QStringLiteral("SELECT Name_Bank FROM XY")),
               QStringList{QStringLiteral("چک نمونه")});
      ++whole;
      // Removing the file lets the next run start without being refused for an existing file.
      QVERIFY(QFile::remove(path));
    }
    // Late kills come after the end: the loop saw finished databases too.
    QVERIFY(whole > 0);
  }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
