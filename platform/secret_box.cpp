#include "platform/secret_box.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <sodium.h>

namespace tarvand::secrets {

namespace {

const auto kPrefix = QStringLiteral("sb1:");

QByteArray loadOrMakeKey() {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
  const QString path = keyFilePath();
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray key = file.readAll();
    if (key.size() == crypto_secretbox_KEYBYTES) return key;
  }
  QByteArray key(crypto_secretbox_KEYBYTES, '\0');
  crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) throw Error(out.errorString());
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(key);
  if (!out.commit()) throw Error(out.errorString());
  return key;
}

} // namespace

QString keyFilePath() {
  const QString env = qEnvironmentVariable("TARVAND_KEY_FILE");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/secret.key");
}

QString protect(const QString &clear) {
  const QByteArray key = loadOrMakeKey();
  const QByteArray message = clear.toUtf8();
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
  auto *nonce = reinterpret_cast<unsigned char *>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                        reinterpret_cast<const unsigned char *>(key.constData()));
  return kPrefix + QString::fromLatin1(box.toBase64());
}

bool isProtected(const QString &stored) {
  if (!stored.startsWith(kPrefix)) return false;
  const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
  return box.size() >= int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
}

QString unprotect(const QString &stored) {
  if (!isProtected(stored)) return stored;
  const QByteArray key = loadOrMakeKey();
  const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
  const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
  const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
  QByteArray clear(cipherLen - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(clear.data()),
                                 nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                 reinterpret_cast<const unsigned char *>(key.constData())) != 0)
    return stored; // another user's or another machine's value: keep it as it is
  return QString::fromUtf8(clear);
}

} // namespace tarvand::secrets
