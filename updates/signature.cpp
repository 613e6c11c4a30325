#include "updates/signature.h"

#include "core/error.h"
#include "updates/update_texts.h"

#include <QFile>
#include <sodium.h>

namespace tarvand::signature {

namespace {

void ensureSodium() {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not start"));
}

} // namespace

KeyPair generateKeyPair() {
  ensureSodium();
  KeyPair pair;
  pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
  pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
  crypto_sign_keypair(reinterpret_cast<unsigned char *>(pair.publicKey.data()),
                      reinterpret_cast<unsigned char *>(pair.secretKey.data()));
  return pair;
}

QByteArray sign(const QByteArray &message, const QByteArray &secretKey) {
  ensureSodium();
  if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
    throw Error(QStringLiteral("the secret key is not an Ed25519 secret key"));
  QByteArray signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()),
                       reinterpret_cast<const unsigned char *>(secretKey.constData()));
  return signature;
}

bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey) {
  ensureSodium();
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
  const auto result = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result || result.decoded.size() != size) return {};
  return result.decoded;
}

QString signaturePath(const QString &path) {
  return path + QStringLiteral(".sig");
}

Check checkBytes(const QByteArray &content, const QByteArray &signatureText, const QByteArray &publicKey) {
  if (publicKey.size() != kPublicKeySize) return Check::NoKey;
  const QByteArray sig = decode(signatureText, kSignatureSize);
  if (sig.isEmpty()) return Check::Wrong;
  return verify(content, sig, publicKey) ? Check::Good : Check::Wrong;
}

Check checkFile(const QString &path, const QByteArray &publicKey, const QString &signatureFile) {
  if (publicKey.size() != kPublicKeySize) return Check::NoKey;
  QFile sigFile(signatureFile.isEmpty() ? signaturePath(path) : signatureFile);
  if (!sigFile.exists()) return Check::Missing;
  // A signature is one short line; anything much longer is not one.
  if (!sigFile.open(QIODevice::ReadOnly)) return Check::Unreadable;
  const QByteArray sigText = sigFile.read(1024);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Check::Unreadable;
  return checkBytes(file.readAll(), sigText, publicKey);
}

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
  case Check::Unreadable:
    return texts::kSaveFailed;
  }
  return texts::kSignatureWrong;
}

} // namespace tarvand::signature
