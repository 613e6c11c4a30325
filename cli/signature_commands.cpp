// Signatures of downloadable programs, for the vendor's release work and for
// tests: a key pair, a detached signature beside a file, and its check.

#include "cli/command_registry.h"
#include "core/error.h"
#include "data/install_settings.h"
#include "platform/atomic_file.h"
#include "updates/signature.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace tarvand::cli {
namespace {

// `--name VALUE` pairs and the plain arguments left, or false on a stray flag.
bool parseOptions(const QStringList &args, const QStringList &names, QHash<QString, QString> &options,
                  QStringList &rest) {
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &a = args[i];
    if (a.startsWith(QStringLiteral("--"))) {
      if (!names.contains(a) || i + 1 >= args.size() || options.contains(a)) return false;
      options[a] = args[++i];
    } else {
      rest << a;
    }
  }
  return true;
}

bool readText(const QString &path, QByteArray &text) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  text = f.read(4096);
  return true;
}

int keygenCommand(const QStringList &args) {
  QHash<QString, QString> o;
  QStringList rest;
  if (!parseOptions(args, {QStringLiteral("--secret"), QStringLiteral("--public")}, o, rest) ||
      !rest.isEmpty() || o.size() != 2)
    return fail(QStringLiteral("usage: keygen --secret FILE --public FILE"));
  const QString secretPath = o[QStringLiteral("--secret")];
  const QFileInfo secretInfo(secretPath);
  if (secretInfo.exists() || secretInfo.isSymLink())
    return fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(quotedInput(secretPath)));
  const signature::KeyPair pair = signature::generateKeyPair();
  // The secret is readable by its owner only from the first byte on, and
  // never goes over a file that is there already. Both files are written out
  // and checked before either takes its name, so a failure leaves neither a
  // secret without its public key nor a public key replaced for nothing.
  platform::AtomicFile secret(secretPath, platform::FileAccess::OwnerOnly);
  secret.write(signature::encode(pair.secretKey) + '\n');
  platform::AtomicFile pub(o[QStringLiteral("--public")]);
  pub.write(signature::encode(pair.publicKey) + '\n');
  secret.prepare();
  pub.prepare();
  secret.commitNew();
  try {
    pub.commit();
  } catch (const Error &) {
    QFile::remove(secretPath);
    throw;
  }
  // The line Install.ini takes as [Update] PublicKey.
  out(QString::fromLatin1(signature::encode(pair.publicKey)));
  return 0;
}

int signCommand(const QStringList &args) {
  QHash<QString, QString> o;
  QStringList rest;
  if (!parseOptions(args, {QStringLiteral("--key")}, o, rest) || rest.size() != 1 ||
      !o.contains(QStringLiteral("--key")))
    return fail(QStringLiteral("usage: sign --key SECRET FILE"));
  QByteArray keyText;
  if (!readText(o[QStringLiteral("--key")], keyText))
    return fail(QStringLiteral("cannot read the secret key %1").arg(quotedInput(o[QStringLiteral("--key")])));
  const QByteArray key = signature::decode(keyText, signature::kSecretKeySize);
  if (key.isEmpty()) return fail(QStringLiteral("not a secret key made by keygen"));
  QFile file(rest[0]);
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("cannot read %1").arg(quotedInput(rest[0])));
  const QByteArray content = file.readAll();
  const QString sig = signature::signaturePath(rest[0]);
  platform::writeFileAtomically(sig, signature::encode(signature::sign(content, key)) + '\n');
  out(sig);
  return 0;
}

int verifyCommand(const QStringList &args) {
  QHash<QString, QString> o;
  QStringList rest;
  if (!parseOptions(args, {QStringLiteral("--key")}, o, rest) || rest.size() != 1)
    return fail(QStringLiteral("usage: verify [--key PUBLIC] FILE"));
  QByteArray keyText;
  if (o.contains(QStringLiteral("--key"))) {
    if (!readText(o[QStringLiteral("--key")], keyText))
      return fail(
          QStringLiteral("cannot read the public key %1").arg(quotedInput(o[QStringLiteral("--key")])));
  } else {
    keyText = InstallSettings::load().updatePublicKey.toLatin1();
  }
  const QByteArray key = signature::decode(keyText, signature::kPublicKeySize);
  switch (signature::checkFile(rest[0], key)) {
  case signature::Check::Good:
    out(QStringLiteral("good signature"));
    return 0;
  case signature::Check::NoKey:
    return fail(QStringLiteral("no public key (--key FILE or Install.ini [Update] PublicKey)"));
  case signature::Check::Missing:
    return fail(QStringLiteral("no signature: %1").arg(quotedInput(signature::signaturePath(rest[0]))));
  case signature::Check::Unreadable:
    return fail(QStringLiteral("cannot read %1").arg(quotedInput(rest[0])));
  case signature::Check::Wrong:
    break;
  }
  return fail(
      QStringLiteral("wrong signature: %1 is not what the key's owner signed").arg(quotedInput(rest[0])));
}

const CommandRegistrar
    keygenReg({"keygen", "keygen --secret FILE --public FILE   new Ed25519 key pair for signing downloads",
               keygenCommand});
const CommandRegistrar
    signReg({"sign", "sign --key SECRET FILE   writes FILE.sig (detached Ed25519 signature)", signCommand});
const CommandRegistrar verifyReg(
    {"verify", "verify [--key PUBLIC] FILE   checks FILE against FILE.sig (key default: Install.ini)",
     verifyCommand});

} // namespace
} // namespace tarvand::cli
