#pragma once

#include "printing/page_placement.h"

#include <QString>

namespace tarvand {
class IniFile;
}

namespace tarvand::printing {

// How far one printer puts the page off where it should be, read by the user
// from the calibration page laid over a blank leaf: millimetres to the right
// (horizontal) and down (vertical) on the page as it comes out, in the page's
// own reading directions (a page printed sideways is corrected as it lies).
struct PrinterCorrection {
  double horizontalMm = 0;
  double verticalMm = 0;
  bool isZero() const { return horizontalMm == 0 && verticalMm == 0; }
  bool operator==(const PrinterCorrection &) const = default;
};

// The corrections live in a section of their own of Config.ini, one pair of
// keys per printer. Printer names hold blanks, "=", "]", letters of any case
// and any script, so a key carries the name's UTF-8 bytes in lower-case hex:
// no name can break a line of the file, and no two names (not even two that
// differ only in letter case, which the file's keys would not tell apart)
// share a key.
inline const QString kCalibrationSection = QStringLiteral("Calibration");
QString correctionKey(const QString &printerName, bool horizontal);

// The correction of `printerName`; none for an empty name (a PDF or a PNG
// written without a printer) or a printer never corrected.
PrinterCorrection readCorrection(const IniFile &ini, const QString &printerName);
void writeCorrection(IniFile &ini, const QString &printerName, const PrinterCorrection &correction);

// The corrections as the working folder's settings file holds them now.
// Written straight away, other keys kept: a correction found with sheet and
// ruler must not wait for the program's end. Throws Error.
PrinterCorrection storedCorrection(const QString &printerName);
void storeCorrection(const QString &printerName, const PrinterCorrection &correction);

// The margins moved by the correction: the whole page moves with them, on
// top of the position and the offsets.
PageMargins corrected(const PageMargins &margins, const PrinterCorrection &correction);
// The page a printer named `printerName` is given: every object moved by its
// correction, nothing else changed.
PlacedPage forPrinter(const PlacedPage &page, const IniFile &ini, const QString &printerName);

} // namespace tarvand::printing
