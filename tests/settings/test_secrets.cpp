#include "core/password_hash.h"
#include "platform/secret_box.h"
#include "tests/test_support.h"

#include <QFile>
#include <QTest>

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
    QTest::newRow("looks like a hash but is not") << "$a2$short"
                                                  << "$a2$short" << true;
  }
  void clearLegacyPassword() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    const PasswordCheck c = checkPassword(stored, typed);
    QCOMPARE(c.matches, matches);
    QCOMPARE(c.needsRehash, matches);
  }

  void secretRoundTripsAndKeyIsPrivate() {
    test::TempHome home;
    qputenv("TARVAND_KEY_FILE", QFile::encodeName(home.file(QStringLiteral("k/secret.key"))));
    const QString p = secrets::protect(QStringLiteral("s3cret"));
    QVERIFY(secrets::isProtected(p));
    QVERIFY(!p.contains(QStringLiteral("s3cret")));
    QCOMPARE(secrets::unprotect(p), QStringLiteral("s3cret"));
    QCOMPARE(QFile::permissions(secrets::keyFilePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Another user's key cannot open it: the text is kept as it is.
    QFile::remove(secrets::keyFilePath());
    QCOMPARE(secrets::unprotect(p), p);
    QCOMPARE(secrets::unprotect(QStringLiteral("plain")), QStringLiteral("plain"));
    qunsetenv("TARVAND_KEY_FILE");
  }
};

QTEST_GUILESS_MAIN(TestSecrets)
#include "test_secrets.moc"
