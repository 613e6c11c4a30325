#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvand::test {

TempHome::TempHome() {
  qputenv("TARVAND_HOME", QFile::encodeName(mDir.path()));
  qputenv("TARVAND_INSTALL_INI", QFile::encodeName(mDir.path() + QStringLiteral("/Install.ini")));
}

TempHome::~TempHome() {
  qunsetenv("TARVAND_HOME");
  qunsetenv("TARVAND_INSTALL_INI");
}

QString TempHome::file(const QString &relative) const {
  return QDir(mDir.path()).filePath(relative);
}

void TempHome::write(const QString &relative, const QByteArray &text) const {
  const QString path = file(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

QByteArray TempHome::read(const QString &relative) const {
  QFile f(file(relative));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString binary(const QString &name) {
  return qEnvironmentVariable("TARVAND_BIN_DIR") + QLatin1Char('/') + name;
}

LaptopScreen::LaptopScreen() {
  if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")) || !mDir.isValid())
    return;
  QFile config(mDir.filePath(QStringLiteral("screen.json")));
  if (!config.open(QIODevice::WriteOnly)) return;
  config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  config.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
}

} // namespace tarvand::test
