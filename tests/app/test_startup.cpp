// Start on a new or damaged working folder: what is made, what is reported,
// and that a file start cannot read is never written over.

#include "app/session.h"
#include "app/startup.h"
#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/ini_file.h"
#include "data/install_settings.h"
#include "data/login_check.h"
#include "data/tdm_1.h"
#include "platform/secret_box.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvand;

namespace {

QString shipped() {
  return qEnvironmentVariable("TARVAND_SOURCE_DIR") + QStringLiteral("/resources/home");
}

uint modeOf(const QString &path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

QStringList templateNames(const QString &db) {
  Database d;
  d.open(db, Database::Mode::ReadOnly);
  QSqlQuery q = d.query(QStringLiteral("SELECT Name_Bank FROM XY"));
  QStringList names;
  while (q.next())
    names << q.value(0).toString();
  return names;
}

QByteArray randomBytes() {
  QRandomGenerator generator(20261216);
  QByteArray bytes(4096, '\0');
  for (char &c : bytes)
    c = char(generator.bounded(256));
  return bytes;
}

// Makes a file that its owner, root included, may only read: no write
// permission, and for root, who writes whatever the permissions say, the
// file system's immutable flag. The flag goes with the object.
class ReadOnlyFile final {
public:
  explicit ReadOnlyFile(const QString &path) : mPath(path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0) mImmutable = setImmutable(true);
  }
  ~ReadOnlyFile() {
    if (mImmutable) setImmutable(false);
    QFile::setPermissions(mPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  ReadOnlyFile(const ReadOnlyFile &) = delete;
  ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
  bool readOnly() const { return ::access(QFile::encodeName(mPath).constData(), W_OK) != 0; }

private:
  bool setImmutable(bool on) {
    const int fd = ::open(QFile::encodeName(mPath).constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  QString mPath;
  bool mImmutable = false;
};

// Zeroes the first page of `table`'s rows, as a disk or a copy cut short
// leaves a register: the catalog still reads, the table does not.
void zeroRootPage(const QString &path, const QString &table) {
  qint64 page = 0, pageSize = 0;
  {
    Database db;
    db.open(path, Database::Mode::ReadOnly);
    QSqlQuery root = db.query(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table});
    QVERIFY(root.next());
    page = root.value(0).toLongLong();
    QSqlQuery size = db.query(QStringLiteral("PRAGMA page_size"));
    QVERIFY(size.next());
    pageSize = size.value(0).toLongLong();
  }
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.seek((page - 1) * pageSize));
  QCOMPARE(file.write(QByteArray(int(pageSize), '\0')), pageSize);
}

} // namespace

class TestStartup : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void firstStartMakesDatabaseAndStartingSettings() {
    test::TempHome home;
    const StartPreparation start = prepareStart(shipped());
    QCOMPARE(start.messages, QStringList());

    const QString db = home.file(QStringLiteral("Date/Cheek.mdb"));
    QCOMPARE(templateNames(db), QStringList{QStringLiteral("چک نمونه")});
    QCOMPARE(modeOf(db), 0600u);

    const QString config = home.file(QStringLiteral("Config.ini"));
    QCOMPARE(modeOf(config), 0600u);
    const IniFile ini = IniFile::load(config);
    for (const char *key : {"DateChar", "P-mablagh", "P-Date"})
      QCOMPARE(ini.readString(QStringLiteral("Chap"), QString::fromLatin1(key), {}), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("Chap"), QStringLiteral("P-posht"), {}), QStringLiteral("0"));
    QCOMPARE(ini.readString(QStringLiteral("Setting"), QStringLiteral("Alert"), {}), QStringLiteral("1"));
    // Every key is there in the order of writing, so the first exit keeps it.
    QVERIFY(
        home.read(QStringLiteral("Config.ini")).startsWith("[Backup]\r\nBackFile=\r\n[Setting-sanad]\r\n"));
    QVERIFY(start.settings.chap.DateChar && start.settings.chap.P_mablagh && start.settings.chap.P_Date);
    QVERIFY(!start.settings.chap.P_posht);
    QVERIFY(QFile::exists(home.file(QStringLiteral("Help/index.htm"))));
    QVERIFY(QFile::exists(home.file(QStringLiteral("alarm.wav"))));

    // The next start finds it all and changes nothing.
    const QByteArray configBytes = home.read(QStringLiteral("Config.ini"));
    const QByteArray dbBytes = home.read(QStringLiteral("Date/Cheek.mdb"));
    QCOMPARE(prepareStart(shipped()).messages, QStringList());
    QCOMPARE(home.read(QStringLiteral("Config.ini")), configBytes);
    QCOMPARE(home.read(QStringLiteral("Date/Cheek.mdb")), dbBytes);
  }

