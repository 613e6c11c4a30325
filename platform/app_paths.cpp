/*
 * Works out where the shipped files, the install settings and the user's working folder live, and
 * copies shipped data into a working folder. layoutOf separates an installed layout, meaning a bin
 * folder with share/tarvand beside it, from a portable one where everything sits in the program
 * folder; workingFolder, shippedDataFolder and installIniPath all derive from it. Two environment
 * variables override the working folder and the Install.ini path. seedFolder copies only files
 * that are missing, so files a user has changed are kept.
 */
#include "platform/app_paths.h"

#include "core/error.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarvand::paths {

namespace {

QString programFolder() {
  // Before the application object exists, applicationDirPath cannot be used, so the current
  // directory stands in.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

bool isWritableFolder(const QString &folder) {
  const QFileInfo info(folder);
  return info.isDir() && info.isWritable();
}

// A shipped file copied whole into the working folder, never over a file
// that is there; one that cannot be copied is left to the next start.
void seedFile(const QString &source, const QString &target) {
  const platform::BoundedFile file = platform::readBoundedFile(source, platform::ReadKind::Shipped);
  // Any outcome other than Read skips the file without an error.
  if (file.outcome != platform::BoundedRead::Read) return;
  try {
    platform::AtomicFile copy(target);
    copy.write(file.bytes);
    copy.commitNew();
  } catch (const Error &) {
  }
}

} // namespace

QString installSettingsFolder(const QString &prefix) {
  const QString clean = QDir::cleanPath(prefix);
  // Examples: "/usr" gives /etc/tarvand, "/opt/tarvand" gives /etc/opt/tarvand/tarvand, and
  // "/usr/local" gives /usr/local/etc/tarvand.
  if (clean == QLatin1String("/usr")) return QStringLiteral("/etc/tarvand");
  if (clean.startsWith(QLatin1String("/opt/")))
    return QStringLiteral("/etc") + clean + QStringLiteral("/tarvand");
  return clean + QStringLiteral("/etc/tarvand");
}

Layout layoutOf(const QString &programFolder) {
  const QString program = QDir::cleanPath(programFolder);
  const QFileInfo programInfo(program);
  // A folder counts as installed only when it is named bin and prefix/share/tarvand exists.
  // Example: /usr/bin with /usr/share/tarvand gives prefix /usr and the ini at
  // /etc/tarvand/Install.ini. Otherwise the prefix is empty and everything resolves to the program
  // folder.
  if (programInfo.fileName() == QLatin1String("bin")) {
    const QString prefix = QDir::cleanPath(program + QStringLiteral("/.."));
    const QString share = prefix + QStringLiteral("/share/tarvand");
    if (QFileInfo(share).isDir())
      return {prefix, share, installSettingsFolder(prefix) + QStringLiteral("/Install.ini")};
  }
  return {QString(), program, program + QStringLiteral("/Install.ini")};
}

QString shippedDataFolder() {
  return layoutOf(programFolder()).shippedData;
}

void seedFolder(const QString &folder, const QString &shipped) {
  const QString from = shipped.isEmpty() ? shippedDataFolder() : shipped;
  // QDir comparison treats different spellings of one existing folder as equal, so shipped data is
  // never seeded onto itself.
  if (QDir(from) == QDir(folder)) return;
  static const QStringList items = {QStringLiteral("Help"), QStringLiteral("alarm.wav"),
                                    QStringLiteral("Rep"), QStringLiteral("tempRep"),
                                    QStringLiteral("fonts")};
  // Each item is either one file or a folder whose files are copied one by one at their relative
  // paths; an item missing from the shipped folder is skipped.
  for (const QString &item : items) {
    const QFileInfo source(from + QLatin1Char('/') + item);
    if (source.isFile()) {
      const QString target = folder + QLatin1Char('/') + item;
      if (!QFileInfo::exists(target)) seedFile(source.filePath(), target);
    } else if (source.isDir()) {
      QDirIterator it(source.filePath(), QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString file = it.next();
        const QString target = folder + QLatin1Char('/') + item + QLatin1Char('/') +
                               QDir(source.filePath()).relativeFilePath(file);
        // Files already present are kept, and a missing subfolder is created before its file is
        // copied.
        if (QFileInfo::exists(target)) continue;
        QDir().mkpath(QFileInfo(target).path());
        seedFile(file, target);
      }
    }
  }
}

QString programFileName(const QString &base) {
#ifdef Q_OS_WIN
  return base + QStringLiteral(".exe");
#else
  return base;
#endif
}

QString quoted(const QString &path) {
  // The U+200E left-to-right marks keep a path's separators and order reading left to right when
  // it is shown inside right-to-left text between the guillemets.
  const QChar lrm(0x200E);
  return QStringLiteral("«") + lrm + QDir::toNativeSeparators(path) + lrm + QStringLiteral("»");
}

QString workingFolder() {
  const QString env = qEnvironmentVariable("TARVAND_HOME");
  // TARVAND_HOME overrides everything and is created if it does not exist.
  if (!env.isEmpty()) {
    QDir().mkpath(env);
    return QDir(env).absolutePath();
  }
  // An installed program never writes beside itself, even when it may (root
  // running /usr/bin/tarvand): the user's files go to the data folder.
  const QString program = programFolder();
  // A portable copy in a folder it can write to keeps its files beside the program; every other
  // case uses the per-user app data location, created on demand.
  if (layoutOf(program).prefix.isEmpty() && isWritableFolder(program)) return program;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(data);
  return data;
}

QString inWorkingFolder(const QString &relative) {
  QString rel = relative;
  // Backslashes become slashes, so "Rep\x" and "Rep/x" resolve to the same file on every platform.
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir(workingFolder()).filePath(rel);
}

QString installIniPath() {
  const QString env = qEnvironmentVariable("TARVAND_INSTALL_INI");
  // TARVAND_INSTALL_INI, when set, replaces the path the layout would give.
  if (!env.isEmpty()) return env;
  return layoutOf(programFolder()).installIni;
}

} // namespace tarvand::paths
