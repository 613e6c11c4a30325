#pragma once

#include <QByteArray>
#include <QString>

namespace tarvand {

// Starts a downloaded program (shown normally, not waited for) only when it
// still matches its signed manifest (NAME.sig beside it) under `publicKey`
// and the manifest names `name` (the program without its platform suffix):
// a file changed on disk since it was downloaded, or another signed program
// put in its place, is refused like a bad download. Its version is the one
// the manifest records; the download checked it. A pending newer copy is
// swapped in first when the old one no longer runs.
// Returns "" when the program was started, else the Persian reason.
QString startVerifiedProgram(const QString &path, const QByteArray &publicKey, const QString &name);

// Whether `path` is there and matches its manifest as above (nothing is started).
bool isVerifiedProgram(const QString &path, const QByteArray &publicKey, const QString &name);

} // namespace tarvand
