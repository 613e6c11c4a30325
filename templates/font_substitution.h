#pragma once

#include <QString>
#include <QStringList>

class QFont;

namespace tarvand::fonts {

// Templates name the faces of the machines they were made on ("IranNastaliq",
// "Zarvel_Num", "Tahoma", "Roya"). A face that is installed, or was loaded
// from fonts/ of the working folder, is used as it is; any other goes through
// one table to an installed face of the same kind, so nothing ever prints as
// empty boxes.
QString substitute(const QString &face);

// The factor font() puts on the point size of `face`: 1 unless its
// substitute draws its letters at another size than the face named.
double sizeScale(const QString &face);

// Installed faces that draw the characters a face lacks, in the order tried.
QStringList fallbackFaces();

// The font to draw `face` with, in points (times sizeScale); the stored face name stays what
// the template says, only the drawing uses the substitute.
QFont font(const QString &face, int pointSize, bool bold);

// Loads every .ttf/.otf/.ttc in `folder` into the application's fonts, so that
// they win over the substitution table. Returns the families added.
QStringList loadFolder(const QString &folder);

// Loads fonts/ of the working folder once; later calls do nothing.
void loadWorkingFolderFonts();

// Installed and loaded families, sorted, for the designer's font list.
QStringList installedFaces();

} // namespace tarvand::fonts
