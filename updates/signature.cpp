/*
 * Signs and checks the manifests of downloaded programs with libsodium's Ed25519, and writes and
 * parses the five-line signature file that carries one. describe() builds a manifest,
 * manifestLines() turns it into the signed lines and signatureFile() into a whole file;
 * parseSignatureFile() takes such a file apart again and keeps the exact bytes that were signed.
 * checkBytes() and checkFile() share checkManifest(): the signature is verified first, then the
 * name and versions against Wanted, and only then the size and SHA-256 of the content.
 * checkMessage() turns each outcome into the text shown to the user.
 */
#include "updates/signature.h"

#include "core/error.h"
#include "platform/bounded_file.h"
#include "updates/update_texts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <iterator>
#include <sodium.h>

namespace tarvand::signature {

namespace {

// Called at the top of every libsodium entry point here; sodium_init() returns 1 once it is
// already initialised, which is not negative, so repeated calls pass.
void ensureSodium() {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not start"));
}

} // namespace

KeyPair generateKeyPair() {
  ensureSodium();
  KeyPair pair;
  // The arrays are sized to libsodium's constants before the raw pointers are handed over, because
  // crypto_sign_keypair writes exactly that many bytes into each.
  pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
  pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                      reinterpret_cast<unsigned char *>(pair.secretKey.data()));
  return pair;
}

QByteArray sign(const QByteArray &message, const QByteArray &secretKey) {
  ensureSodium();
  // Checked before signing because crypto_sign_detached takes no length for the secret key and
  // reads it as exactly crypto_sign_SECRETKEYBYTES bytes.
  if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
    throw Error(QStringLiteral("the secret key is not an Ed25519 secret key"));
  QByteArray signature(crypto_sign_BYTES, '\0');
  // The length output is nullptr: the detached form writes crypto_sign_BYTES bytes, which is why
  // the buffer is preallocated to that size.
  crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
                       reinterpret_cast<const unsigned char *>(secretKey.constData()));
  return signature;
}

bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey) {
  ensureSodium();
  // Wrong sizes give a plain false rather than an exception, because libsodium reads both buffers
  // at fixed lengths.
  if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                     reinterpret_cast<const unsigned char *>(message.constData()),
                                     size_t(message.size()),
                                     reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

QByteArray encode(const QByteArray &bytes) {
  return bytes.toBase64();
}

QByteArray decode(const QByteArray &text, int size) {
  // AbortOnBase64DecodingErrors makes any non-base64 character fail the result instead of being
  // skipped; trimmed() first removes the surrounding blanks and the final line break that are
  // allowed.
  const auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  // A decoding failure and a wrong length give the same empty array, so callers test isEmpty()
  // alone; for example 88 base64 characters decode to a 64-byte signature and 44 to a 32-byte
  // public key.
  if (!result || result.decoded.size() != size) return {};
  return result.decoded;
}

QString signaturePath(const QString &path) {
  return path + QStringLiteral(".sig");
}

namespace {

constexpr int kMaxNameLength = 64;
constexpr int kMaxVersionLength = 32;
// Sizes up to 10^18 bytes: far beyond any program, and never past qint64.
constexpr int kMaxSizeDigits = 18;

// Non-empty, at most maxLength characters, each an ASCII letter, digit, '.', '-' or '_'; every
// non-ASCII character is refused too, so the later toLatin1() loses nothing.
bool isManifestWord(const QString &text, int maxLength) {
  if (text.isEmpty() || text.size() > maxLength) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                    u == u'.' || u == u'-' || u == u'_';
    if (!ok) return false;
  }
  return true;
}

bool isDigits(QStringView text) {
  // Empty is not digits, so a version such as "1..2" or "1." has an empty part and is not numeric.
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

bool isLowerHex(const QByteArray &text) {
  // Only lower-case hex is accepted, so one SHA-256 has one spelling; an empty array passes here,
  // which is why the caller checks for 64 characters first.
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// "007" and "7" are one number, of any length.
int compareNumbers(QStringView a, QStringView b) {
  // Leading zeros are stripped but one digit always stays, so "000" becomes "0"; then the longer
  // digit run is the larger number and equal lengths compare digit by digit, with no conversion
  // that could overflow. Example: "010" against "9" becomes "10" and "9", lengths 2 and 1, giving
  // 1.
  while (a.size() > 1 && a.front() == QLatin1Char('0'))
    a = a.mid(1);
  while (b.size() > 1 && b.front() == QLatin1Char('0'))
    b = b.mid(1);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

bool isNumericVersion(const QString &version) {
  // Every dot-separated part must be a non-empty digit run; an empty version splits into one empty
  // part and is therefore not numeric.
  for (const QStringView part : QStringView(version).split(QLatin1Char('.')))
    if (!isDigits(part)) return false;
  return true;
}

} // namespace

bool isManifestName(const QString &name) {
  return isManifestWord(name, kMaxNameLength);
}

bool isManifestVersion(const QString &version) {
  return isManifestWord(version, kMaxVersionLength);
}

Manifest describe(const QString &name, const QString &version, const QByteArray &content) {
  // Size and hash come from the same bytes; the hash stays as 32 raw bytes and is turned to hex
  // only when written.
  return {name, version, content.size(), QCryptographicHash::hash(content, QCryptographicHash::Sha256)};
}

QByteArray manifestLines(const Manifest &manifest) {
  // Latin-1 is enough because signatureFile() admits only ASCII names and versions. Example: name
  // Downloader, version 23 and a 123456-byte file give four lines, the last being sha256= with 64
  // hex digits, each ending in '\n'.
  return "name=" + manifest.name.toLatin1() + "\nversion=" + manifest.version.toLatin1() +
         "\nsize=" + QByteArray::number(manifest.size) + "\nsha256=" + manifest.sha256.toHex() + '\n';
}

QByteArray signatureFile(const Manifest &manifest, const QByteArray &secretKey) {
  if (!isManifestName(manifest.name))
    throw Error(QStringLiteral("the name %1 cannot go into a manifest (letters, digits, '.', '-', '_')")
                    .arg(manifest.name));
  if (!isManifestVersion(manifest.version))
    throw Error(QStringLiteral("the version %1 cannot go into a manifest (letters, digits, '.', '-', '_')")
                    .arg(manifest.version));
  const QByteArray lines = manifestLines(manifest);
  // The signature covers exactly `lines`, the same bytes parseSignatureFile() hands back as
  // signedPart.
  return lines + "signature=" + encode(sign(lines, secretKey)) + '\n';
}

std::optional<SignedManifest> parseSignatureFile(const QByteArray &text) {
  // Carriage returns are refused outright, so no value can end in a hidden '\r'.
  if (text.isEmpty() || text.size() > kMaxSignatureFileBytes || text.contains('\r')) return std::nullopt;
  QByteArray body = text;
  // Only one final '\n' is dropped; a blank line at the end becomes a sixth line and fails the
  // count check.
  if (body.endsWith('\n')) body.chop(1);
  const QList<QByteArray> lines = body.split('\n');
  static const char *const kKeys[] = {"name=", "version=", "size=", "sha256=", "signature="};
  // Five lines, each beginning with its key in the fixed order; a missing, extra or reordered line
  // gives nullopt.
  if (lines.size() != int(std::size(kKeys))) return std::nullopt;
  QList<QByteArray> values;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines[i].startsWith(kKeys[i])) return std::nullopt;
    values << lines[i].mid(qsizetype(qstrlen(kKeys[i])));
  }
  SignedManifest result;
  result.manifest.name = QString::fromLatin1(values[0]);
  result.manifest.version = QString::fromLatin1(values[1]);
  if (!isManifestName(result.manifest.name) || !isManifestVersion(result.manifest.version))
    return std::nullopt;
  const QString size = QString::fromLatin1(values[2]);
  // One way to write each size: no sign, no leading zero.
  if (!isDigits(size) || size.size() > kMaxSizeDigits ||
      (size.size() > 1 && size.front() == QLatin1Char('0')))
    return std::nullopt;
  // At most 18 digits are allowed, so toLongLong() cannot overflow.
  result.manifest.size = size.toLongLong();
  if (values[3].size() != 64 || !isLowerHex(values[3])) return std::nullopt;
  result.manifest.sha256 = QByteArray::fromHex(values[3]);
  // The signature's base64 exactly, without the blanks decode() forgives.
  if (values[4] != values[4].trimmed()) return std::nullopt;
  // decode() also gives empty for a signature that is not exactly 64 bytes, which the next line
  // refuses.
  result.signature = decode(values[4], kSignatureSize);
  if (result.signature.isEmpty()) return std::nullopt;
  // split() removed the '\n' after each of the first four lines, so the +4 adds them back and the
  // signed part runs up to and including the break before "signature=". Example: lines of 15, 10,
  // 11 and 71 bytes give text.left(111).
  result.signedPart = text.left(lines[0].size() + lines[1].size() + lines[2].size() + lines[3].size() + 4);
  return result;
}

int compareVersions(const QString &a, const QString &b) {
  // If either side has a non-numeric part, both compare as plain text, so "1.0-beta" against "1.0"
  // is decided by QString::compare, not by numbers.
  if (!isNumericVersion(a) || !isNumericVersion(b)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  const QList<QStringView> left = QStringView(a).split(QLatin1Char('.'));
  const QList<QStringView> right = QStringView(b).split(QLatin1Char('.'));
  const QStringView zero = u"0";
  // The shorter list is padded with "0", so "22" and "22.0.0" are equal, and "1.10" beats "1.9"
  // because 10 has more digits than 9.
  for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
    const int c = compareNumbers(i < left.size() ? left[i] : zero, i < right.size() ? right[i] : zero);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

namespace {

// The manifest's signature, then what it names against what was asked for.
Check checkManifest(const QByteArray &signatureText, const QByteArray &publicKey, const Wanted &wanted,
                    Manifest &manifest) {
  // A key of the wrong size is NoKey, which checkMessage() words apart from a wrong signature.
  if (publicKey.size() != kPublicKeySize) return Check::NoKey;
  const std::optional<SignedManifest> parsed = parseSignatureFile(signatureText);
  // A file that does not parse and one whose signature fails both give Wrong; the name and
  // versions are looked at only after the signature holds.
  if (!parsed || !verify(parsed->signedPart, parsed->signature, publicKey)) return Check::Wrong;
  // manifest is filled only from here on, which is why callers pass it on for every outcome except
  // NoKey and Wrong.
  manifest = parsed->manifest;
  if (manifest.name != wanted.name) return Check::OtherProgram;
  // An older version is told as such even when another one was asked for:
  // it is the reason that matters to the user.
  if (!wanted.minimumVersion.isEmpty() && compareVersions(manifest.version, wanted.minimumVersion) < 0)
    return Check::OlderVersion;
  // An exact version is compared with compareVersions(), so a manifest version "23" matches a
  // wanted "23.0".
  if (!wanted.version.isEmpty() && compareVersions(manifest.version, wanted.version) != 0)
    return Check::OtherVersion;
  return Check::Good;
}

} // namespace

Check checkBytes(const QByteArray &content, const QByteArray &signatureText, const QByteArray &publicKey,
                 const Wanted &wanted, Manifest *found) {
  Manifest manifest;
  const Check check = checkManifest(signatureText, publicKey, wanted, manifest);
  // found is also set for OtherProgram and the version outcomes, so a caller can show which
  // program or version the manifest named.
  if (check != Check::NoKey && check != Check::Wrong && found) *found = manifest;
  if (check != Check::Good) return check;
  // The size is compared before hashing, so content of the wrong length is refused without
  // computing a hash.
  if (content.size() != manifest.size ||
      QCryptographicHash::hash(content, QCryptographicHash::Sha256) != manifest.sha256)
    return Check::Wrong;
  return Check::Good;
}

Check checkFile(const QString &path, const QByteArray &publicKey, const Wanted &wanted,
                const QString &signatureFile, Manifest *found) {
  // Tested before any file is touched, so a bad key is NoKey even when the signature file is
  // missing as well.
  if (publicKey.size() != kPublicKeySize) return Check::NoKey;
  // Neither file is opened for reading unless it is a regular file: a FIFO
  // would keep the check waiting.
  const platform::BoundedFile sigFile = platform::readBoundedFile(
      signatureFile.isEmpty() ? signaturePath(path) : signatureFile, kMaxSignatureFileBytes);
  if (sigFile.outcome == platform::BoundedRead::Missing) return Check::Missing;
  // TooLarge goes on to become Wrong below, so an oversized signature file reads as a bad
  // signature, not as a read failure.
  if (sigFile.outcome != platform::BoundedRead::Read && sigFile.outcome != platform::BoundedRead::TooLarge)
    return Check::Unreadable;
  Manifest manifest;
  // A file beyond the limit is refused as a signature file.
  const Check check = sigFile.outcome == platform::BoundedRead::TooLarge
                          ? Check::Wrong
                          : checkManifest(sigFile.bytes, publicKey, wanted, manifest);
  if (check != Check::NoKey && check != Check::Wrong && found) *found = manifest;
  if (check != Check::Good) return check;
  // With manifest.size as the bound, TooLarge means the program on disk is longer than the
  // manifest allows, which counts as Wrong.
  const platform::BoundedFile program = platform::checkBoundedFile(path, manifest.size);
  if (program.outcome == platform::BoundedRead::TooLarge) return Check::Wrong;
  if (program.outcome != platform::BoundedRead::Read) return Check::Unreadable;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Check::Unreadable;
  // The size is compared again on the opened file, so a file shorter than the manifest says is
  // Wrong before any hashing.
  if (file.size() != manifest.size) return Check::Wrong;
  // In pieces: a program need not be read into memory to be hashed.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // addData() reads the device to its end and returns false on a read error, which is reported as
  // Unreadable rather than Wrong.
  if (!hash.addData(&file)) return Check::Unreadable;
  return hash.result() == manifest.sha256 ? Check::Good : Check::Wrong;
}

// Unreadable shares the save-failed text, and the return after the switch covers a value outside
// the enumerators.
QString checkMessage(Check check) {
  switch (check) {
  case Check::Good:
    return {};
  case Check::NoKey:
    return texts::kNoPublicKey;
  case Check::Missing:
    return texts::kSignatureMissing;
  case Check::Wrong:
    return texts::kSignatureWrong;
  case Check::OtherProgram:
    return texts::kOtherProgram;
  case Check::OtherVersion:
    return texts::kOtherVersion;
  case Check::OlderVersion:
    return texts::kOlderVersion;
  case Check::Unreadable:
    return texts::kSaveFailed;
  }
  return texts::kSignatureWrong;
}

} // namespace tarvand::signature
