#pragma once

#include <QString>

namespace tarvand::secrets {

// Protects a secret for the current user before it is written to a settings
// file. On Linux: libsodium secretbox with a per-user key kept in a file that
// only its owner may read (made on first use). The result is printable text.
QString protect(const QString &clear);

// The clear value of a protected text. A value that does not decode this way
// is taken as an old clear value and returned unchanged, so older settings
// files keep working; the next write stores it protected.
QString unprotect(const QString &stored);

bool isProtected(const QString &stored);

// Where the per-user key lives (TARVAND_KEY_FILE overrides, for tests).
QString keyFilePath();

} // namespace tarvand::secrets
