#pragma once

#include <QString>

namespace tarvand::paths {

// Where a copy of the program lives. A portable copy keeps its shipped files
// and Install.ini beside the executable (build/bin, a folder on a USB stick);
// an installed one has its executable in PREFIX/bin, its shipped files in
// PREFIX/share/tarvand and Install.ini in the system's settings folder for
// that prefix (/etc/tarvand for /usr), the layout `cmake --install` makes.
struct Layout {
  // Empty for a portable copy.
  QString prefix;
  QString shippedData;
  QString installIni;
};

// The layout of a copy whose executable is in `programFolder`: installed when
// that folder is named bin and ../share/tarvand exists beside it.
Layout layoutOf(const QString &programFolder);

// The settings folder of an installation under `prefix`, as GNU install
// directories put it: /etc/tarvand for /usr, /etc/opt/NAME/tarvand for
// /opt/NAME, PREFIX/etc/tarvand otherwise.
QString installSettingsFolder(const QString &prefix);

// The folder every relative file name of the program resolves against
// (Config.ini, Date/Cheek.mdb, Rep/, tempRep/, alarm.wav, ver.ini, Help/, fonts/).
// TARVAND_HOME wins; an installed program uses the per-user data folder; a
// portable one its own folder when that is writable, otherwise the per-user
// data folder too. The data folder is seeded on first use from the shipped
// files.
QString workingFolder();

// `relative` (with "/" or "\" separators) resolved against the working folder.
QString inWorkingFolder(const QString &relative);

// Install.ini: settings fixed at installation. TARVAND_INSTALL_INI wins, else
// the layout's (beside a portable executable, /etc/tarvand/Install.ini for
// one installed in /usr).
QString installIniPath();

// Where the program's shipped read-only files are (Config.default.ini, Help/,
// alarm.wav, translations/): the program folder of a portable copy,
// PREFIX/share/tarvand of an installed one.
QString shippedDataFolder();

// A path as a Persian message quotes it: in «», with the system's separators,
// held left to right by marks (LRM) so that its leading "/" stays in place
// inside right-to-left text.
QString quoted(const QString &path);

// The file name of a program of ours or of the vendor's (`base` without a
// suffix, "Downloader"): "Downloader.exe" on Windows, "Downloader" elsewhere.
// The same name is used on the vendor's site and in the working folder.
QString programFileName(const QString &base);

// Copies every shipped file that `folder` lacks into it, from `shipped` (by
// default shippedDataFolder()). Never overwrites.
void seedFolder(const QString &folder, const QString &shipped = QString());

} // namespace tarvand::paths
