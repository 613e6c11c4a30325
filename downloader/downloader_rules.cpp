/*
 * Writes the advanced edition's version into ver.ini, names the installer, and steps the
 * slideshow's counter and picture index.
 */
#include "downloader/downloader_rules.h"

#include "data/ini_file.h"
#include "platform/app_paths.h"

namespace tarvand {

void recordAdvancedVersion(const QString &verIniPath) {
  IniFile ini = IniFile::load(verIniPath);
  ini.writeInteger(QStringLiteral("Version"), QStringLiteral("Ver"), kAdvancedVersion);
  ini.save(verIniPath);
}

QString installerName() {
  return QStringLiteral("Check-ZarvelP");
}

QString installerFileName() {
  return paths::programFileName(installerName());
}

bool Slideshow::tick() {
  mCounter += kStep;
  if (mCounter < kFull) return false;
  mCounter = 0;
  // With no pictures the index stays 0 instead of taking a modulo by zero.
  mPicture = mPictures > 0 ? (mPicture + 1) % mPictures : 0;
  return true;
}

} // namespace tarvand
