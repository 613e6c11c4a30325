#include "printing/calibration_page.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "printing/calibration_texts.h"
#include "printing/composition_texts.h"
#include "printing/page_drawing.h"
#include "printing/page_renderer.h"
#include "printing/pdf_document.h"
#include "templates/cheque_canvas.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/shaped_text.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvand::printing {

using templates::ItemId;

namespace {

// The items a cheque prints; the stub payee is kept but never printed.
constexpr ItemId kPrinted[] = {ItemId::AmountWords,   ItemId::AmountDigits, ItemId::DateWords,
                               ItemId::DateDigits,    ItemId::Payee,        ItemId::NoEndorsement,
                               ItemId::StrikeThrough, ItemId::Perforation,  ItemId::CustomText,
                               ItemId::NationalId};

// Marks in colours of their own, so that a reader (and a test) tells the
// grid, the outline and the crosses apart; names and numbers print black.
const QColor kCrossColour(220, 0, 0);
const QColor kOutlineColour(0, 0, 200);

struct GridLine {
  double widthMm;
  QColor colour;
};
// Every millimetre thin, every fifth thicker, every centimetre thickest.
GridLine gridLine(int mm) {
  if (mm % 10 == 0) return {0.25, QColor(80, 80, 80)};
  if (mm % 5 == 0) return {0.15, QColor(130, 130, 130)};
  return {0.06, QColor(175, 175, 175)};
}

QFont markFont(int points) {
  return fonts::font(templates::texts::kTahoma, points, false);
}

// A text whose box starts at `atMm`, shaped by HarfBuzz like the cheque's
// texts.
void drawText(PageDrawing &d, const QString &text, QPointF atMm, Qt::Alignment align, double widthMm,
              const QFont &font, Qt::LayoutDirection dir) {
  const fonts::ShapedText shaped(font, text, dir);
  d.text(shaped, QRectF(atMm, QSizeF(widthMm, shaped.lineHeight() * kMmPerPixel96)), align, Qt::black);
}

} // namespace

CalibrationPage calibrationPage(const templates::ChequeCanvas &canvas, const ChapOptions &options,
                                const QSizeF &leafWithoutPicture, const QString &templateName) {
  CalibrationPage page;
  page.templateName = templateName;
  page.landscape = options.TLChap;
  const QSize picture = canvas.picture().size();
  page.leafMm = picture.isEmpty() ? leafWithoutPicture : QSizeF(picture) / layout96::kPixelsPerMm;
  page.margins = pageMargins(page.landscape, options.Position, page.leafMm.width(), page.leafMm.height(),
                             options.Position_UD, options.Position_LF);
  const QPoint origin = templates::ChequeCanvas::kPictureOrigin;
  for (ItemId id : kPrinted) {
    const templates::CanvasItem &item = canvas.item(id);
    if (!item.visible) continue;
    page.marks.append(
        {templates::itemName(id),
         QPointF(item.box.left() - origin.x(), item.box.top() - origin.y()) / layout96::kPixelsPerMm});
  }
  return page;
}

CalibrationPage calibrationPage(Dataset &xy, const QString &templateName, const ChapOptions &options) {
  const std::optional<templates::TemplateRow> row = templates::TemplateRow::fetch(xy, templateName);
  if (!row) throw Error(texts::kNoSuchTemplate.arg(quotedInput(templateName)));
  templates::ChequeCanvas canvas;
  templates::LoadContext ctx;
  ctx.lastAmount = templates::texts::kSampleAmount;
  const templates::LeafSize leaf = templates::loadTemplate(*row, canvas, templates::LoadKind::OnSwitch, ctx);
  // The custom text where the cheque prints it: the designer's own guard
  // for it asks one thing more of old rows than printing does.
  if (templates::customTextUsable(*row, templates::CustomTextGuard::Printing)) {
    canvas.setLeft(ItemId::CustomText, row->number(QStringLiteral("R_B_x")));
    canvas.setTop(ItemId::CustomText, row->number(QStringLiteral("R_B_y")));
  } else {
    canvas.setLeft(ItemId::CustomText, 498);
    canvas.setTop(ItemId::CustomText, 328);
  }
  const QSizeF stated(leaf.width.toDouble(), leaf.height.toDouble());
  return calibrationPage(canvas, options, stated, templateName);
}

CalibrationPage forPrinter(const CalibrationPage &page, const IniFile &ini, const QString &printerName) {
  CalibrationPage out = page;
  out.printerName = printerName;
  out.correction = readCorrection(ini, printerName);
  out.margins = corrected(page.margins, out.correction);
  return out;
}

