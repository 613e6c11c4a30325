#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tarvand::test {

// The folder of the legacy Access databases beside the checkout.
QString legacyFixtures();
QString legacyFixture(const QString &name);
// expected.json's entry for one fixture file.
QJsonObject expectedFile(const QString &name);
// Copies a fixture into `folder` under `as`, writable (the fixtures are read-only).
QString copyFixture(const QString &name, const QString &folder, const QString &as);
QByteArray sha256Hex(const QByteArray &bytes);
QByteArray fileSha256Hex(const QString &path);
// Every row of every table of the SQLite file at `path`, as text (binary
// columns as hex), in stored order, for comparing two databases.
QStringList dumpDatabase(const QString &path);
// The names of the files in `folder`, hidden ones included.
QStringList filesIn(const QString &folder);

} // namespace tarvand::test
