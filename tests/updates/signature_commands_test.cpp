/*
 * Tests the tarvandctl command-line tool by running it as a separate process. keygen writes a key
 * pair, sign writes NAME.sig beside a file, and verify checks a file against that .sig with a key
 * from --key or from Install.ini. Each test makes its own TempHome, runs the tool through the Run
 * helper, and checks its exit status, standard output and standard error. It also holds sign's
 * output to the hand-written test::signedManifest and to the library's checkFile. Refusals and bad
 * usage exit with status 2 and a message starting "tarvandctl: ".
 */
#include "tests/test_support.h"
#include "tests/updates/signed_manifest.h"
#include "updates/signature.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace tarvand;

namespace {

// Outcome of one run: the exit code (or -1 after an abnormal exit) and both output channels.
struct Run {
  int status;
  QByteArray out, err;
};

// Blocks for up to 60000 ms, and reads stdout and stderr as separate channels only after the wait.
Run tarvandctl(const QStringList &args) {
  QProcess p;
  p.start(test::binary(QStringLiteral("tarvandctl")), args);
  p.waitForFinished(60000);
  // -1 marks a crash, so a crashed run can never pass as status 0 or 2.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

} // namespace

class SignatureCommandsTest final : public QObject {
  Q_OBJECT
private slots:
  // keygen, sign as Downloader version 23, something changed, then verify
  // with the name and version it is asked for.
  void roundTrip_data() {
    QTest::addColumn<QString>("change");    // what happens to the file or its signature after signing
    QTest::addColumn<QStringList>("asked"); // verify's --name and --version
    QTest::addColumn<QString>("refusal");   // the start of verify's reason; "" when good
    // With no options, verify asks for the file's own name and no version.
    const QStringList none;
    QTest::newRow("unchanged") << "" << none << "";
    QTest::newRow("name and version asked")
        << ""
        << QStringList{QStringLiteral("--name"), QStringLiteral("Downloader"), QStringLiteral("--version"),
                       QStringLiteral("23")}
        << "";
    // A file signed 23 passes when 23.0 is asked, because versions compare part by part with
    // missing parts as 0.
    QTest::newRow("same version written longer")
        << "" << QStringList{QStringLiteral("--version"), QStringLiteral("23.0")} << "";
    QTest::newRow("other program asked")
        << "" << QStringList{QStringLiteral("--name"), QStringLiteral("RemoteSupport")} << "other program";
    QTest::newRow("other version asked")
        << "" << QStringList{QStringLiteral("--version"), QStringLiteral("22")} << "other version";
    // After the rename, verify asks for the file name RemoteSupport while the manifest still says
    // Downloader.
    QTest::newRow("served under another name") << "rename" << none << "other program";
    QTest::newRow("first byte flipped") << "flip first" << none << "wrong signature";
    QTest::newRow("last byte flipped") << "flip last" << none << "wrong signature";
    QTest::newRow("byte added") << "append" << none << "wrong signature";
    // Editing the version line breaks the signature over the manifest, so the reason is "wrong
    // signature", not "other version".
    QTest::newRow("version edited in the manifest") << "edit version" << none << "wrong signature";
    QTest::newRow("signature byte flipped") << "flip signature" << none << "wrong signature";
    QTest::newRow("signature missing") << "remove signature" << none << "no signature";
    QTest::newRow("other key's signature") << "other key" << none << "wrong signature";
  }
  void roundTrip() {
    QFETCH(QString, change);
    QFETCH(QStringList, asked);
    QFETCH(QString, refusal);
    const bool good = refusal.isEmpty();
    test::TempHome home;
    const QString secret = home.file(QStringLiteral("vendor.key"));
    const QString pub = home.file(QStringLiteral("vendor.pub"));
    const Run keygen = tarvandctl(
        {QStringLiteral("keygen"), QStringLiteral("--secret"), secret, QStringLiteral("--public"), pub});
    QCOMPARE(keygen.status, 0);
    // The secret is for its owner alone; the printed line is the public key.
    const QFile::Permissions mode = QFile::permissions(secret);
    // The owner's read and write bits must be set, and every group and other bit must be clear.
    QVERIFY(mode.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(int(mode & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther)),
             0);
    // keygen prints the same text it wrote to vendor.pub; both are trimmed of line ends before
    // comparing.
    QCOMPARE(keygen.out.trimmed(), home.read(QStringLiteral("vendor.pub")).trimmed());
    // Decoded with the expected size; the size check on the next line fails the test if the
    // printed line is not a key of that length.
    const QByteArray publicKey = signature::decode(keygen.out, signature::kPublicKeySize);
    QCOMPARE(publicKey.size(), signature::kPublicKeySize);

    const QByteArray content = "program bytes \x00\x01\x02 and more";
    home.write(QStringLiteral("Downloader"), content);
    QString file = home.file(QStringLiteral("Downloader"));
    // sign gets --version but no --name, so the manifest's name comes from the file.
    const Run sign = tarvandctl({QStringLiteral("sign"), QStringLiteral("--key"), secret,
                                 QStringLiteral("--version"), QStringLiteral("23"), file});
    QCOMPARE(sign.status, 0);
    // sign prints the path of the .sig it wrote.
    QCOMPARE(sign.out.trimmed(), (file + QStringLiteral(".sig")).toUtf8());
    // The name comes from the file; the manifest is the vendor's format to the byte.
    const QByteArray secretKey = signature::decode(home.read(QStringLiteral("vendor.key")), 64);
    QCOMPARE(home.read(QStringLiteral("Downloader.sig")),
             test::signedManifest(content, "Downloader", "23", secretKey));
    // What sign wrote verifies in the library as well.
    QCOMPARE(signature::checkFile(file, publicKey, {QStringLiteral("Downloader"), QStringLiteral("23"), {}}),
             signature::Check::Good);

    // Changes are made to copies and then written back, so each row alters one thing after a good
    // signature exists.
    QByteArray bytes = content;
    QByteArray sig = home.read(QStringLiteral("Downloader.sig"));
    if (change == QLatin1String("flip first")) bytes[0] = char(bytes[0] ^ 1);
    // XOR with 0x80 flips the top bit of the last byte.
    if (change == QLatin1String("flip last")) bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x80);
    if (change == QLatin1String("append")) bytes += '\n';
    if (change == QLatin1String("edit version")) sig.replace("version=23\n", "version=24\n");
    if (change == QLatin1String("flip signature")) {
      // 10 is the length of "signature=", so at points to the base64 value. Bit 2 of raw byte 10
      // is flipped and the value re-encoded, so the file stays well formed and only the signature
      // is wrong.
      const qsizetype at = sig.indexOf("signature=") + 10;
      QByteArray raw = signature::decode(sig.mid(at), 64);
      raw[10] = char(raw[10] ^ 4);
      sig = sig.left(at) + signature::encode(raw) + '\n';
    }
    if (change == QLatin1String("other key"))
      sig = test::signedManifest(content, "Downloader", "23", signature::generateKeyPair().secretKey);
    // Both files are written back even when unchanged; for "remove signature" the .sig is written
    // and then deleted.
    home.write(QStringLiteral("Downloader"), bytes);
    home.write(QStringLiteral("Downloader.sig"), sig);
    if (change == QLatin1String("remove signature")) QFile::remove(file + QStringLiteral(".sig"));
    if (change == QLatin1String("rename")) {
      // The vendor's Downloader and its manifest offered as the remote-support tool.
      QVERIFY(QFile::rename(file, home.file(QStringLiteral("RemoteSupport"))));
      QVERIFY(QFile::rename(file + QStringLiteral(".sig"), home.file(QStringLiteral("RemoteSupport.sig"))));
      // verify's file argument follows the rename, so the name asked becomes RemoteSupport.
      file = home.file(QStringLiteral("RemoteSupport"));
    }

