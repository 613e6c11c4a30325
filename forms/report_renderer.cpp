#include "forms/report_renderer.h"

#include "core/error.h"
#include "forms/report.h"
#include "printing/page_drawing.h"
#include "printing/page_placement.h"
#include "printing/page_renderer.h"
#include "printing/pdf_document.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/shaped_text.h"
#include "templates/text_fit.h"

#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tarvand::forms {

TableRows::TableRows(QStringList columns, QList<QStringList> rows)
    : mColumns(std::move(columns)), mRows(std::move(rows)) {}

QString TableRows::value(qsizetype row, const QString &column) const {
  for (qsizetype c = 0; c < mColumns.size(); ++c)
    if (mColumns.at(c).compare(column, Qt::CaseInsensitive) == 0) return mRows.at(row).value(c);
  return QString();
}

QList<PageSlice> paginate(const Report &report, qsizetype rows) {
  const Band *data = report.band(BandKind::Data);
  if (!data) return {PageSlice{true, 0, 0, true}};
  const double room = report.page.printableSize().height();
  const Band *title = report.band(BandKind::Title);
  const Band *header = report.band(BandKind::PageHeader);
  const Band *footer = report.band(BandKind::Footer);
  const double headerHeight = header ? header->height : 0;
  QList<PageSlice> pages;
  PageSlice page{true, 0, 0, false};
  double y = (title ? title->height : 0) + headerHeight;
  for (qsizetype row = 0; row < rows; ++row) {
    // A row that does not fit goes to the next page, unless it stands alone
    // under the page header already: one taller than a page stays, so that
    // the list moves on.
    if (y + data->height > room + 1e-9 && (page.rowCount > 0 || y > headerHeight + 1e-9)) {
      pages.append(page);
      page = PageSlice{false, row, 0, false};
      y = headerHeight;
    }
    ++page.rowCount;
    y += data->height;
  }
  if (footer && y + footer->height > room + 1e-9 && (page.rowCount > 0 || page.title)) {
    pages.append(page);
    page = PageSlice{false, rows, 0, false};
  }
  page.footer = true;
  pages.append(page);
  return pages;
}

namespace {

QFont fontOf(const ReportObject &o) {
  const int whole = std::max(1, static_cast<int>(std::lround(o.fontSize)));
  QFont font = fonts::font(o.fontFamily, whole, o.bold);
  if (!qFuzzyCompare(o.fontSize, double(whole))) font.setPointSizeF(font.pointSizeF() * o.fontSize / whole);
  return font;
}

Qt::LayoutDirection directionOf(const ReportObject &o) {
  return o.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

// The smallest a memo's face goes to make a long text fit: 60 % of the
// design's size, as memos always shrank, but never under 7 points, below
// which the dots of a Naskh face run together on paper; a memo designed
// smaller than that keeps its size.
double legibleFloor(double designed) {
  return std::max(designed * 0.6, std::min(designed, 7.0));
}

// A memo's text as it prints in its box (96-DPI pixels): the face and the
// lines.
struct MemoText {
  QFont font;
  QStringList lines;
  double lineHeight = 0;
};

// A memo keeps to its box. A text too long for it (the largest amounts, in
// words or figures) first gets a smaller face, a step of 5 % at a time down
// to legibleFloor(); one that wraps fits its height, one that does not its
// width. A text that still does not fit (a purpose of 255 characters on one
// line's room) wraps, right to left like any memo, at the largest of those
// faces whose lines the box holds, and what the box cannot hold even at the
// smallest is cut, the last line ending in an ellipsis: nothing is drawn over
// the label beside the memo or past the page.
MemoText fitMemo(const ReportObject &o, const QString &text, const QSizeF &box) {
  const Qt::LayoutDirection direction = directionOf(o);
  MemoText fit{fontOf(o), {}, 0};
  const double full = fit.font.pointSizeF();
  const double floor = legibleFloor(full);
  const double step = full * 0.05;
  const auto lay = [&](bool wrap) {
    fit.lines =
        wrap ? fonts::wrapToWidth(fit.font, text, direction, box.width()) : text.split(QLatin1Char('\n'));
    fit.lineHeight = fonts::ShapedText(fit.font, QString(), direction).lineHeight();
  };
  const auto tooHigh = [&] { return fit.lines.size() * fit.lineHeight > box.height() + 0.01; };
  const auto tooWide = [&] {
    return std::any_of(fit.lines.cbegin(), fit.lines.cend(), [&](const QString &line) {
      return fonts::ShapedText(fit.font, line, direction).width() > box.width() + 0.01;
    });
  };
  const auto overflows = [&] { return o.wordWrap ? tooHigh() : tooWide(); };
  const auto shrinkUntil = [&](bool wrap, const auto &overflowing) {
    fit.font.setPointSizeF(full);
    lay(wrap);
    while (overflowing() && fit.font.pointSizeF() > floor + 1e-9) {
      fit.font.setPointSizeF(std::max(floor, fit.font.pointSizeF() - step));
      lay(wrap);
    }
    return !overflowing();
  };
  if (shrinkUntil(o.wordWrap, overflows)) return fit;
  if (!o.wordWrap && shrinkUntil(true, [&] { return tooHigh() || tooWide(); })) return fit;
  // At the smallest face, the lines that the box holds (one at least); the
  // last of them takes as much of the next as fits before the ellipsis.
  const qsizetype held =
      fit.lineHeight > 0 ? static_cast<qsizetype>((box.height() + 0.01) / fit.lineHeight) : fit.lines.size();
  const qsizetype kept = std::clamp<qsizetype>(held, 1, fit.lines.size());
  if (kept < fit.lines.size()) {
    const QString last = fit.lines.at(kept - 1) + QLatin1Char(' ') + fit.lines.at(kept);
    fit.lines.resize(kept);
    fit.lines.last() = fonts::elided(fit.font, last, direction, box.width());
  }
  for (QString &line : fit.lines)
    line = fonts::elided(fit.font, line, direction, box.width());
  return fit;
}

// "[Column]", "[Page]", "[Pages]" and "[Row]" of a band's memo.
QString expand(const QString &text, const RowSource *rows, qsizetype row, qsizetype page, qsizetype pages) {
  if (!text.contains(QLatin1Char('['))) return text;
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('['), i);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
    if (open < 0 || close < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    out += QStringView(text).mid(i, open - i);
    const QString name = text.mid(open + 1, close - open - 1);
    if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
      out += QString::number(page + 1);
    else if (name.compare(QLatin1String("Pages"), Qt::CaseInsensitive) == 0)
      out += QString::number(pages);
    else if (name.compare(QLatin1String("Row"), Qt::CaseInsensitive) == 0)
      out += row >= 0 ? QString::number(row + 1) : QString();
    else if (rows && row >= 0)
      out += rows->value(row, name);
    else
      out += text.mid(open, close - open + 1);
    i = close + 1;
  }
  return out;
}

// One page being laid out: pictures, lines and frames go onto the drawing
// at once, memos onto `placed` for the cheques' renderer, whose texts then
// go on top.
class PageBuilder final {
public:
  explicit PageBuilder(const Report &report) : mReport(report) {
    mDrawing.sheetMm = report.page.pageSize();
    mPlaced.margins = {report.page.marginLeft, 0, report.page.marginTop, 0};
  }

