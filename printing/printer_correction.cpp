/*
 * Stores and applies each printer's position correction in the settings file's calibration
 * section. A printer's two keys come from correctionKey, and each value is a millimetre text with
 * two decimals. readCorrection turns a missing or unreadable value into zero, so a printer never
 * corrected leaves pages where they are. storeCorrection loads, writes and saves the file in one
 * call. forPrinter copies a placed page and shifts only its margins.
 */
#include "printing/printer_correction.h"

#include "core/error.h"
#include "data/ini_file.h"
#include "data/settings.h"

#include <QLocale>

namespace tarvand::printing {

namespace {

// Written with a point whatever the machine's locale, and read back the same.
QString mmText(double mm) {
  // QString::number ignores the locale and uses two fixed decimals, so -1.5 is written as "-1.50".
  return QString::number(mm, 'f', 2);
}

double mmValue(const QString &text) {
  bool ok = false;
  // The C locale reads only a point as the decimal sign, so a value written by mmText reads back
  // the same on any machine. Empty or garbled text gives 0, the same as no correction.
  const double v = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? v : 0;
}

} // namespace

QString correctionKey(const QString &printerName, bool horizontal) {
  // The hex of the UTF-8 bytes is lower case: printer "A" (byte 0x41) gives the keys "h_41" and
  // "v_41".
  return (horizontal ? QStringLiteral("h_") : QStringLiteral("v_")) +
         QString::fromLatin1(printerName.toUtf8().toHex());
}

PrinterCorrection readCorrection(const IniFile &ini, const QString &printerName) {
  // An empty name gives a zero correction without reading any key.
  if (printerName.isEmpty()) return {};
  return {mmValue(ini.readString(kCalibrationSection, correctionKey(printerName, true), QString())),
          mmValue(ini.readString(kCalibrationSection, correctionKey(printerName, false), QString()))};
}

void writeCorrection(IniFile &ini, const QString &printerName, const PrinterCorrection &correction) {
  // An empty name is refused rather than stored under the bare "h_" and "v_" keys.
  if (printerName.isEmpty())
    throw Error(QStringLiteral("اصلاح چاپ بدون نام چاپگر ثبت نمي شود؛ اول چاپگر را انتخاب کنيد."));
  ini.writeString(kCalibrationSection, correctionKey(printerName, true), mmText(correction.horizontalMm));
  ini.writeString(kCalibrationSection, correctionKey(printerName, false), mmText(correction.verticalMm));
}

PrinterCorrection storedCorrection(const QString &printerName) {
  return readCorrection(IniFile::load(configPath()), printerName);
}

void storeCorrection(const QString &printerName, const PrinterCorrection &correction) {
  IniFile ini = IniFile::load(configPath());
  writeCorrection(ini, printerName, correction);
  ini.save(configPath());
}

// With left 10, right 10 and a horizontal correction of 2, the margins become 12 and 8. Their sum
// stays 20, so the page width is unchanged; a negative correction moves the page left or up.
PageMargins corrected(const PageMargins &margins, const PrinterCorrection &correction) {
  // The leaf's corner is the left and top margin; the right and bottom ones
  // follow so that the page keeps its size.
  return {margins.left + correction.horizontalMm, margins.right - correction.horizontalMm,
          margins.top + correction.verticalMm, margins.bottom - correction.verticalMm};
}

PlacedPage forPrinter(const PlacedPage &page, const IniFile &ini, const QString &printerName) {
  PlacedPage out = page;
  out.margins = corrected(page.margins, readCorrection(ini, printerName));
  return out;
}

} // namespace tarvand::printing