    // asked sits between the key and the file, because verify takes its options before the file.
    const Run verify = tarvandctl(QStringList{QStringLiteral("verify"), QStringLiteral("--key"), pub} +
                                  asked + QStringList{file});
    // Only status 0 counts as good, and each refusal must be exactly 2.
    QCOMPARE(verify.status == 0, good);
    if (good) {
      // The success line names what the manifest says.
      QCOMPARE(verify.out.trimmed(), QByteArray("good signature: Downloader version 23"));
    } else {
      QCOMPARE(verify.status, 2);
      // stderr must begin with "tarvandctl: ", then the row's reason, then ": " before any detail.
      QVERIFY2(verify.err.startsWith("tarvandctl: " + refusal.toUtf8() + ": "), verify.err.constData());
    }
    // Without --key the key comes from Install.ini.
    home.write(QStringLiteral("Install.ini"),
               "[Update]\nPublicKey=" + home.read(QStringLiteral("vendor.pub")));
    // Install.ini is written into the same TempHome with vendor.pub's text as [Update] PublicKey,
    // and verify without --key must reach the same verdict.
    QCOMPARE(tarvandctl(QStringList{QStringLiteral("verify")} + asked + QStringList{file}).status == 0, good);
  }

  // --name takes the place of the file's own name.
  void signUnderAnotherName() {
    test::TempHome home;
    const QString secret = home.file(QStringLiteral("vendor.key"));
    const QString pub = home.file(QStringLiteral("vendor.pub"));
    QCOMPARE(tarvandctl({QStringLiteral("keygen"), QStringLiteral("--secret"), secret,
                         QStringLiteral("--public"), pub})
                 .status,
             0);
    home.write(QStringLiteral("Check-ZarvelP.exe"), "installer");
    const QString file = home.file(QStringLiteral("Check-ZarvelP.exe"));
    QCOMPARE(
        tarvandctl({QStringLiteral("sign"), QStringLiteral("--key"), secret, QStringLiteral("--name"),
                    QStringLiteral("Installer"), QStringLiteral("--version"), QStringLiteral("22"), file})
            .status,
        0);
    // The manifest's first two lines carry the --name given, not the file's name.
    QVERIFY(home.read(QStringLiteral("Check-ZarvelP.exe.sig")).startsWith("name=Installer\nversion=22\n"));
    // Asking with the same --name, verify accepts the file.
    QCOMPARE(tarvandctl({QStringLiteral("verify"), QStringLiteral("--key"), pub, QStringLiteral("--name"),
                         QStringLiteral("Installer"), file})
                 .status,
             0);
    // Without --name the file's name, its ".exe" left off, is asked for.
    const Run plain = tarvandctl({QStringLiteral("verify"), QStringLiteral("--key"), pub, file});
    QCOMPARE(plain.status, 2);
    // Either quoting of the asked name in the message is accepted.
    QVERIFY2(plain.err.contains("not \"Check-ZarvelP\"") || plain.err.contains("not Check-ZarvelP"),
             plain.err.constData());
  }

