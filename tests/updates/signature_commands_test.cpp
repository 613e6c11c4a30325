#include "tests/test_support.h"
#include "updates/signature.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace tarvand;

namespace {

struct Run {
  int status;
  QByteArray out, err;
};

Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

} // namespace

class SignatureCommandsTest final : public QObject {
  Q_OBJECT
private slots:
  void roundTrip_data() {
    QTest::addColumn<QString>("change"); // what happens to the file or its signature after signing
    QTest::addColumn<bool>("good");
    QTest::newRow("unchanged") << "" << true;
    QTest::newRow("first byte flipped") << "flip first" << false;
    QTest::newRow("last byte flipped") << "flip last" << false;
    QTest::newRow("byte added") << "append" << false;
    QTest::newRow("signature byte flipped") << "flip signature" << false;
    QTest::newRow("signature missing") << "remove signature" << false;
    QTest::newRow("other key's signature") << "other key" << false;
  }
  void roundTrip() {
    QFETCH(QString, change);
    QFETCH(bool, good);
    test::TempHome home;
    const QString secret = home.file(QStringLiteral("vendor.key"));
    const QString pub = home.file(QStringLiteral("vendor.pub"));
    const Run keygen = tarvandctl(
        {QStringLiteral("keygen"), QStringLiteral("--secret"), secret, QStringLiteral("--public"), pub});
    QCOMPARE(keygen.status, 0);
    // The secret is for its owner alone; the printed line is the public key.
    const QFile::Permissions mode = QFile::permissions(secret);
    QVERIFY(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(int(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther)),
             0);
    QCOMPARE(keygen.out.trimmed(), home.read(QStringLiteral("vendor.pub")).trimmed());
    QCOMPARE(signature::decode(keygen.out, signature::kPublicKeySize).size(), signature::kPublicKeySize);

    const QByteArray content = "program bytes \x00\x01\x02 and more";
    home.write(QStringLiteral("Downloader"), content);
    const QString file = home.file(QStringLiteral("Downloader"));
    const Run sign = tarvandctl({QStringLiteral("sign"), QStringLiteral("--key"), secret, file});
    QCOMPARE(sign.status, 0);
    QVERIFY(QFile::exists(file + QStringLiteral(".sig")));
    // What sign wrote verifies in the library as well.
    QCOMPARE(signature::checkFile(file, signature::decode(home.read(QStringLiteral("vendor.pub")), 32)),
             signature::Check::Good);

    QByteArray bytes = content;
    QByteArray sig = home.read(QStringLiteral("Downloader.sig"));
    if (change == QLatin1String("flip first")) bytes[0] = char(bytes[0] ^ 1);
    if (change == QLatin1String("flip last")) bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x80);
    if (change == QLatin1String("append")) bytes += '\n';
    if (change == QLatin1String("flip signature")) {
      QByteArray raw = signature::decode(sig, 64);
      raw[10] = char(raw[10] ^ 4);
      sig = signature::encode(raw);
    }
    if (change == QLatin1String("other key")) {
      const signature::KeyPair other = signature::generateKeyPair();
      sig = signature::encode(signature::sign(content, other.secretKey));
    }
    home.write(QStringLiteral("Downloader"), bytes);
    home.write(QStringLiteral("Downloader.sig"), sig);
    if (change == QLatin1String("remove signature")) QFile::remove(file + QStringLiteral(".sig"));

    const Run verify = tarvandctl({QStringLiteral("verify"), QStringLiteral("--key"), pub, file});
    QCOMPARE(verify.status == 0, good);
    if (!good) QVERIFY(!verify.err.isEmpty());
    // Without --key the key comes from Install.ini.
    home.write(QStringLiteral("Install.ini"),
               "[Update]\nPublicKey=" + home.read(QStringLiteral("vendor.pub")));
    QCOMPARE(tarvandctl({QStringLiteral("verify"), file}).status == 0, good);
  }

  void keygenKeepsExistingFiles() {
    test::TempHome home;
    home.write(QStringLiteral("vendor.key"), "someone's key\n");
    const Run r = tarvandctl({QStringLiteral("keygen"), QStringLiteral("--secret"),
                              home.file(QStringLiteral("vendor.key")), QStringLiteral("--public"),
                              home.file(QStringLiteral("vendor.pub"))});
    QVERIFY(r.status != 0);
    QCOMPARE(home.read(QStringLiteral("vendor.key")), QByteArray("someone's key\n"));
    QVERIFY(!QFile::exists(home.file(QStringLiteral("vendor.pub"))));
  }

  void badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("keygen without files") << QStringList{QStringLiteral("keygen")};
    QTest::newRow("keygen one file") << QStringList{QStringLiteral("keygen"), QStringLiteral("--secret"),
                                                    QStringLiteral("a")};
    QTest::newRow("sign without key") << QStringList{QStringLiteral("sign"), QStringLiteral("file")};
    QTest::newRow("sign with a missing key file")
        << QStringList{QStringLiteral("sign"), QStringLiteral("--key"), QStringLiteral("/nonexistent/key"),
                       QStringLiteral("f")};
    QTest::newRow("verify two files")
        << QStringList{QStringLiteral("verify"), QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("verify without any key") << QStringList{QStringLiteral("verify"), QStringLiteral("a")};
  }
  void badInput() {
    QFETCH(QStringList, args);
    test::TempHome home;
    const Run r = tarvandctl(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.startsWith("tarvandctl: "));
  }
};

QTEST_GUILESS_MAIN(SignatureCommandsTest)
#include "signature_commands_test.moc"
