/*
 * Hashes login passwords with Argon2id and checks a typed password against the stored value,
 * hashed or in clear. hashPassword draws a random salt, derive runs crypto_pwhash with libsodium's
 * interactive limits, and both are joined as unpadded base64 after the "$a2$" prefix.
 * checkPassword tells the forms apart with isPasswordHash.
 */
#include "core/password_hash.h"

#include "core/error.h"

#include <QByteArray>
#include <QRegularExpression>
#include <sodium.h>

namespace tarvand {

namespace {

// 16 bytes encode to 22 unpadded base64 characters, as do the 16 bytes of crypto_pwhash_SALTBYTES:
// 4 + 22 + 1 + 22 = 49 fits the 50-character column.
constexpr int kHashBytes = 16;
const auto kPrefix = QStringLiteral("$a2$");
constexpr auto kEncoding = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

void ensureSodium() {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
}

QByteArray derive(const QString &password, const QByteArray &salt) {
  ensureSodium();
  const QByteArray pw = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  if (crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), out.size(), pw.constData(), pw.size(),
                    reinterpret_cast<const unsigned char *>(salt.constData()),
                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw Error(QStringLiteral("Out of memory while hashing the password"));
  return out;
}

} // namespace

QString hashPassword(const QString &password) {
  ensureSodium();
  QByteArray salt(crypto_pwhash_SALTBYTES, '\0');
  randombytes_buf(salt.data(), salt.size());
  return kPrefix + QString::fromLatin1(salt.toBase64(kEncoding)) + QLatin1Char('$') +
         QString::fromLatin1(derive(password, salt).toBase64(kEncoding));
}

bool isPasswordHash(const QString &stored) {
  static const QRegularExpression form(QStringLiteral("^\\$a2\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{22}$"));
  return form.match(stored).hasMatch();
}

PasswordCheck checkPassword(const QString &stored, const QString &typed) {
  PasswordCheck result;
  if (!isPasswordHash(stored)) {
    // An empty stored value never matches, not even an empty typed password.
    result.matches = !stored.isEmpty() && stored == typed;
    result.needsRehash = result.matches;
    return result;
  }
  // The pattern above guarantees exactly two parts here.
  const QStringList parts = stored.mid(kPrefix.size()).split(QLatin1Char('$'));
  const QByteArray salt = QByteArray::fromBase64(parts.at(0).toLatin1(), kEncoding);
  const QByteArray expected = QByteArray::fromBase64(parts.at(1).toLatin1(), kEncoding);
  const QByteArray actual = derive(typed, salt);
  // The size check comes first because sodium_memcmp compares a fixed length without stopping
  // early.
  result.matches = expected.size() == actual.size() &&
                   sodium_memcmp(expected.constData(), actual.constData(), actual.size()) == 0;
  return result;
}

} // namespace tarvand