  // keygen must refuse when the secret file already exists, leave its bytes as they were, and
  // write no public file.
  void keygenKeepsExistingFiles() {
    test::TempHome home;
    home.write(QStringLiteral("vendor.key"), "someone's key\n");
    const Run r = tarvandctl({QStringLiteral("keygen"), QStringLiteral("--secret"),
                              home.file(QStringLiteral("vendor.key")), QStringLiteral("--public"),
                              home.file(QStringLiteral("vendor.pub"))});
    // Any non-zero status is enough here, not only 2.
    QVERIFY(r.status != 0);
    QCOMPARE(home.read(QStringLiteral("vendor.key")), QByteArray("someone's key\n"));
    QVERIFY(!QFile::exists(home.file(QStringLiteral("vendor.pub"))));
  }

  // sign with a real key and file, but nothing a manifest may hold: no .sig.
  void signRefuses_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("says");
    // Without --version, sign answers with its usage line.
    QTest::newRow("no version") << QStringList() << QByteArray("usage: sign");
    QTest::newRow("version with a blank")
        << QStringList{QStringLiteral("--version"), QStringLiteral("2 3")} << QByteArray("not a version");
    QTest::newRow("version with an equals sign")
        << QStringList{QStringLiteral("--version"), QStringLiteral("2=3")} << QByteArray("not a version");
    // A line break in the name would add a line to the manifest, so it is refused as "not a
    // program name".
    QTest::newRow("name with a line break")
        << QStringList{QStringLiteral("--name"), QStringLiteral("a\nversion=99"), QStringLiteral("--version"),
                       QStringLiteral("2")}
        << QByteArray("not a program name");
    QTest::newRow("empty name") << QStringList{QStringLiteral("--name"), QString(),
                                               QStringLiteral("--version"), QStringLiteral("2")}
                                << QByteArray("not a program name");
  }
  void signRefuses() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, says);
    test::TempHome home;
    const QString secret = home.file(QStringLiteral("vendor.key"));
    QCOMPARE(tarvandctl({QStringLiteral("keygen"), QStringLiteral("--secret"), secret,
                         QStringLiteral("--public"), home.file(QStringLiteral("vendor.pub"))})
                 .status,
             0);
    home.write(QStringLiteral("Downloader"), "program");
    const Run r = tarvandctl(QStringList{QStringLiteral("sign"), QStringLiteral("--key"), secret} + options +
                             QStringList{home.file(QStringLiteral("Downloader"))});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.startsWith("tarvandctl: " + says), r.err.constData());
    // A refusal leaves no .sig behind.
    QVERIFY(!QFile::exists(home.file(QStringLiteral("Downloader.sig"))));
  }

  // Each argument list must end with status 2 and a message starting "tarvandctl: ".
  void badInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("keygen without files") << QStringList{QStringLiteral("keygen")};
    QTest::newRow("keygen one file") << QStringList{QStringLiteral("keygen"), QStringLiteral("--secret"),
                                                    QStringLiteral("a")};
    QTest::newRow("sign without key") << QStringList{QStringLiteral("sign"), QStringLiteral("file")};
    QTest::newRow("sign with a missing key file")
        << QStringList{QStringLiteral("sign"), QStringLiteral("--key"), QStringLiteral("/nonexistent/key"),
                       QStringLiteral("f")};
    // --minimum is not an option of verify.
    QTest::newRow("verify with a stray option") << QStringList{
        QStringLiteral("verify"), QStringLiteral("--minimum"), QStringLiteral("2"), QStringLiteral("a")};
    QTest::newRow("verify two files")
        << QStringList{QStringLiteral("verify"), QStringLiteral("a"), QStringLiteral("b")};
    // With no --key, verify has only Install.ini to take a key from.
    QTest::newRow("verify without any key") << QStringList{QStringLiteral("verify"), QStringLiteral("a")};
  }
  void badInput() {
    QFETCH(QStringList, args);
    // A fresh folder per row, so nothing an earlier row left can affect this one.
    test::TempHome home;
    const Run r = tarvandctl(args);
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.startsWith("tarvandctl: "));
  }
};

QTEST_GUILESS_MAIN(SignatureCommandsTest)
#include "signature_commands_test.moc"
