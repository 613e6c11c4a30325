#pragma once

#include <QString>

// What a clerk reads when a file or folder of ours cannot be read, made or
// replaced: one Persian sentence naming the file (see paths::quoted) and what
// became of it, then the system's own reason, when there is one, on a second
// line.
namespace tarvand::filetexts {

QString notFound(const QString &path);
QString cannotRead(const QString &path);
QString alreadyExists(const QString &path);
QString cannotCreate(const QString &path);
QString cannotCreateFolder(const QString &folder);
QString cannotWriteIn(const QString &folder, const QString &why);
QString cannotMove(const QString &from, const QString &to, const QString &why);
QString cannotKeep(const QString &file, const QString &keptAs, const QString &why);
QString cannotReplace(const QString &file, const QString &why);
QString noTemporaryFolder(const QString &why = QString());

} // namespace tarvand::filetexts
