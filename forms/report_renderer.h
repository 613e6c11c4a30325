#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace tarvand::printing {
struct PageDrawing;
}

namespace tarvand::forms {

class Report;

// The rows a band report prints, read one at a time while its pages are
// painted, so that a long list is never held twice.
class RowSource {
public:
  virtual ~RowSource() = default;
  virtual qsizetype rowCount() const = 0;
  // The value of the column called `column` (without regard to case) in
  // `row`; an unknown column gives an empty text.
  virtual QString value(qsizetype row, const QString &column) const = 0;
};

// Rows held in a list, with the column names in a header.
class TableRows final : public RowSource {
public:
  TableRows(QStringList columns, QList<QStringList> rows);
  qsizetype rowCount() const override { return mRows.size(); }
  QString value(qsizetype row, const QString &column) const override;

private:
  QStringList mColumns;
  QList<QStringList> mRows;
};

// What one page of a report carries: the title (first page only), the page
// header (every page), `rowCount` data rows from `firstRow`, and the footer
// (after the last row).
struct PageSlice {
  bool title = false;
  qsizetype firstRow = 0;
  qsizetype rowCount = 0;
  bool footer = false;
  bool operator==(const PageSlice &) const = default;
};

// The pages of `report` for `rows` data rows, computed without painting: a
// row that does not fit below the rows before it opens a new page under the
// page header; the footer follows the last row, on a page of its own when it
// does not fit. A report without a data band is one page.
QList<PageSlice> paginate(const Report &report, qsizetype rows);

// Page `index` of `pages` laid out once for either painter
// (printing::PageDrawing), on the whole sheet: frames, lines and pictures
// first, then the texts through the cheques' own renderer (HarfBuzz glyph
// runs, so Persian prints shaped and whole). A memo keeps to its box: a text
// too long for it gets a smaller face down to a legible size, wraps between
// words and, where even that does not hold it, is cut with an ellipsis;
// glyphs are never clipped.
printing::PageDrawing reportDrawing(const Report &report, const QList<PageSlice> &pages, qsizetype index,
                                    const RowSource *rows);
// That page painted on a device that covers the whole sheet (origin at the
// paper's top-left corner) at `dpiX` x `dpiY`.
void paintReportPage(QPainter &painter, const Report &report, const QList<PageSlice> &pages, qsizetype index,
                     const RowSource *rows, double dpiX, double dpiY);

// Every page, `copies` times over (collated), into one PDF of the report's
// page size, page by page, written by cairo (printing::PdfDocument); nothing
// appears at `path` unless all of it was written. Throws Error.
void writeReportPdf(const Report &report, const RowSource *rows, const QString &path, int copies = 1);
// Page `index` as a picture at `dpi`, white underneath. Throws Error.
void writeReportPng(const Report &report, const RowSource *rows, const QString &path, qsizetype index = 0,
                    int dpi = 150);

// The printer path: every page, `copies` times, on `device` (a printer set
// to full page, or a PDF writer). When the device is a real one and not the
// preview's page recorder, `printed` is called once for the whole job,
// whatever the copies, after its last page. Returns whether it was called.
bool printReport(QPagedPaintDevice &device, const Report &report, const RowSource *rows, int copies,
                 const std::function<void()> &printed = {});

} // namespace tarvand::forms