  void add(const ReportObject &o, double top, const QString &text) {
    const QRectF mm = o.rect.translated(0, top);
    switch (o.kind) {
    case ObjectKind::Memo:
      addMemo(o, mm, text);
      break;
    case ObjectKind::Picture:
      addPicture(o, mm);
      break;
    case ObjectKind::Line:
    case ObjectKind::Frame:
      addStroke(o, mm);
      break;
    }
  }

  printing::PageDrawing finish() {
    printing::PageDrawing texts = printing::drawingOf(mPlaced);
    for (printing::DrawnItem &item : texts.items)
      mDrawing.items.push_back(std::move(item));
    return std::move(mDrawing);
  }

private:
  QPointF onSheet(QPointF mm) const {
    return {mReport.page.marginLeft + mm.x(), mReport.page.marginTop + mm.y()};
  }

  void addMemo(const ReportObject &o, const QRectF &mm, const QString &text) {
    if (text.isEmpty()) return;
    const Qt::LayoutDirection direction = directionOf(o);
    const double k = layout96::kPixelsPerMm;
    const QRectF box(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
    const auto [font, lines, lineHeight] = fitMemo(o, text, box.size());
    const double used = lineHeight * lines.size();
    double y = box.y();
    if (o.valign == VAlign::Centre)
      y += (box.height() - used) / 2;
    else if (o.valign == VAlign::Bottom)
      y += box.height() - used;
    for (const QString &line : lines) {
      printing::PageObject p;
      p.name = o.name;
      p.text = line;
      p.font = font;
      p.rightToLeft = o.rightToLeft;
      p.alignRight = o.align != HAlign::Left;
      p.rect = QRectF(box.x(), y, box.width(), lineHeight);
      if (o.align == HAlign::Centre) {
        const double w = fonts::ShapedText(font, line, direction).width();
        p.rect.setX(box.x() + (box.width() - w) / 2);
        p.rect.setWidth(w);
      }
      mPlaced.objects.append(p);
      y += lineHeight;
    }
  }

  void addPicture(const ReportObject &o, const QRectF &mm) {
    if (o.picture.isEmpty()) return;
    const QImage image = QImage::fromData(o.picture);
    if (image.isNull()) return;
    const QRectF box(onSheet(mm.topLeft()), onSheet(mm.bottomRight()));
    // Kept in proportion and centred in its box.
    QSizeF size = image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    mDrawing.picture(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
  }

  void addStroke(const ReportObject &o, const QRectF &mm) {
    if (o.kind == ObjectKind::Line)
      mDrawing.line(onSheet(mm.topLeft()), onSheet(mm.bottomRight()), o.lineWidth, Qt::black);
    else
      mDrawing.frame(QRectF(onSheet(mm.topLeft()), onSheet(mm.bottomRight())), o.lineWidth, Qt::black);
    // However thin it was drawn, a line prints.
    std::get<printing::DrawnStroke>(mDrawing.items.back()).atLeastOneDot = true;
  }

  const Report &mReport;
  printing::PageDrawing mDrawing;
  printing::PlacedPage mPlaced;
};

QPageLayout layoutOf(const Report &report) {
  const QSizeF page = report.page.pageSize();
  const QSizeF upright(std::min(page.width(), page.height()), std::max(page.width(), page.height()));
  return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                     page.width() > page.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Every page, `copies` times, on a device already painting.
void paintAll(QPainter &painter, QPagedPaintDevice &device, const Report &report, const RowSource *rows,
              int copies, double dpi) {
  const QList<PageSlice> pages = paginate(report, rows ? rows->rowCount() : 0);
  bool first = true;
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    for (qsizetype i = 0; i < pages.size(); ++i) {
      if (!first) device.newPage();
      first = false;
      paintReportPage(painter, report, pages, i, rows, dpi, dpi);
    }
  }
}

} // namespace

printing::PageDrawing reportDrawing(const Report &report, const QList<PageSlice> &pages, qsizetype index,
                                    const RowSource *rows) {
  const PageSlice &slice = pages.at(index);
  PageBuilder page(report);
  const qsizetype pageCount = pages.size();
  for (const ReportObject &o : report.objects)
    page.add(o, 0, expand(o.text, nullptr, -1, index, pageCount));
  double y = 0;
  const auto placeBand = [&](const Band *band, qsizetype row) {
    if (!band) return;
    for (const ReportObject &o : band->objects)
      page.add(o, y, o.kind == ObjectKind::Memo ? expand(o.text, rows, row, index, pageCount) : QString());
    y += band->height;
  };
  if (slice.title) placeBand(report.band(BandKind::Title), -1);
  placeBand(report.band(BandKind::PageHeader), -1);
  if (const Band *data = report.band(BandKind::Data))
    for (qsizetype r = slice.firstRow; r < slice.firstRow + slice.rowCount; ++r)
      placeBand(data, r);
  if (slice.footer) placeBand(report.band(BandKind::Footer), -1);
  return page.finish();
}

void paintReportPage(QPainter &painter, const Report &report, const QList<PageSlice> &pages, qsizetype index,
                     const RowSource *rows, double dpiX, double dpiY) {
  printing::paintDrawing(painter, reportDrawing(report, pages, index, rows), dpiX, dpiY);
}

void writeReportPdf(const Report &report, const RowSource *rows, const QString &path, int copies) {
  const QList<PageSlice> pages = paginate(report, rows ? rows->rowCount() : 0);
  printing::PdfDocument pdf(path, {});
  for (int copy = 0; copy < std::max(1, copies); ++copy)
    for (qsizetype i = 0; i < pages.size(); ++i)
      pdf.add(reportDrawing(report, pages, i, rows));
  pdf.commit();
}

void writeReportPng(const Report &report, const RowSource *rows, const QString &path, qsizetype index,
                    int dpi) {
  const QList<PageSlice> pages = paginate(report, rows ? rows->rowCount() : 0);
  if (index < 0 || index >= pages.size())
    throw Error(QStringLiteral("گزارش %1 صفحه دارد و صفحه %2 ندارد").arg(pages.size()).arg(index + 1));
  printing::writeSheetPng(report.page.pageSize(), dpi, path, [&](QPainter &painter) {
    paintReportPage(painter, report, pages, index, rows, dpi, dpi);
  });
}

bool printReport(QPagedPaintDevice &device, const Report &report, const RowSource *rows, int copies,
                 const std::function<void()> &printed) {
  device.setPageLayout(layoutOf(report));
  QPainter painter(&device);
  if (!painter.isActive()) throw Error(QStringLiteral("چاپگر آماده چاپ نشد"));
  // The print preview paints through a page recorder (a picture engine); only
  // a real device prints.
  const bool real = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Picture;
  paintAll(painter, device, report, rows, copies, device.logicalDpiX());
  if (!painter.end()) throw Error(QStringLiteral("چاپگر صفحه ها را نپذيرفت"));
  if (real && printed) printed();
  return real && printed;
}

} // namespace tarvand::forms
