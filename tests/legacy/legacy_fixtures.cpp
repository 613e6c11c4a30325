#include "tests/legacy/legacy_fixtures.h"

#include "data/database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvand::test {

QString legacyFixtures() {
  return QDir::cleanPath(qEnvironmentVariable("TARVAND_SOURCE_DIR") +
                         QStringLiteral("/../shared/fixtures/legacy"));
}

QString legacyFixture(const QString &name) {
  return legacyFixtures() + QLatin1Char('/') + name;
}

QJsonObject expectedFile(const QString &name) {
  QFile file(legacyFixture(QStringLiteral("expected.json")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll())
      .object()
      .value(QStringLiteral("files"))
      .toObject()
      .value(name)
      .toObject();
}

QString copyFixture(const QString &name, const QString &folder, const QString &as) {
  QDir().mkpath(folder);
  const QString target = QDir(folder).filePath(as);
  QFile::remove(target);
  QFile::copy(legacyFixture(name), target);
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return target;
}

QByteArray sha256Hex(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray fileSha256Hex(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return sha256Hex(file.readAll());
}

QStringList dumpDatabase(const QString &path) {
  Database db;
  db.open(path, Database::Mode::ReadOnly);
  QStringList lines;
  QStringList tables = db.tables();
  tables.sort();
  for (const QString &table : tables) {
    lines << QStringLiteral("table %1: %2").arg(table, db.columns(table).join(QLatin1Char(',')));
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Database::quoteName(table)));
    while (q.next()) {
      QStringList cells;
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        cells << (v.isNull()                            ? QStringLiteral("<null>")
                  : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                        : v.toString());
      }
      lines << cells.join(QLatin1Char('|'));
    }
  }
  return lines;
}

QStringList filesIn(const QString &folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                                QDir::Name);
}

} // namespace tarvand::test
