#include "platform/secret_box.h"

#include "core/error.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <sodium.h>

#include <cerrno>

namespace tarvand::secrets {

namespace {

const auto kPrefix = QStringLiteral("sb1:");

// The key file cannot serve: the file is left exactly as it is, because a new
// key would make every password protected with the old one unreadable.
Error keyFileError(const QString &path, const QString &reason) {
  return Error(
      QStringLiteral("فايل کليد رمز پيامک %1 قابل استفاده نيست: %2. "
                     "اين فايل دست نخورده ماند؛ آن را درست کنيد يا برداريد و رمز را دوباره وارد کنيد.")
          .arg(paths::quoted(path), reason));
}

// The per-user key. A missing file is made (readable by its owner only) when
// `create` is set, else an empty key is returned; a file that is there but
// cannot be read, or holds anything but a key, throws.
QByteArray loadKey(bool create) {
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
  const QString path = keyFilePath();
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
    if (!create) return {};
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    // A key that did not reach the disk whole is never used: what it
    // protected could not be read again. When another program made the file
    // meanwhile, its key is the one, read below.
    try {
      platform::AtomicFile out(path, platform::FileAccess::OwnerOnly);
      out.write(key);
      out.commitNew();
      return key;
    } catch (const Error &) {
      if (!QFileInfo::exists(path)) throw;
    }
  }
  // Never opened for reading unless it is a regular file: a FIFO put there
  // would keep every protect() waiting.
  platform::BoundedFile file = platform::readBoundedFile(path, platform::ReadKind::Key);
  switch (file.outcome) {
  case platform::BoundedRead::Read:
  case platform::BoundedRead::TooLarge:
    break;
  case platform::BoundedRead::Folder:
    throw keyFileError(path, QStringLiteral("به جاي فايل يک پوشه است"));
  case platform::BoundedRead::NotAFile:
    throw keyFileError(path, QStringLiteral("يک فايل معمولي نيست"));
  case platform::BoundedRead::Missing:
  case platform::BoundedRead::Failed:
    throw keyFileError(path, file.systemError == EACCES ? QStringLiteral("اجازه خواندن آن نيست")
                                                        : QStringLiteral("باز نمي شود (%1)").arg(file.error));
  }
  const QByteArray &key = file.bytes;
  if (key.size() != crypto_secretbox_KEYBYTES) throw keyFileError(path, QStringLiteral("خراب است"));
  return key;
}

} // namespace

QString keyFilePath() {
  const QString env = qEnvironmentVariable("TARVAND_KEY_FILE");
  if (!env.isEmpty()) return env;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/secret.key");
}

QString protect(const QString &clear) {
  const QByteArray key = loadKey(true);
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
  const QByteArray key = loadKey(false);
  if (key.isEmpty()) return stored; // no key here: it was protected elsewhere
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
