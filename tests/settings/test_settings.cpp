#include "core/error.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "platform/secret_box.h"
#include "tests/test_support.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

using namespace tarvand;

class TestSettings : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void freshFileHasDefaults() {
    test::TempHome home;
    const Settings s = Settings::load(home.file(QStringLiteral("Config.ini")));
    QCOMPARE(s.Alert, 1);
    QCOMPARE(s.AlertIn, 2);
    QCOMPARE(s.Style, -1);
    QCOMPARE(s.Update, 0);
    QCOMPARE(s.shsanad, 0);
    QCOMPARE(s.chap.sh_chequ, QStringLiteral("0"));
    QCOMPARE(s.chap.After_Darvajh, -1);
    QCOMPARE(s.chap.chmablagh, 0);
    QVERIFY(s.sms.mcheck && s.sms.dcheck && s.sms.darcheck && s.sms.babatcheck && !s.sms.daycheck);
    QCOMPARE(s.sms.day + s.sms.hh + s.sms.mm, QStringLiteral("21130"));
  }

  void writesEveryKeyInOrder() {
    test::TempHome home;
    Settings s;
    s.BackFile = QStringLiteral("/tmp/x.mdb");
    s.shsanad = 9000000000LL;
    s.chap.mtn_str = QString::fromUtf8("متن دلخواه");
    s.Update = 1;
    s.save(configPath());
    const QStringList lines = QString::fromUtf8(home.read(QStringLiteral("Config.ini")))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList expected = {"[Backup]",
                                  "BackFile=/tmp/x.mdb",
                                  "[Setting-sanad]",
                                  "shsanad=9000000000",
                                  "[Setting]",
                                  "Style=-1",
                                  "Alert=1",
                                  "Alert-In=2",
                                  "[Chap]",
                                  "After_Darvajh=-1",
                                  "mtn_Ch=0",
                                  "behavale=0",
                                  "DateChar=0",
                                  "sh_chequ=0",
                                  "mtn_str=متن دلخواه",
                                  "P-mablagh=0",
                                  "P-Date=0",
                                  "P-posht=0",
                                  "Prph=0",
                                  "Negativ=0",
                                  "Negativ_per=0",
                                  "Moadel=0",
                                  "Moadel_R=0",
                                  "TLChap=0",
                                  "Ryl=0",
                                  "Chvaj=0",
                                  "End=-1",
                                  "chmablagh=0",
                                  "Position=-1",
                                  "Position-UD=0",
                                  "Position-LF=0",
                                  "Before=-1",
                                  "EndDash=-1",
                                  "[sms]",
                                  "mcheck=1",
                                  "dcheck=1",
                                  "darcheck=1",
                                  "babatcheck=1",
                                  "daycheck=0",
                                  "day=2",
                                  "hh=11",
                                  "mm=30",
                                  "tell=",
                                  "email=",
                                  "password=",
                                  "ok_sendNumber=0",
                                  "[Update]",
                                  "Update=1"};
    QCOMPARE(lines, expected);
    // Read back, the same values come out.
    const Settings back = Settings::load(configPath());
    QCOMPARE(back.shsanad, s.shsanad);
    QCOMPARE(back.chap.mtn_str, s.chap.mtn_str);
    QCOMPARE(back.BackFile, s.BackFile);
  }

  void readsWithoutLetterCaseAndFallsBackOnBadIntegers() {
    test::TempHome home;
    home.write(QStringLiteral("Config.ini"), "[CHAP]\nryl=1\nposition=abc\nEnd=3\n[SMS]\nEmail=a@b.ir\n"
                                             "[setting]\nalert=x\nAlert-In=0\n[Other]\nKeep=me\n");
    Settings s = Settings::load(configPath());
    QVERIFY(s.chap.Ryl);
    QCOMPARE(s.chap.Position, -1);
    QCOMPARE(s.chap.End, 3);
    QCOMPARE(s.sms.email, QStringLiteral("a@b.ir"));
    QCOMPARE(s.Alert, 1);
    QCOMPARE(s.AlertIn, 0);
    s.save(configPath());
    const IniFile ini = IniFile::load(configPath());
    // The hand-written spelling is the same key, updated in place, and
    // sections we do not know survive.
    QCOMPARE(ini.readString(QStringLiteral("sms"), QStringLiteral("email"), {}), QStringLiteral("a@b.ir"));
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Keep"), {}), QStringLiteral("me"));
    QVERIFY(home.read(QStringLiteral("Config.ini")).contains("Email=a@b.ir"));
    QVERIFY(!home.read(QStringLiteral("Config.ini")).contains("email="));
  }

  // A settings file is read in pieces up to 4 MiB: the last key of the
  // largest file still arrives, one byte more is refused.
  void sizeLimit_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one piece") << qsizetype(100) << true;
    QTest::newRow("the limit") << qsizetype(4 * 1024 * 1024) << true;
    QTest::newRow("one byte more") << qsizetype(4 * 1024 * 1024 + 1) << false;
  }
  void sizeLimit() {
    QFETCH(qsizetype, size);
    QFETCH(bool, accepted);
    test::TempHome home;
    const QByteArray head("[Other]\n");
    const QByteArray tail("\n[Setting]\nAlert=7\n");
    QByteArray text = head + QByteArray(size - head.size() - tail.size(), ';') + tail;
    QCOMPARE(text.size(), size);
    home.write(QStringLiteral("Config.ini"), text);
    try {
      const Settings s = Settings::load(configPath());
      QVERIFY(accepted);
      QCOMPARE(s.Alert, 7);
    } catch (const Error &e) {
      QVERIFY2(!accepted, qPrintable(e.message()));
      QVERIFY(e.message().contains(QStringLiteral("بيش از اندازه بزرگ است")));
    }
  }

  // Saving a file the program has saved once changes nothing, whatever it
  // held before.
  void secondSaveChangesNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("a key of blanks only") << QByteArray("[Setting]\r\n \r=999\r\nAlert=0\r\n");
    QTest::newRow("carriage returns inside a value") << QByteArray("[Chap]\r\nmtn_str=a\rb\r\r\r\n");
    QTest::newRow("byte order mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Setting]\r\nAlert=0\r\n");
  }
  void secondSaveChangesNothing() {
    QFETCH(QByteArray, content);
    test::TempHome home;
    home.write(QStringLiteral("Config.ini"), content);
    Settings::load(configPath()).save(configPath());
    const QByteArray once = home.read(QStringLiteral("Config.ini"));
    Settings::load(configPath()).save(configPath());
    QCOMPARE(home.read(QStringLiteral("Config.ini")), once);
  }

  void chapOptionsSetByKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("bool") << "P-mablagh"
                          << "1" << true;
    QTest::newRow("int") << "Position"
                         << "4" << true;
    QTest::newRow("text") << "mtn_str"
                          << "x" << true;
    QTest::newRow("bad int") << "Position"
                             << "left" << false;
    QTest::newRow("unknown") << "Nope"
                             << "1" << false;
  }
  void chapOptionsSetByKey() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    ChapOptions o;
    QCOMPARE(o.set(key, value), accepted);
    if (accepted) {
      QCOMPARE(o.value(key), value);
      IniFile ini;
      o.write(ini);
      QCOMPARE(ini.readString(QStringLiteral("Chap"), key, {}), value);
    }
  }

  void smsPasswordIsStoredProtected() {
    test::TempHome home;
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(home.file(QStringLiteral("key"))));
    // An older file kept the password in clear: it is used as it is...
    home.write(QStringLiteral("Config.ini"), "[sms]\npassword=clear-secret\n");
    Settings s = Settings::load(configPath());
    QCOMPARE(s.sms.password(), QStringLiteral("clear-secret"));
    // ...and the next write protects it.
    s.save(configPath());
    const QByteArray file = home.read(QStringLiteral("Config.ini"));
    QVERIFY(!file.contains("clear-secret"));
    QCOMPARE(Settings::load(configPath()).sms.password(), QStringLiteral("clear-secret"));
    qunsetenv("TARVAND_KEY_FILE");
  }

  void databaseSectionOnlyWhenChosen() {
    test::TempHome home;
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(home.file(QStringLiteral("key"))));
    // Without the section nothing changes: none is written back either.
    home.write(QStringLiteral("Config.ini"), "[Setting]\nAlert=2\n");
    Settings s = Settings::load(configPath());
    QVERIFY(!s.database.usesServer());
    s.save(configPath());
    QVERIFY(!home.read(QStringLiteral("Config.ini")).contains("[Database]"));

    s.database.Engine = QStringLiteral("postgresql");
    s.database.Host = QStringLiteral("db.office");
    s.database.Port = 5433;
    s.database.Database = QStringLiteral("cheques");
    s.database.User = QStringLiteral("clerk one");
    s.database.setPassword(QStringLiteral("p@ss:w/rd%"));
    s.save(configPath());
    const QByteArray file = home.read(QStringLiteral("Config.ini"));
    for (const char *line : {"[Database]", "Engine=postgresql", "Host=db.office", "Port=5433",
                             "Database=cheques", "User=clerk one", "Password="})
      QVERIFY2(file.contains(line), line);
    QVERIFY(!file.contains("p@ss:w/rd%"));
    const Settings back = Settings::load(configPath());
    QVERIFY(back.database.usesServer());
    QCOMPARE(back.database.password(), QStringLiteral("p@ss:w/rd%"));
    // The address carries the password so that every character survives.
    QCOMPARE(back.database.address(),
             QStringLiteral("postgresql://clerk%20one:p%40ss%3Aw%2Frd%25@db.office:5433/cheques"));
    qunsetenv("TARVAND_KEY_FILE");
  }

  void failedSaveThrowsAndKeepsTheOldFile() {
    test::TempHome home;
    Settings s;
    // A folder where the file should be cannot be replaced, even by root.
    home.write(QStringLiteral("Config.ini/old"), "x");
    QVERIFY_THROWS_EXCEPTION(Error, s.save(configPath()));
    QCOMPARE(home.read(QStringLiteral("Config.ini/old")), QByteArray("x"));
    if (::geteuid() == 0) return; // root writes into read-only folders; the rest needs a plain user
    home.write(QStringLiteral("ro/Config.ini"), "[Setting]\nAlert=2\n");
    QFile::setPermissions(home.file(QStringLiteral("ro")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVERIFY_THROWS_EXCEPTION(Error, s.save(home.file(QStringLiteral("ro/Config.ini"))));
    QFile::setPermissions(home.file(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(home.read(QStringLiteral("ro/Config.ini")), QByteArray("[Setting]\nAlert=2\n"));
  }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
