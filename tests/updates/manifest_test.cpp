/*
 * Table-driven Qt tests for the signature manifest library. Each *_data slot lists rows, and its
 * paired slot fetches them and builds a signature file with the hand-written test::signedManifest
 * over the shared kProgram bytes and one process-wide key pair. The slot then alters the file, the
 * manifest or the key as the row says. It compares what checkBytes, parseSignatureFile,
 * compareVersions, signatureFile and checkFile return against the row. Rows only alter local
 * copies, except checkFile, which writes into its own TempHome.
 */
#include "core/error.h"
#include "tests/test_support.h"
#include "tests/updates/signed_manifest.h"
#include "updates/signature.h"

#include <QCryptographicHash>
#include <QTest>

using namespace tarvand;
using signature::Check;

namespace {

// Program bytes with NUL and control bytes inside, so a size or hash taken over a C-string view
// would differ. Rows flip byte 3 or byte 0, so the text must stay longer than that.
const QByteArray kProgram = QByteArrayLiteral("program bytes \x00\x01\x02 and the rest of them");

// The pair is generated once per process and copied out, so every row signs with the same vendor
// key. Only the "other key" rows use a fresh pair, and writtenAsTheVendorWrites can compare two
// separately built files byte for byte.
signature::KeyPair vendorKeys() {
  static const signature::KeyPair keys = signature::generateKeyPair();
  return keys;
}

} // namespace

