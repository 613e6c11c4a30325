#pragma once

#include <QString>

// What a clerk reads when a file or folder of ours cannot be read, made or
// replaced: one Persian sentence naming the file (see paths::quoted) and what
// became of it, then the system's own reason, when there is one, on a second
// line.
namespace tarvand::filetexts {

QString notFound(const QString &path);
QString cannotRead(const QString &path);
// A FIFO, a device, a socket or a folder where a file was to be read.
QString notARegularFile(const QString &path);
// A file larger than `limit` bytes, the most its kind may be.
QString tooLarge(const QString &path, qint64 limit);
// `bytes` as a clerk reads a size: "16 مگابايت", "4 کيلوبايت", "300 بايت".
QString sizeText(qint64 bytes);
QString alreadyExists(const QString &path);
QString cannotCreate(const QString &path);
QString cannotCreateFolder(const QString &folder);
QString cannotWriteIn(const QString &folder, const QString &why);
QString cannotMove(const QString &from, const QString &to, const QString &why);
QString cannotKeep(const QString &file, const QString &keptAs, const QString &why);
QString cannotReplace(const QString &file, const QString &why);
QString noTemporaryFolder(const QString &why = QString());

} // namespace tarvand::filetexts
