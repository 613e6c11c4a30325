#pragma once

#include <QByteArray>
#include <QString>

namespace tarvand {

// Starts a downloaded program (shown normally, not waited for) only when it
// still matches its signature (NAME.sig beside it) under `publicKey`: a file
// changed on disk since it was downloaded is refused like a bad download. A
// pending newer copy is swapped in first when the old one no longer runs.
// Returns "" when the program was started, else the Persian reason.
QString startVerifiedProgram(const QString &path, const QByteArray &publicKey);

// Whether `path` is there and matches its signature (nothing is started).
bool isVerifiedProgram(const QString &path, const QByteArray &publicKey);

} // namespace tarvand
