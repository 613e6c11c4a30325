#pragma once

#include "updates/signature.h"

#include <QByteArray>
#include <QCryptographicHash>

// The vendor's signature file written out by hand, line for line, so that the
// tests hold the program to the format the vendor's releases use rather than
// to whatever the program itself writes.
namespace tarvand::test {

inline QByteArray manifestLines(const QByteArray &content, const QByteArray &name,
                                const QByteArray &version) {
  return "name=" + name + "\nversion=" + version + "\nsize=" + QByteArray::number(content.size()) +
         "\nsha256=" + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "\n";
}

// NAME.sig for `content`: the manifest lines and the signature of exactly them.
inline QByteArray signedManifest(const QByteArray &content, const QByteArray &name, const QByteArray &version,
                                 const QByteArray &secretKey) {
  const QByteArray lines = manifestLines(content, name, version);
  return lines + "signature=" + signature::encode(signature::sign(lines, secretKey)) + "\n";
}

} // namespace tarvand::test
