#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvand::signature {

// Ed25519 signatures (libsodium) of downloaded programs. The vendor signs a
// small manifest of each program (its name, version, size and SHA-256) with a
// secret key kept off the site; the program checks the manifest against the
// public key of Install.ini, and the file against the manifest, before
// anything it downloaded is renamed into place or started. A signature over
// the bytes alone would let any file the vendor ever signed (an old
// Downloader, the remote-support tool) stand in for the one asked for. Keys
// and signatures travel as base64 text, one line each, so they fit an ini
// value and a small file.

struct KeyPair {
  QByteArray publicKey; // 32 bytes
  QByteArray secretKey; // 64 bytes
};

KeyPair generateKeyPair();

// The 64-byte signature of `message`. Throws Error for a key of the wrong size.
QByteArray sign(const QByteArray &message, const QByteArray &secretKey);
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey);

// Base64 text of a key or signature, and back. decode() gives an empty array
// unless the text is base64 of exactly `size` bytes (surrounding blanks and a
// final line break allowed).
QByteArray encode(const QByteArray &bytes);
QByteArray decode(const QByteArray &text, int size);
inline constexpr int kPublicKeySize = 32;
inline constexpr int kSecretKeySize = 64;
inline constexpr int kSignatureSize = 64;

// The signature file of a program: NAME.sig beside it, on the site and on disk.
QString signaturePath(const QString &path);

// What the vendor vouches for. The signature file holds these lines, in this
// order, and then "signature=" with the base64 signature of exactly the bytes
// of the lines before it:
//   name=Downloader
//   version=23
//   size=123456
//   sha256=<64 lower-case hexadecimal digits>
//   signature=<base64>
struct Manifest {
  QString name;      // the program without its platform suffix: "Downloader"
  QString version;   // as the vendor announces it
  qint64 size = 0;   // bytes of the file
  QByteArray sha256; // 32 raw bytes
};

// A signature file is a few short lines; anything longer is not one.
inline constexpr int kMaxSignatureFileBytes = 1024;

// Names and versions are short runs of ASCII letters, digits, '.', '-' and
// '_', so that a manifest line never carries a blank, a break or an '='.
bool isManifestName(const QString &name);
bool isManifestVersion(const QString &version);

// The manifest of `content` under `name` and `version`.
Manifest describe(const QString &name, const QString &version, const QByteArray &content);
// The lines that are signed (each ends in '\n').
QByteArray manifestLines(const Manifest &manifest);
// The whole signature file: the lines, then the signature line. Throws Error
// for a key of the wrong size or a name or version that cannot be written.
QByteArray signatureFile(const Manifest &manifest, const QByteArray &secretKey);

// A signature file taken apart without checking the signature: nullopt unless
// it has exactly the five lines above (the last with or without its line
// break, no carriage returns), each value well formed, at most
// kMaxSignatureFileBytes.
struct SignedManifest {
  Manifest manifest;
  QByteArray signedPart; // the lines before "signature="
  QByteArray signature;  // 64 raw bytes
};
std::optional<SignedManifest> parseSignatureFile(const QByteArray &text);

// Versions compared by their dot-separated parts as numbers ("1.10" after
// "1.9", "22" equal to "22.0"); when either is not made of digits and dots
// alone, the two compare as text, character by character. <0, 0, >0.
int compareVersions(const QString &a, const QString &b);

// The program a download or a start asks for.
struct Wanted {
  QString name;           // exactly this program
  QString version;        // this version (compareVersions); empty: any
  QString minimumVersion; // none lower than this; empty: no bound
};

// What checking a file against its signature gave.
enum class Check { Good, NoKey, Missing, Wrong, OtherProgram, OtherVersion, OlderVersion, Unreadable };
// Checks `content` against the signature file's text with `publicKey` (raw,
// 32 bytes; anything else is NoKey): the manifest's signature, then its name
// and version against `wanted`, then the size and hash of `content`.
// `found` receives the manifest once its signature is good.
Check checkBytes(const QByteArray &content, const QByteArray &signatureText, const QByteArray &publicKey,
                 const Wanted &wanted, Manifest *found = nullptr);
// The same for the file `path` and NAME.sig beside it (or `signatureFile`).
Check checkFile(const QString &path, const QByteArray &publicKey, const Wanted &wanted,
                const QString &signatureFile = QString(), Manifest *found = nullptr);
// The Persian message that tells the user why nothing was started ("" for Good).
QString checkMessage(Check check);

} // namespace tarvand::signature