PageDrawing calibrationDrawing(const CalibrationPage &page) {
  PageDrawing d;
  d.sheetMm = page.sheetMm();
  const QSizeF sheet = page.sheetMm();
  const QPointF corner = page.leafCornerMm();
  auto line = [&](QPointF a, QPointF b, double widthMm, const QColor &colour) {
    d.line(a, b, widthMm, colour);
  };

  // The grid: whole millimetres from the leaf's corner, a centimetre beyond
  // the leaf, never off the sheet.
  const int firstX = std::max(-kGridBeyondLeafMm, int(std::ceil(-corner.x())));
  const int lastX = std::min(int(std::floor(page.leafMm.width())) + kGridBeyondLeafMm,
                             int(std::floor(sheet.width() - corner.x())));
  const int firstY = std::max(-kGridBeyondLeafMm, int(std::ceil(-corner.y())));
  const int lastY = std::min(int(std::floor(page.leafMm.height())) + kGridBeyondLeafMm,
                             int(std::floor(sheet.height() - corner.y())));
  if (firstX <= lastX && firstY <= lastY) {
    // Thin ones first, so that the thicker ones lie on top where they meet.
    for (int pass = 0; pass < 3; ++pass) {
      auto inPass = [pass](int mm) {
        return (mm % 10 == 0) ? pass == 2 : (mm % 5 == 0) ? pass == 1 : pass == 0;
      };
      for (int x = firstX; x <= lastX; ++x)
        if (inPass(x))
          line(corner + QPointF(x, firstY), corner + QPointF(x, lastY), gridLine(x).widthMm,
               gridLine(x).colour);
      for (int y = firstY; y <= lastY; ++y)
        if (inPass(y))
          line(corner + QPointF(firstX, y), corner + QPointF(lastX, y), gridLine(y).widthMm,
               gridLine(y).colour);
    }
  }

  // The leaf's outline.
  d.frame(QRectF(corner, page.leafMm), 0.3, kOutlineColour);

  // Centimetre numbers: along the top, above the leaf where the sheet leaves
  // room, else just inside it; along the left the same.
  const QFont numbers = markFont(7);
  const double numberHeight = layout96::lineHeight(numbers) / layout96::kPixelsPerMm;
  const double numbersY =
      corner.y() - numberHeight - 0.5 >= 0 ? corner.y() - numberHeight - 0.5 : corner.y() + 0.5;
  for (int x = firstX; x <= lastX; ++x) {
    if (x % 10 != 0) continue;
    drawText(d, QString::number(x / 10), QPointF(corner.x() + x + 0.6, numbersY), Qt::AlignLeft, 8, numbers,
             Qt::LeftToRight);
  }
  const double numbersX = corner.x() - 5 >= 0 ? corner.x() - 5 : corner.x() + 0.6;
  for (int y = firstY; y <= lastY; ++y) {
    if (y % 10 != 0 || y == 0) continue;
    drawText(d, QString::number(y / 10), QPointF(numbersX, corner.y() + y + 0.3), Qt::AlignLeft, 4.4, numbers,
             Qt::LeftToRight);
  }

  // A cross at each item, its name to the lower right of the cross's centre.
  const QFont names = markFont(8);
  for (const CalibrationMark &m : page.marks) {
    const QPointF at = corner + m.atMm;
    line(at - QPointF(4, 0), at + QPointF(4, 0), 0.2, kCrossColour);
    line(at - QPointF(0, 4), at + QPointF(0, 4), 0.2, kCrossColour);
    const double width = fonts::ShapedText(names, m.name, Qt::RightToLeft).width() / layout96::kPixelsPerMm;
    drawText(d, m.name, at + QPointF(1.2, 0.8), Qt::AlignLeft, width + 1, names, Qt::RightToLeft);
  }

  // What the sheet is and how to read it, below the grid where there is room,
  // else above it.
  QStringList notes{texts::kCalibrationTitle.arg(page.templateName), texts::kCalibrationHowTo1,
                    texts::kCalibrationHowTo2};
  if (page.printerName.isEmpty()) {
    notes << texts::kCalibrationNoPrinter;
  } else {
    notes << texts::kCalibrationPrinter.arg(page.printerName);
    notes << (page.correction.isZero()
                  ? texts::kCalibrationUncorrected
                  : texts::kCalibrationCorrected.arg(page.correction.horizontalMm, 0, 'f', 2)
                        .arg(page.correction.verticalMm, 0, 'f', 2));
  }
  const QFont noteFont = markFont(9);
  const double noteHeight = layout96::lineHeight(noteFont) / layout96::kPixelsPerMm;
  const double gridBottom = corner.y() + lastY;
  const double gridTop = corner.y() + firstY;
  const double needed = notes.size() * noteHeight + 6;
  double y = gridBottom + 6 + needed <= sheet.height() ? gridBottom + 6 : std::max(3.0, gridTop - needed);
  for (const QString &note : std::as_const(notes)) {
    drawText(d, note, QPointF(12, y), Qt::AlignRight, sheet.width() - 24, noteFont, Qt::RightToLeft);
    y += noteHeight;
  }
  return d;
}

void paintCalibration(QPainter &p, const CalibrationPage &page, double dpiX, double dpiY) {
  paintDrawing(p, calibrationDrawing(page), dpiX, dpiY);
}

void writeCalibrationPdf(const CalibrationPage &page, const QString &path) {
  PdfDocument pdf(path, {texts::kCalibrationTitle.arg(page.templateName)});
  pdf.add(calibrationDrawing(page));
  pdf.commit();
}

void writeCalibrationPng(const CalibrationPage &page, const QString &path, int dpi) {
  writeSheetPng(page.sheetMm(), dpi, path, [&](QPainter &p) { paintCalibration(p, page, dpi, dpi); });
}

} // namespace tarvand::printing
