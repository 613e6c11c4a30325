#pragma once

#include <QString>

namespace tarvand::paths {

// The folder every relative file name of the program resolves against
// (Config.ini, Date/Cheek.mdb, Rep/, tempRep/, alarm.wav, ver.ini, Help/, fonts/).
// TARVAND_HOME wins; then the program's own folder when it is writable (a
// portable install); otherwise the per-user data folder, seeded on first use
// from the files installed beside the program.
QString workingFolder();

// `relative` (with "/" or "\" separators) resolved against the working folder.
QString inWorkingFolder(const QString &relative);

// Install.ini: settings fixed at installation. TARVAND_INSTALL_INI wins, else
// the file beside the executable.
QString installIniPath();

// Where the program's shipped read-only files are (Help/, alarm.wav, Rep/...):
// the program folder, or ../share/tarvand for an installed copy.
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
