#include "fuzz/fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tarvand::fuzz {

namespace {

// Kept for the whole run; the folder goes when the process ends normally.
QTemporaryDir *gScratch = nullptr;

} // namespace

void start(bool gui) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  // Qt's own warnings about broken input (bad pictures, XML) are expected by
  // the thousand; they would only slow the run down.
  qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;qt.*=false");
  static int argc = 1;
  static char name[] = "tarvand-fuzz";
  static char *argv[] = {name, nullptr};
  if (gui)
    new QGuiApplication(argc, argv);
  else
    new QCoreApplication(argc, argv);
  QLocale::setDefault(QLocale::c());
  gScratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tarvand-fuzz-XXXXXX"));
  if (!gScratch->isValid()) {
    std::fprintf(stderr, "no scratch folder\n");
    std::abort();
  }
  qputenv("TARVAND_HOME", QFile::encodeName(gScratch->path()));
  qputenv("TARVAND_KEY_FILE", QFile::encodeName(gScratch->filePath(QStringLiteral("secret.key"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(gScratch->path()));
}

QString scratch() {
  return gScratch->path();
}

QString writeScratch(const QString &name, const QByteArray &bytes) {
  const QString path = gScratch->filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
  return path;
}

} // namespace tarvand::fuzz
