/*
 * Checks password hashing and the secret box that protects passwords with a key file. Hashes must
 * fit a 50-character column, check the typed password and carry a salt. Legacy clear passwords
 * still match, and a match asks for a rehash. Each key test points TARVAND_KEY_FILE at a file
 * under a temporary home before any protect or unprotect call, and unsets it at the end. A damaged
 * or unreadable key raises an Error naming the key file, and the file is left exactly as it was.
 */
#include "core/error.h"
#include "core/password_hash.h"
#include "data/settings.h"
#include "platform/secret_box.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <unistd.h>

using namespace tarvand;

class TestSecrets : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void passwordHashFitsTheColumnAndChecks() {
    const QString persian = QString::fromUtf8("رمز۱۲۳");
    const QString stored = hashPassword(persian);
    QVERIFY(stored.size() <= 50);
    QVERIFY(isPasswordHash(stored));
    QVERIFY(stored != hashPassword(persian)); // salted
    QVERIFY(checkPassword(stored, persian).matches);
    QVERIFY(!checkPassword(stored, persian + QLatin1Char(' ')).matches);
    QVERIFY(!checkPassword(stored, persian).needsRehash);
  }

  void clearLegacyPassword_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "1234"
                          << "1234" << true;
    QTest::newRow("different") << "1234"
                               << "12345" << false;
    QTest::newRow("empty stored never matches") << ""
                                                << "" << false;
    // Text shaped like a hash but not a real one is taken as a clear password, so typing it as
    // stored matches.
    QTest::newRow("looks like a hash but is not") << "$a2$short"
                                                  << "$a2$short" << true;
  }
  void clearLegacyPassword() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    const PasswordCheck c = checkPassword(stored, typed);
    QCOMPARE(c.matches, matches);
    // needsRehash follows matches: a clear password that matches is to be replaced by a hash,
    // while a failed one is not.
    QCOMPARE(c.needsRehash, matches);
  }

  void secretRoundTripsAndKeyIsPrivate() {
    test::TempHome home;
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(home.file(QStringLiteral("k/secret.key"))));
    const QString p = secrets::protect(QStringLiteral("s3cret"));
    QVERIFY(secrets::isProtected(p));
    QVERIFY(!p.contains(QStringLiteral("s3cret")));
    QCOMPARE(secrets::unprotect(p), QStringLiteral("s3cret"));
    // Masking the group and other read bits must leave nothing set, so only the owner can read the
    // key.
    QCOMPARE(QFile::permissions(secrets::keyFilePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Another user's key cannot open it: the text is kept as it is.
    QFile::remove(secrets::keyFilePath());
    QCOMPARE(secrets::unprotect(p), p);
    // Text not in protected form passes through unprotect unchanged.
    QCOMPARE(secrets::unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
    qunsetenv("TARVAND_KEY_FILE");
  }

  // Only what protects or opens a password touches the key: a missing key
  // is not made by reading, and settings read and written without it.
  void keyIsMadeOnlyWhenAPasswordIsProtected() {
    test::TempHome home;
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(home.file(QStringLiteral("k/secret.key"))));
    // "sb1:" followed by base64 of 60 bytes passes isProtected, yet no key here made it.
    // Unprotecting it must return it unchanged without creating a key, as checked below.
    const QString elsewhere = QStringLiteral("sb1:") + QString::fromLatin1(QByteArray(60, 'A').toBase64());
    QVERIFY(secrets::isProtected(elsewhere));
    QCOMPARE(secrets::unprotect(elsewhere), elsewhere);
    home.write(QStringLiteral("Config.ini"), "[sms]\r\npassword=" + elsewhere.toLatin1() + "\r\n");
    Settings settings = Settings::load(configPath());
    // Loading and saving must keep the protected value byte for byte and must still create no key
    // file.
    settings.save(configPath());
    QVERIFY(!QFileInfo::exists(secrets::keyFilePath()));
    QVERIFY(home.read(QStringLiteral("Config.ini")).contains("password=" + elsewhere.toLatin1() + "\r\n"));
    // Setting a password protects it, and that is the first step that creates the key.
    settings.sms.setPassword(QStringLiteral("new"));
    QVERIFY(QFileInfo::exists(secrets::keyFilePath()));
    QCOMPARE(settings.sms.password(), QStringLiteral("new"));
    qunsetenv("TARVAND_KEY_FILE");
  }

  void damagedKeyIsReportedAndKept_data() {
    QTest::addColumn<QByteArray>("content"); // empty: a folder stands there
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("too short") << QByteArray("abc") << false;
    QTest::newRow("too long") << QByteArray(33, 'k') << false;
    QTest::newRow("empty file") << QByteArray("\n") << false;
    QTest::newRow("a folder") << QByteArray() << false;
    QTest::newRow("no read permission") << QByteArray(32, 'k') << true;
  }
  void damagedKeyIsReportedAndKept() {
    QFETCH(QByteArray, content);
    QFETCH(bool, unreadable);
    test::TempHome home;
    const QString key = home.file(QStringLiteral("k/secret.key"));
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(key));
    // Protected with a good key first, as a user's settings would be.
    const QString stored = secrets::protect(QStringLiteral("s3cret"));
    // The good key is swapped for the row's content, so the text protected above now meets a key
    // that cannot serve it.
    QFile::remove(key);
    if (content.isEmpty())
      QVERIFY(QDir().mkpath(key));
    else
      home.write(QStringLiteral("k/secret.key"), content);
    if (unreadable) QFile::setPermissions(key, QFileDevice::Permissions());
    const bool reads = unreadable && ::geteuid() == 0; // root reads it all the same
    // Both protecting and unprotecting must refuse with an Error that names the key path and opens
    // with the key file's text. Only root, which reads the unreadable file anyway, may succeed.
    for (const auto &use : {std::function<void()>([&] { secrets::protect(QStringLiteral("x")); }),
                            std::function<void()>([&] { secrets::unprotect(stored); })}) {
      try {
        use();
        QVERIFY2(reads, "a key file that cannot serve was used");
      } catch (const Error &e) {
        QVERIFY(!reads);
        QVERIFY2(e.message().contains(key), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("فايل کليد رمز پيامک")), qPrintable(e.message()));
      }
    }
    // Read permission is given back so the content can be compared below.
    if (unreadable) QFile::setPermissions(key, QFileDevice::ReadOwner);
    if (content.isEmpty())
      QVERIFY(QFileInfo(key).isDir());
    else
      QCOMPARE(home.read(QStringLiteral("k/secret.key")), content);
    // Nothing was written beside the key, such as a new or temporary file: the folder holds
    // secret.key alone.
    QCOMPARE(QDir(home.file(QStringLiteral("k")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("secret.key")});
    qunsetenv("TARVAND_KEY_FILE");
  }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "test_secrets.moc"
