#pragma once

#include "printing/page_placement.h"
#include "printing/printer_correction.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tarvand {
class Dataset;
struct ChapOptions;
namespace templates {
class ChequeCanvas;
}
} // namespace tarvand

namespace tarvand::printing {

struct PageDrawing;

// A cross on the calibration page where an item's box starts (its left and
// top on the leaf), with the item's name beside it.
struct CalibrationMark {
  QString name;
  QPointF atMm; // from the leaf's top-left corner
};

// The test sheet: plain A4 with the leaf's outline where the cheque print
// puts the leaf (same position and offsets), a millimetre grid measured from
// the leaf's corner and a cross at each item. Laid over a blank leaf against
// the light, it shows how far the printer is off.
struct CalibrationPage {
  bool landscape = false;
  PageMargins margins; // the leaf's corner is (left, top)
  QSizeF leafMm;
  QList<CalibrationMark> marks;
  QString templateName;
  // The printer the page goes to and the correction already applied to the
  // margins; the page says which, so that a reading taken from a corrected
  // sheet is known to come on top of it.
  QString printerName;
  PrinterCorrection correction;

  QSizeF sheetMm() const { return landscape ? QSizeF(297, 210) : QSizeF(210, 297); }
  QPointF leafCornerMm() const { return {margins.left, margins.top}; }
};

// The grid reaches this far beyond the leaf on every side (clipped to the
// sheet), so that a printer that is off by up to a centimetre can be read.
constexpr int kGridBeyondLeafMm = 10;

// The page for a canvas whose items stand where the template puts them: the
// printed items (the national ID only when placed); the leaf by the canvas
// picture as the cheque print measures it, or `leafWithoutPicture` when the
// canvas has none.
CalibrationPage calibrationPage(const templates::ChequeCanvas &canvas, const ChapOptions &options,
                                const QSizeF &leafWithoutPicture, const QString &templateName);
// The same for the template `templateName` as stored. Throws Error when there
// is no such template or one of its places is not a number.
CalibrationPage calibrationPage(Dataset &xy, const QString &templateName, const ChapOptions &options);

// The page as printer `printerName` gets it: moved by that printer's
// correction in `ini`, and saying so.
CalibrationPage forPrinter(const CalibrationPage &page, const IniFile &ini, const QString &printerName);

// The sheet as either painter draws it.
PageDrawing calibrationDrawing(const CalibrationPage &page);
// Paints the sheet on a device whose origin is the sheet's top-left corner.
void paintCalibration(QPainter &painter, const CalibrationPage &page, double dpiX, double dpiY);
// The sheet as a PDF or a PNG at `dpi`, written in one go. Throws Error.
void writeCalibrationPdf(const CalibrationPage &page, const QString &path);
void writeCalibrationPng(const CalibrationPage &page, const QString &path, int dpi = 150);

} // namespace tarvand::printing
