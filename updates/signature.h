#pragma once

#include <QByteArray>
#include <QString>

namespace tarvand::signature {

// Detached Ed25519 signatures (libsodium) of downloaded programs. The vendor
// signs each program with a secret key kept off the site; the program checks
// the signature against the public key of Install.ini before anything it
// downloaded is renamed into place or started. Keys and signatures travel as
// base64 text, one line each, so they fit an ini value and a small file.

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

// The signature file of a program: NAME.sig beside it.
QString signaturePath(const QString &path);

// What checking a file against its signature gave.
enum class Check { Good, NoKey, Missing, Wrong, Unreadable };
// Checks the bytes of `path` against NAME.sig beside it (or `signatureFile`)
// with `publicKey` (raw, 32 bytes; anything else is NoKey).
Check checkFile(const QString &path, const QByteArray &publicKey, const QString &signatureFile = QString());
Check checkBytes(const QByteArray &content, const QByteArray &signatureText, const QByteArray &publicKey);
// The Persian message that tells the user why nothing was started ("" for Good).
QString checkMessage(Check check);

} // namespace tarvand::signature
