// Signatures of downloadable programs, for the vendor's release work and for
// tests: a key pair, a signed manifest (name, version, size, SHA-256) beside
// a file, and its check.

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

// The program a file holds, as its manifest names it: the file's name
// without the platform suffix (paths::programFileName adds ".exe" on Windows).
QString defaultProgramName(const QString &file) {
  QString name = QFileInfo(file).fileName();
  if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
  return name;
}

int signCommand(const QStringList &args) {
  QHash<QString, QString> o;
  QStringList rest;
  const QString usage = QStringLiteral("usage: sign --key SECRET [--name NAME] --version VERSION FILE");
  if (!parseOptions(args, {QStringLiteral("--key"), QStringLiteral("--name"), QStringLiteral("--version")}, o,
                    rest) ||
      rest.size() != 1 || !o.contains(QStringLiteral("--key")) || !o.contains(QStringLiteral("--version")))
    return fail(usage);
  const QString name = o.value(QStringLiteral("--name"), defaultProgramName(rest[0]));
  const QString version = o[QStringLiteral("--version")];
  if (!signature::isManifestName(name))
    return fail(
        QStringLiteral("not a program name (letters, digits, '.', '-', '_'): %1").arg(quotedInput(name)));
  if (!signature::isManifestVersion(version))
    return fail(
        QStringLiteral("not a version (letters, digits, '.', '-', '_'): %1").arg(quotedInput(version)));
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
  platform::writeFileAtomically(sig,
                                signature::signatureFile(signature::describe(name, version, content), key));
  out(sig);
  return 0;
}

int verifyCommand(const QStringList &args) {
  QHash<QString, QString> o;
  QStringList rest;
  if (!parseOptions(args, {QStringLiteral("--key"), QStringLiteral("--name"), QStringLiteral("--version")}, o,
                    rest) ||
      rest.size() != 1)
    return fail(QStringLiteral("usage: verify [--key PUBLIC] [--name NAME] [--version VERSION] FILE"));
  QByteArray keyText;
  if (o.contains(QStringLiteral("--key"))) {
    if (!readText(o[QStringLiteral("--key")], keyText))
      return fail(
          QStringLiteral("cannot read the public key %1").arg(quotedInput(o[QStringLiteral("--key")])));
  } else {
    keyText = InstallSettings::load().updatePublicKey.toLatin1();
  }
  const QByteArray key = signature::decode(keyText, signature::kPublicKeySize);
  const signature::Wanted wanted{o.value(QStringLiteral("--name"), defaultProgramName(rest[0])),
                                 o.value(QStringLiteral("--version")),
                                 {}};
  const QString sig = signature::signaturePath(rest[0]);
  signature::Manifest found;
  switch (signature::checkFile(rest[0], key, wanted, {}, &found)) {
  case signature::Check::Good:
    out(QStringLiteral("good signature: %1 version %2").arg(found.name, found.version));
    return 0;
  case signature::Check::NoKey:
    return fail(QStringLiteral("no public key (--key FILE or Install.ini [Update] PublicKey)"));
  case signature::Check::Missing:
    return fail(QStringLiteral("no signature: %1").arg(quotedInput(sig)));
  case signature::Check::Unreadable:
    return fail(QStringLiteral("cannot read %1").arg(quotedInput(rest[0])));
  case signature::Check::OtherProgram:
    return fail(QStringLiteral("other program: %1 is signed as %2, not %3")
                    .arg(quotedInput(sig), quotedInput(found.name), quotedInput(wanted.name)));
  case signature::Check::OtherVersion:
    return fail(QStringLiteral("other version: %1 is signed as version %2, not %3")
                    .arg(quotedInput(sig), quotedInput(found.version), quotedInput(wanted.version)));
  case signature::Check::OlderVersion:
    return fail(QStringLiteral("older version: %1 is signed as version %2")
                    .arg(quotedInput(sig), quotedInput(found.version)));
  case signature::Check::Wrong:
    break;
  }
  return fail(QStringLiteral("wrong signature: %1 is not what the key's owner signed in %2")
                  .arg(quotedInput(rest[0]), quotedInput(sig)));
}

const CommandRegistrar
    keygenReg({"keygen", "keygen --secret FILE --public FILE   new Ed25519 key pair for signing downloads",
               keygenCommand});
const CommandRegistrar signReg({"sign",
                                "sign --key SECRET [--name NAME] --version VERSION FILE   writes FILE.sig "
                                "(name, version, size and SHA-256 of FILE, signed with Ed25519)",
                                signCommand});
const CommandRegistrar verifyReg({"verify",
                                  "verify [--key PUBLIC] [--name NAME] [--version VERSION] FILE   checks "
                                  "FILE.sig's signature, name, version and FILE's hash (key default: "
                                  "Install.ini)",
                                  verifyCommand});

} // namespace
} // namespace tarvand::cli