  // The database start made takes the schema upgrade and the datasets of the
  // main window, and the shipped initial password logs in.
  void firstStartReachesAWorkingLogin() {
    test::TempHome home;
    qputenv("TARVAND_INSTALL_INI", QFile::encodeName(qEnvironmentVariable("TARVAND_SOURCE_DIR") +
                                                     QStringLiteral("/resources/Install.ini")));
    const StartPreparation start = prepareStart(shipped());
    QCOMPARE(start.messages, QStringList());
    TDM_1 dm;
    int updateDb = start.settings.Update;
    connectDatabase(dm, startupDatabasePath(start.settings), updateDb);
    QCOMPARE(updateDb, 1);
    ensureStoredPassword(*dm.ADOlogin(), InstallSettings::load().initialPasswordHash);
    QVERIFY(!checkLogin(*dm.ADOlogin(), QStringLiteral("1234")));
    QVERIFY(checkLogin(*dm.ADOlogin(), QStringLiteral("12345")));
  }

  // An Access register where ours belongs comes over at start, once, and
  // the user is told what came over; the Access file stays beside it.
  void accessDatabaseIsImportedAtStart() {
    test::TempHome home;
    const QString db = home.file(QStringLiteral("Date/Cheek.mdb"));
    QDir().mkpath(home.file(QStringLiteral("Date")));
    QVERIFY(QFile::copy(qEnvironmentVariable("TARVAND_SOURCE_DIR") +
                            QStringLiteral("/../shared/fixtures/legacy/Cheek-old.mdb"),
                        db));
    QFile::setPermissions(db, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray access = home.read(QStringLiteral("Date/Cheek.mdb"));

    const StartPreparation start = prepareStart(shipped());
    QCOMPARE(start.messages.size(), 1);
    const QStringList lines = start.messages.first().split(u'\n');
    QCOMPARE(lines.first(),
             QStringLiteral("بانک اطلاعاتي قديمي به بانک اطلاعاتي جديد منتقل شد؛ فايل قديمي بدون "
                            "تغيير با نام «\u200E%1\u200E» نگه داشته شد:")
                 .arg(home.file(QStringLiteral("Date/Cheek.access-backup.mdb"))));
    QVERIFY(lines.contains(QStringLiteral("D_Pardakht: 25 رديف")));
    QCOMPARE(home.read(QStringLiteral("Date/Cheek.access-backup.mdb")), access);
    QCOMPARE(Database::fileKind(db), Database::FileKind::SQLite);

    TDM_1 dm;
    int updateDb = start.settings.Update;
    connectDatabase(dm, startupDatabasePath(start.settings), updateDb);
    QVERIFY(checkLogin(*dm.ADOlogin(), QStringLiteral("old4321")));
    QCOMPARE(prepareStart(shipped()).messages, QStringList());
  }

  void missingBackFileIsNamedAndTheStandardDatabaseOpens() {
    test::TempHome home;
    const QString missing = home.file(QStringLiteral("gone/Backup.mdb"));
    home.write(QStringLiteral("Config.ini"), "[Backup]\r\nBackFile=" + missing.toUtf8() + "\r\n");
    const StartPreparation start = prepareStart(shipped());
    const QString db = home.file(QStringLiteral("Date/Cheek.mdb"));
    QCOMPARE(start.messages,
             QStringList{QStringLiteral("فايل بانک اطلاعاتي «\u200E%1\u200E» پيدا نشد؛ بانک اطلاعاتي "
                                        "اصلي «\u200E%2\u200E» باز مي شود.")
                             .arg(missing, db)});
    QCOMPARE(startupDatabasePath(start.settings), db);
    QCOMPARE(templateNames(db), QStringList{QStringLiteral("چک نمونه")});
    QVERIFY(!QFileInfo::exists(missing));
  }

  // A register on a server: the backup file Config.ini names is not what
  // opens, so it is not reported missing, and nothing at start shows the
  // server's password.
  void serverAtStartShowsNoPassword() {
    test::TempHome home;
    const QString missing = home.file(QStringLiteral("gone/Backup.mdb"));
    // Port 1 on the loopback address: no server answers, as when it is down.
    home.write(QStringLiteral("Config.ini"),
               "[Backup]\r\nBackFile=" + missing.toUtf8() +
                   "\r\n[Database]\r\nEngine=postgresql\r\nHost=127.0.0.1\r\nPort=1\r\nDatabase=cheques\r\n"
                   "User=clerk\r\nPassword=" +
                   secrets::protect(QStringLiteral("s3cretpw")).toUtf8() + "\r\n");
    const StartPreparation start = prepareStart(shipped());
    QVERIFY(startupDatabasePath(start.settings).contains(QLatin1String("s3cretpw")));
    QCOMPARE(start.messages, QStringList());
    QCOMPARE(Database::displayLocation(startupDatabasePath(start.settings)),
             QStringLiteral("postgresql://clerk@127.0.0.1:1/cheques"));
  }

  // A register with damaged pages is refused at start before anything is
  // written to it: the first start's widening would otherwise rebuild its
  // tables out of what could still be read.
  void damagedRegisterIsRefusedAndLeftAsItIs() {
    test::TempHome home;
    const StartPreparation start = prepareStart(shipped());
    const QString db = startupDatabasePath(start.settings);
    {
      Database d;
      d.open(db);
      d.exec(QStringLiteral("INSERT INTO D_Pardakht (Bank, Sh_Cheek, Mablagh) VALUES ('B', '1', '1000')"));
      d.exec(QStringLiteral("INSERT INTO CheekIn (bank, Sh_Ch) VALUES ('B', '2')"));
    }
    zeroRootPage(db, QStringLiteral("CheekIn"));
    const QByteArray before = home.read(QStringLiteral("Date/Cheek.mdb"));
    TDM_1 dm;
    int updateDb = start.settings.Update;
    QCOMPARE(updateDb, 0);
    QString refusal;
    try {
      connectDatabase(dm, db, updateDb);
    } catch (const Error &e) {
      refusal = e.message();
    }
    dm.Connection().close();
    QVERIFY2(home.read(QStringLiteral("Date/Cheek.mdb")) == before, "the damaged register was written");
    QVERIFY(!QFileInfo::exists(db + QStringLiteral("-journal")));
    QCOMPARE(updateDb, 0);
    QVERIFY2(refusal.contains(QStringLiteral("آسيب ديده")), qPrintable(refusal));
  }

  // A register the user may only read opens for reading, with a notice,
  // instead of not at all; nothing is written to it.
  void readOnlyRegisterOpensForReading() {
    test::TempHome home;
    const StartPreparation start = prepareStart(shipped());
    const QString db = startupDatabasePath(start.settings);
    const QByteArray before = home.read(QStringLiteral("Date/Cheek.mdb"));
    const QString writable = home.file(QStringLiteral("Date/Writable.mdb"));
    QVERIFY(QFile::copy(db, writable));
    ReadOnlyFile readOnly(db);
    if (!readOnly.readOnly()) QSKIP("this file system cannot make a file read-only for this user");
    TDM_1 dm;
    int updateDb = start.settings.Update;
    try {
      connectDatabase(dm, db, updateDb);
    } catch (const Error &e) {
      QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(updateDb, 0); // the widening waits for a start that may write
    QCOMPARE(
        readOnlyNotice(dm),
        QStringLiteral("بانک اطلاعاتي «\u200E%1\u200E» فقط خواندني است: مي توانيد آن را ببينيد، ولي چيزي در "
                       "آن ثبت نمي شود.")
            .arg(db));
    QVERIFY(dm.xy()->isOpen());
    QCOMPARE(dm.xy()->field(QStringLiteral("Name_Bank")), QStringLiteral("چک نمونه"));
    QVERIFY_THROWS_EXCEPTION(Error, dm.Connection().exec(QStringLiteral("DELETE FROM XY")));
    dm.closeDatasets();
    dm.Connection().close();
    QCOMPARE(home.read(QStringLiteral("Date/Cheek.mdb")), before);

    // A register that may be written is opened for writing, with no notice.
    TDM_1 other;
    connectDatabase(other, writable, updateDb);
    QCOMPARE(updateDb, 1);
    QCOMPARE(readOnlyNotice(other), QString());
  }

  void unreadableSettingsAreReportedAndNeverWrittenOver_data() {
    QTest::addColumn<QByteArray>("content"); // empty: Config.ini is a folder
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << QByteArray() << false << QStringLiteral("به جاي فايل يک پوشه است");
    QTest::newRow("random bytes") << randomBytes() << false << QStringLiteral("متن تنظيمات نيست و خراب است");
    QTest::newRow("text with a NUL") << QByteArray("[Setting]\r\nAlert=0\r\n\0\0\0", 23) << false
                                     << QStringLiteral("متن تنظيمات نيست و خراب است");
    QTest::newRow("Latin-1, not UTF-8") << QByteArray("[Chap]\r\nmtn_str=caf\xe9\r\n") << false
                                        << QStringLiteral("متن تنظيمات نيست و خراب است");
    QTest::newRow("no read permission")
        << QByteArray("[Setting]\r\nAlert=0\r\n") << true << QStringLiteral("اجازه خواندن آن نيست");
  }
  void unreadableSettingsAreReportedAndNeverWrittenOver() {
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    QFETCH(QString, reason);
    test::TempHome home;
    const QString config = home.file(QStringLiteral("Config.ini"));
    if (content.isEmpty())
      home.write(QStringLiteral("Config.ini/inside"), "kept");
    else
      home.write(QStringLiteral("Config.ini"), content);
    if (unreadable) QFile::setPermissions(config, QFileDevice::Permissions());

    StartPreparation start = prepareStart(shipped());
    // Start goes on: the database is made all the same.
    QCOMPARE(templateNames(home.file(QStringLiteral("Date/Cheek.mdb"))),
             QStringList{QStringLiteral("چک نمونه")});
    if (unreadable && ::geteuid() == 0) {
      // Root reads any file: there is nothing to report.
      QCOMPARE(start.messages, QStringList());
      QCOMPARE(start.settings.Alert, 0);
      QCOMPARE(configPath(), config);
      return;
    }
    const QString beside = config + QStringLiteral(".new");
    QCOMPARE(
        start.messages,
        QStringList{QStringLiteral(
                        "فايل «\u200E%1\u200E» خوانده نمي شود: %2. برنامه با تنظيمات پيش فرض باز شد؛ آن فايل "
                        "دست نمي خورد و تنظيمات در «\u200E%3\u200E» ذخيره مي شود.")
                        .arg(config, reason, beside)});
    QCOMPARE(start.settings.Alert, 1);
    QVERIFY(!start.settings.chap.P_mablagh); // the defaults, not the starting file's
    QCOMPARE(configPath(), beside);

    // The exit writes beside it; the bad file stays as it was.
    start.settings.Alert = 2;
    start.settings.save(configPath());
    if (content.isEmpty()) {
      QVERIFY(QFileInfo(config).isDir());
      QCOMPARE(home.read(QStringLiteral("Config.ini/inside")), QByteArray("kept"));
    } else {
      if (unreadable) QFile::setPermissions(config, QFileDevice::ReadOwner);
      QCOMPARE(home.read(QStringLiteral("Config.ini")), content);
    }
    QCOMPARE(modeOf(beside), 0600u);

    // The next start goes on with what was kept beside it.
    if (unreadable) QFile::setPermissions(config, QFileDevice::Permissions());
    start = prepareStart(shipped());
    QCOMPARE(
        start.messages,
        QStringList{QStringLiteral("فايل «\u200E%1\u200E» خوانده نمي شود: %2. برنامه با تنظيماتي که در "
                                   "«\u200E%3\u200E» مانده است "
                                   "باز شد؛ آن فايل دست نمي خورد و تنظيمات در «\u200E%3\u200E» ذخيره مي شود.")
                        .arg(config, reason, beside)});
    QCOMPARE(start.settings.Alert, 2);

    // Once Config.ini is mended, it is the settings file again.
    if (content.isEmpty())
      QVERIFY(QDir(config).removeRecursively());
    else
      QVERIFY(QFile::remove(config));
    home.write(QStringLiteral("Config.ini"), "[Setting]\r\nAlert=0\r\n");
    start = prepareStart(shipped());
    QCOMPARE(start.messages, QStringList());
    QCOMPARE(start.settings.Alert, 0);
    QCOMPARE(configPath(), config);
  }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