// QtTest runs each private slot in turn, and feeds a slot the rows of its _data twin when it has
// one.
class ManifestTest final : public QObject {
  Q_OBJECT
private slots:
  // What a download asks for against what the vendor's manifest names.
  void checkBytes_data() {
    QTest::addColumn<QByteArray>("signedName");
    QTest::addColumn<QByteArray>("signedVersion");
    QTest::addColumn<QString>("change"); // to the file, its manifest or the key after signing
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<Check>("expected");
    // A null QString serves both as "no change" and as "nothing asked". Per the "any version
    // asked" row, an empty version or minimum leaves that bound unchecked.
    const QString no;
    QTest::newRow("good") << QByteArray("Downloader") << QByteArray("23") << no << "Downloader"
                          << "23"
                          << "22" << Check::Good;
    QTest::newRow("any version asked") << QByteArray("RemoteSupport") << QByteArray("7.0.1") << no
                                       << "RemoteSupport" << no << no << Check::Good;
    // A file signed 23.0 is Good when 23 is asked, so the version match compares as versions
    // (missing parts count as 0), not as strings.
    QTest::newRow("same version written longer")
        << QByteArray("Downloader") << QByteArray("23.0") << no << "Downloader"
        << "23"
        << "22" << Check::Good;
    // Signed 22 with a minimum of 22 is Good, so the minimum bound is inclusive.
    QTest::newRow("the installed version itself") << QByteArray("Check-ZarvelP") << QByteArray("22") << no
                                                  << "Check-ZarvelP" << no << "22" << Check::Good;
    // Compared as text, "1.10" would sort before "1.9"; compared part by part as numbers, 10 > 9,
    // so 1.10 meets the minimum 1.9.
    QTest::newRow("parts compared as numbers") << QByteArray("Check-ZarvelP") << QByteArray("1.10") << no
                                               << "Check-ZarvelP" << no << "1.9" << Check::Good;
    QTest::newRow("another program of the vendor")
        << QByteArray("RemoteSupport") << QByteArray("23") << no << "Downloader"
        << "23"
        << "22" << Check::OtherProgram;
    // Names match case-sensitively: "downloader" signed against "Downloader" asked gives
    // OtherProgram.
    QTest::newRow("name in other letter case")
        << QByteArray("downloader") << QByteArray("23") << no << "Downloader"
        << "23"
        << "22" << Check::OtherProgram;
    // 21 fails both the minimum 22 and the asked 23; the result is OlderVersion, so the minimum
    // outcome wins when both fail.
    QTest::newRow("older than the installed one")
        << QByteArray("Downloader") << QByteArray("21") << no << "Downloader"
        << "23"
        << "22" << Check::OlderVersion;
    // The first three parts are equal (1.1.3) and the fourth decides: 6 < 7.
    QTest::newRow("older by a later part") << QByteArray("Check-ZarvelP") << QByteArray("1.1.3.6") << no
                                           << "Check-ZarvelP" << no << "1.1.3.7" << Check::OlderVersion;
    // 22 meets the minimum of 22 but is not the asked 23.
    QTest::newRow("the installed one, not the announced")
        << QByteArray("Downloader") << QByteArray("22") << no << "Downloader"
        << "23"
        << "22" << Check::OtherVersion;
    // 24 is above both bounds yet is not the asked version, so a newer file is refused as
    // OtherVersion.
    QTest::newRow("newer than announced")
        << QByteArray("Downloader") << QByteArray("24") << no << "Downloader"
        << "23"
        << "22" << Check::OtherVersion;
    QTest::newRow("byte changed") << QByteArray("Downloader") << QByteArray("23") << "flip byte"
                                  << "Downloader"
                                  << "23"
                                  << "22" << Check::Wrong;
    QTest::newRow("byte added") << QByteArray("Downloader") << QByteArray("23") << "append"
                                << "Downloader"
                                << "23"
                                << "22" << Check::Wrong;
    // Signed as 21, then the text rewritten to 23. The manifest would now match the request, but
    // the signature covers the manifest lines, so the result is Wrong rather than a version
    // outcome.
    QTest::newRow("version line edited after signing")
        << QByteArray("Downloader") << QByteArray("21") << "edit version"
        << "Downloader"
        << "23"
        << "22" << Check::Wrong;
    QTest::newRow("name line edited after signing")
        << QByteArray("RemoteSupport") << QByteArray("23") << "edit name"
        << "Downloader"
        << "23"
        << "22" << Check::Wrong;
    QTest::newRow("signed with another key") << QByteArray("Downloader") << QByteArray("23") << "other key"
                                             << "Downloader"
                                             << "23"
                                             << "22" << Check::Wrong;
    // The .sig holds only the encoded signature of the program bytes plus a line break, with no
    // name, version, size or sha256 lines, and this gives Wrong.
    QTest::newRow("signature over the bytes alone")
        << QByteArray("Downloader") << QByteArray("23") << "detached"
        << "Downloader"
        << "23"
        << "22" << Check::Wrong;
    // An empty public key yields NoKey, an outcome kept apart from Wrong.
    QTest::newRow("no key") << QByteArray("Downloader") << QByteArray("23") << "no key"
                            << "Downloader"
                            << "23"
                            << "22" << Check::NoKey;
  }
  void checkBytes() {
    QFETCH(QByteArray, signedName);
    QFETCH(QByteArray, signedVersion);
    QFETCH(QString, change);
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, minimum);
    QFETCH(Check, expected);
    QByteArray content = kProgram;
    // Signed before any change, so each row's change lands after signing.
    QByteArray sig = test::signedManifest(content, signedName, signedVersion, vendorKeys().secretKey);
    QByteArray key = vendorKeys().publicKey;
    // XOR with 0x04 turns byte 3, 'g' (0x67), into 'c' (0x63). The size is unchanged, so only the
    // hash can catch it.
    if (change == QLatin1String("flip byte")) content[3] = char(content[3] ^ 0x04);
    // Appending one NUL makes the size one larger than the manifest's size line.
    if (change == QLatin1String("append")) content += '\0';
    // The replace only finds its text because this row signed version 21.
    if (change == QLatin1String("edit version")) sig.replace("version=21\n", "version=23\n");
    if (change == QLatin1String("edit name")) sig.replace("name=RemoteSupport\n", "name=Downloader\n");
    if (change == QLatin1String("other key"))
      sig = test::signedManifest(content, signedName, signedVersion, signature::generateKeyPair().secretKey);
    // Replaces the whole file with the encoded signature of the content alone and a line break.
    if (change == QLatin1String("detached"))
      sig = signature::encode(signature::sign(content, vendorKeys().secretKey)) + '\n';
    if (change == QLatin1String("no key")) key.clear();
    // Filled in by checkBytes; it is read below only for outcomes where the signature itself held.
    signature::Manifest found;
    // The request braces hold name, version and minimum, in the same order as the columns.
    QCOMPARE(signature::checkBytes(content, sig, key, {name, version, minimum}, &found), expected);
    // What the manifest named is told with every refusal of a good signature.
    if (expected != Check::Wrong && expected != Check::NoKey) {
      QCOMPARE(found.name, QString::fromLatin1(signedName));
      QCOMPARE(found.version, QString::fromLatin1(signedVersion));
    }
  }

  // Only the five lines, each once, in their order, each value well formed.
  // In the rows %S stands for the size, %H for the hash in hexadecimal.
  void strictFormat_data() {
    // from is a piece of the freshly signed file and to is its replacement; an empty from leaves
    // the file as signed.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as written") << QByteArray() << QByteArray() << true;
    // Dropping only the final line break is accepted, so the last line may end at the end of the
    // file.
    QTest::newRow("no final line break") << QByteArray("==\n") << QByteArray("==") << true;
    QTest::newRow("carriage returns") << QByteArray("\n") << QByteArray("\r\n") << false;
    QTest::newRow("blank line at the end") << QByteArray("==\n") << QByteArray("==\n\n") << false;
    QTest::newRow("a line added") << QByteArray("==\n") << QByteArray("==\ncomment=x\n") << false;
    // Replacing the version line with a second name line leaves name twice and no version at all.
    QTest::newRow("a key twice") << QByteArray("version=23\n") << QByteArray("name=Downloader\n") << false;
    // Only the key word changes; the value after it is kept.
    QTest::newRow("an unknown key") << QByteArray("version=") << QByteArray("release=") << false;
    QTest::newRow("lines swapped") << QByteArray("name=Downloader\nversion=23\n")
                                   << QByteArray("version=23\nname=Downloader\n") << false;
    QTest::newRow("blank before a value") << QByteArray("version=") << QByteArray("version= ") << false;
    QTest::newRow("blank in a name") << QByteArray("name=Downloader") << QByteArray("name=Down loader")
                                     << false;
    QTest::newRow("empty version") << QByteArray("version=23") << QByteArray("version=") << false;
    // After expansion, %S is kProgram's size, so these lines differ from the good one only by the
    // added character.
    QTest::newRow("size with a sign") << QByteArray("size=%S") << QByteArray("size=+%S") << false;
    QTest::newRow("size with a leading zero") << QByteArray("size=%S") << QByteArray("size=0%S") << false;
    // %U expands to the hash upper-cased, and %h to its first 62 of 64 hex digits.
    QTest::newRow("hash in capitals") << QByteArray("sha256=%H") << QByteArray("sha256=%U") << false;
    QTest::newRow("hash cut short") << QByteArray("sha256=%H") << QByteArray("sha256=%h") << false;
    QTest::newRow("signature with a blank after it") << QByteArray("==\n") << QByteArray("== \n") << false;
    // Replacing "signature=" with "signature=AAAA" puts four base64 characters in front of the
    // real value, so it no longer decodes to the expected length.
    QTest::newRow("signature of the wrong length")
        << QByteArray("signature=") << QByteArray("signature=AAAA") << false;
  }
  void strictFormat() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, accepted);
    // The hex SHA-256 of the unaltered kProgram, the same text manifestLines writes, so an
    // expanded from is found in the file.
    const QByteArray hash = QCryptographicHash::hash(kProgram, QCryptographicHash::Sha256).toHex();
    // Takes the text by value and returns the expanded copy.
    const auto expand = [&hash](QByteArray text) {
      return text.replace("%S", QByteArray::number(kProgram.size()))
          .replace("%H", hash)
          .replace("%U", hash.toUpper())
          .replace("%h", hash.left(62));
    };
    QByteArray sig = test::signedManifest(kProgram, "Downloader", "23", vendorKeys().secretKey);
    QVERIFY(sig.endsWith("==\n")); // 64 bytes in base64 end so
    // The QVERIFY fails the row early if the expanded from no longer appears; only its first
    // occurrence is replaced.
    if (!from.isEmpty()) {
      from = expand(from);
      QVERIFY(sig.contains(from));
      sig.replace(sig.indexOf(from), from.size(), expand(to));
    }
    // The parser and the full check must agree: every file the parser rejects must make checkBytes
    // report Wrong, not some other outcome.
    QCOMPARE(signature::parseSignatureFile(sig).has_value(), accepted);
    // Only the name is asked, so an unaltered, well-formed file gives Good.
    QCOMPARE(
        signature::checkBytes(kProgram, sig, vendorKeys().publicKey, {QStringLiteral("Downloader"), {}, {}}),
        accepted ? Check::Good : Check::Wrong);
  }

  // expected is the sign of compareVersions(a, b): -1, 0 or 1.
  void compareVersions_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("whole numbers") << "22"
                                   << "21" << 1;
    QTest::newRow("parts as numbers") << "1.10"
                                      << "1.9" << 1;
    // The first parts decide, 1 < 22, whatever follows.
    QTest::newRow("first part decides") << "1.1.3.7"
                                        << "22" << -1;
    QTest::newRow("missing parts are 0") << "22"
                                         << "22.0.0" << 0;
    QTest::newRow("a later part counts") << "22"
                                         << "22.0.1" << -1;
    QTest::newRow("leading zeros") << "022.01"
                                   << "22.1" << 0;
    // Twenty digits exceed the 64-bit range (about 9.2e18), yet 99999999999999999999 must still
    // compare below 100000000000000000000.
    QTest::newRow("longer than any integer") << "99999999999999999999"
                                             << "100000000000000000000" << -1;
    // With a letter present, the whole strings compare as text: at the third character '1' < '9',
    // so "1.10a" < "1.9a".
    QTest::newRow("letters: as text") << "1.10a"
                                      << "1.9a" << -1;
    // As text, "22b" has "22" as a prefix and is longer, so it sorts after.
    QTest::newRow("letters on one side: as text") << "22b"
                                                  << "22" << 1;
    // As text, at index 2 '.' (0x2E) < '2' (0x32), so "1..2" < "1.2".
    QTest::newRow("empty part: as text") << "1..2"
                                         << "1.2" << -1;
    QTest::newRow("equal text") << "2.0-beta"
                                << "2.0-beta" << 0;
  }
  void compareVersions() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(signature::compareVersions(a, b), expected);
    // Swapping the arguments must negate the result, so the 0 rows also test symmetry.
    QCOMPARE(signature::compareVersions(b, a), -expected);
  }

  // The program writes the very bytes the vendor's format says, and reads
  // them back through the file on disk.
  void writtenAsTheVendorWrites() {
    // describe builds the manifest from name, version and content, and signatureFile signs it and
    // formats the file; the result must equal the hand-written test::signedManifest output byte by
    // byte.
    const QByteArray written = signature::signatureFile(
        signature::describe(QStringLiteral("Check-ZarvelP"), QStringLiteral("22"), kProgram),
        vendorKeys().secretKey);
    // Ed25519 signatures are deterministic: the same lines give the same file.
    QCOMPARE(written, test::signedManifest(kProgram, "Check-ZarvelP", "22", vendorKeys().secretKey));
    // A name with a blank makes signatureFile throw Error instead of writing a file that the
    // "blank in a name" row shows the parser rejects.
    QVERIFY_THROWS_EXCEPTION(Error,
                             signature::signatureFile(signature::describe(QStringLiteral("Check ZarvelP"),
                                                                          QStringLiteral("22"), kProgram),
                                                      vendorKeys().secretKey));
  }

  // checkFile reads the program and the NAME.sig beside it from disk.
  void checkFile_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<Check>("expected");
    QTest::newRow("as signed") << "" << Check::Good;
    QTest::newRow("signature file missing") << "remove signature" << Check::Missing;
    // With no key and no .sig the result is NoKey, not Missing, so the key's absence decides
    // first.
    QTest::newRow("no key, signature missing") << "no key" << Check::NoKey;
    QTest::newRow("program changed on disk") << "flip byte" << Check::Wrong;
    // Appending kMaxSignatureFileBytes line breaks pushes the .sig over that limit, and an
    // oversized file counts as Wrong.
    QTest::newRow("signature file too long") << "pad signature" << Check::Wrong;
  }
  void checkFile() {
    QFETCH(QString, change);
    QFETCH(Check, expected);
    // A fresh temporary folder for each row; file() gives paths inside it.
    test::TempHome home;
    QByteArray content = kProgram;
    QByteArray sig = test::signedManifest(content, "RemoteSupport", "5", vendorKeys().secretKey);
    QByteArray key = vendorKeys().publicKey;
    if (change == QLatin1String("flip byte")) content[0] = char(content[0] ^ 0x01);
    if (change == QLatin1String("pad signature")) sig += QByteArray(signature::kMaxSignatureFileBytes, '\n');
    home.write(QStringLiteral("RemoteSupport"), content);
    // The "no key" row writes no .sig either, as its row name says.
    if (change != QLatin1String("remove signature") && change != QLatin1String("no key"))
      home.write(QStringLiteral("RemoteSupport.sig"), sig);
    if (change == QLatin1String("no key")) key.clear();
    // Only the name is asked, so the signed version 5 raises no version outcome.
    QCOMPARE(signature::checkFile(home.file(QStringLiteral("RemoteSupport")), key,
                                  {QStringLiteral("RemoteSupport"), {}, {}}),
             expected);
  }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ManifestTest)
#include "manifest_test.moc"
