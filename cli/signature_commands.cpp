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

namespace tarvand::cli {
namespace {

// At most the first 4096 bytes are read, which is plenty for an encoded key line, and the rest of
// a larger file is ignored. Only a failure to open returns false.
bool readText(const QString &path, QByteArray &text) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  text = f.read(4096);
  return true;
}

int keygenCommand(const Arguments &args) {
  const QString secretPath = args.value("--secret");
  const QFileInfo secretInfo(secretPath);
  // QFileInfo::exists follows links, so a link pointing nowhere reports false. The isSymLink check
  // refuses that case too, so the secret is never written through a link.
  if (secretInfo.exists() || secretInfo.isSymLink())
    return fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(quotedInput(secretPath)));
  const signature::KeyPair pair = signature::generateKeyPair();
  // The secret is readable by its owner only from the first byte on, and
  // never goes over a file that is there already. Both files are written out
  // and checked before either takes its name, so a failure leaves neither a
  // secret without its public key nor a public key replaced for nothing.
  platform::AtomicFile secret(secretPath, platform::FileAccess::OwnerOnly);
  secret.write(signature::encode(pair.secretKey) + '\n');
  platform::AtomicFile pub(args.value("--public"));
  pub.write(signature::encode(pair.publicKey) + '\n');
  secret.prepare();
  pub.prepare();
  // The secret takes its name first with commitNew. The public key is committed after it, because
  // that is the step the catch below can undo.
  secret.commitNew();
  try {
    pub.commit();
  } catch (const Error &) {
    // Removing the secret undoes the only file already named. The rethrow keeps the original
    // Error, so main still prints it as the failure.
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
  // Only one trailing ".exe" in any letter case is removed, so "dir/Tool.EXE" gives "Tool". Other
  // suffixes stay, so "tool.sh" stays "tool.sh".
  QString name = QFileInfo(file).fileName();
  if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
  return name;
}

int signCommand(const Arguments &args) {
  const QString &file = args.positional().at(0);
  // The name is checked below whether it was given or derived from the file, so an odd file name
  // is refused like an odd --name.
  const QString name = args.isSet("--name") ? args.value("--name") : defaultProgramName(file);
  const QString version = args.value("--version");
  if (!signature::isManifestName(name))
    return fail(
        QStringLiteral("not a program name (letters, digits, '.', '-', '_'): %1").arg(quotedInput(name)));
  if (!signature::isManifestVersion(version))
    return fail(
        QStringLiteral("not a version (letters, digits, '.', '-', '_'): %1").arg(quotedInput(version)));
  QByteArray keyText;
  if (!readText(args.value("--key"), keyText))
    return fail(QStringLiteral("cannot read the secret key %1").arg(quotedInput(args.value("--key"))));
  // An empty result from decode is taken as a key of the wrong form or size, and is refused before
  // the file is read.
  const QByteArray key = signature::decode(keyText, signature::kSecretKeySize);
  if (key.isEmpty()) return fail(QStringLiteral("not a secret key made by keygen"));
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(quotedInput(file)));
  // The whole file is read into memory, because describe takes its content to record its size and
  // hash.
  const QByteArray content = input.readAll();
  // The signature path is derived from the file's own path, so FILE.sig lands beside FILE.
  const QString sig = signature::signaturePath(file);
  platform::writeFileAtomically(sig,
                                signature::signatureFile(signature::describe(name, version, content), key));
  out(sig);
  return 0;
}

int verifyCommand(const Arguments &args) {
  const QString &file = args.positional().at(0);
  QByteArray keyText;
  if (args.isSet("--key")) {
    if (!readText(args.value("--key"), keyText))
      return fail(QStringLiteral("cannot read the public key %1").arg(quotedInput(args.value("--key"))));
  } else {
    // Without --key, the key text is the installation settings' update key, converted to Latin-1
    // bytes.
    keyText = InstallSettings::load().updatePublicKey.toLatin1();
  }
  // Unlike sign, a key that fails to decode is not refused here; checkFile's result decides which
  // message is shown.
  const QByteArray key = signature::decode(keyText, signature::kPublicKeySize);
  const signature::Wanted wanted{
      args.isSet("--name") ? args.value("--name") : defaultProgramName(file), args.value("--version"), {}};
  const QString sig = signature::signaturePath(file);
  signature::Manifest found;
  // Each result has its own message and a failing status, and only Good returns 0. Wrong breaks
  // out of the switch to the message below.
  switch (signature::checkFile(file, key, wanted, {}, &found)) {
  case signature::Check::Good:
    out(QStringLiteral("good signature: %1 version %2").arg(found.name, found.version));
    return 0;
  case signature::Check::NoKey:
    return fail(QStringLiteral("no public key (--key FILE or Install.ini [Update] PublicKey)"));
  case signature::Check::Missing:
    return fail(QStringLiteral("no signature: %1").arg(quotedInput(sig)));
  case signature::Check::Unreadable:
    return fail(QStringLiteral("cannot read %1").arg(quotedInput(file)));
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
  // This is reached for Check::Wrong and for any result the switch above does not return on.
  return fail(QStringLiteral("wrong signature: %1 is not what the key's owner signed in %2")
                  .arg(quotedInput(file), quotedInput(sig)));
}

const CommandRegistrar
    keygenReg({"keygen",
               {"new Ed25519 key pair for signing downloads"},
               {{"--secret FILE", Need::Required, "the secret key, a new file readable by its owner only"},
                {"--public FILE", Need::Required, "the public key"}},
               keygenCommand});
const CommandRegistrar
    signReg({"sign",
             {"writes FILE.sig (name, version, size and SHA-256 of FILE, signed with Ed25519)"},
             {{"--key SECRET", Need::Required, "the secret key keygen wrote"},
              {"--name NAME", Need::Optional, "the program's name (default: FILE's, without .exe)"},
              {"--version VERSION", Need::Required, "the program's version"},
              {"FILE", Need::Required, "the file signed"}},
             signCommand});
const CommandRegistrar verifyReg(
    {"verify",
     {"checks FILE.sig's signature, name, version and FILE's hash (key default: Install.ini)"},
     {{"--key PUBLIC", Need::Optional, "the public key (default: Install.ini's [Update] PublicKey)"},
      {"--name NAME", Need::Optional, "the program's name it must carry (default: FILE's, without .exe)"},
      {"--version VERSION", Need::Optional, "the version it must carry"},
      {"FILE", Need::Required, "the file checked"}},
     verifyCommand});

} // namespace
} // namespace tarvand::cli
