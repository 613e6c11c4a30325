/*
 * Shows a filled report in a print preview and prints it through the session printer. The preview
 * widget repaints one copy through printReportOn whenever it asks. print() may first claim a
 * document number through the callbacks set by setClaim, then paints every copy. If a claimed
 * number did not print, it is given back. The printed callback from the constructor is passed on
 * only on the print path.
 */
#include "forms/form_preview_window.h"

#include "forms/report_renderer.h"
#include "printing/page_print_dialog.h"
#include "widgets/fitted_window.h"
#include "widgets/message_dialog.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand::forms {

namespace {

const QString kPrint = QStringLiteral("چاپ  Ctrl+P");
const QString kChoosePrinter = QStringLiteral("انتخاب چاپگر");
const QString kZoomIn = QStringLiteral("بزرگ نمايي");
const QString kZoomOut = QStringLiteral("کوچک نمايي");
const QString kFitWidth = QStringLiteral("به اندازه عرض صفحه");
const QString kFitPage = QStringLiteral("تمام صفحه");
const QString kClose = QStringLiteral("بستن  ESC");
const QString kPreviewTitle = QStringLiteral("پيش نمايش");
const QString kPrinterPrefix = QStringLiteral("چاپگر: ");
const QString kNoPrinter = QStringLiteral("چاپگري نصب نشده است");

} // namespace

// For a printer set to a PDF file, the report goes straight into that file. The printed callback,
// if given, runs at once, and the result is true only when a callback was given. Other printers go
// through printReport.
bool printReportOn(QPrinter &printer, const Report &report, const RowSource *rows, int copies,
                   const std::function<void()> &printed) {
  const QString file = printing::pdfFileOf(printer);
  if (file.isEmpty()) return printReport(printer, report, rows, copies, printed);
  writeReportPdf(report, rows, file, copies);
  if (printed) printed();
  return bool(printed);
}

FormPreviewWindow::FormPreviewWindow(Report report, std::function<void()> printed, QWidget *parent)
    : QDialog(parent), mReport(std::move(report)), mPrinted(std::move(printed)),
      mPreviewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("FormPreview"));
  setWindowTitle(kPreviewTitle);
  setLayoutDirection(Qt::RightToLeft);

  // The preview's own printer only carries the sheet's size: its paint engine
  // records pages, so printReport never counts them as printed.
  mPreviewPrinter->setFullPage(true);
  mPreview = new QPrintPreviewWidget(mPreviewPrinter.get(), this);
  mPreview->setObjectName(QStringLiteral("PreviewPages"));
  // Pages read the same way in either direction; the scroll bars of a
  // right-to-left preview would start at the sheet's far edge.
  mPreview->setLayoutDirection(Qt::LeftToRight);
  // No printed callback is passed here, so repainting the preview never moves the document number.
  connect(mPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
    // One copy on screen; the copies are the printer's business.
    ui::guarded(this, [&] { printReportOn(*printer, mReport, nullptr, 1); });
  });

  auto *bar = new QHBoxLayout;
  // action is a template parameter, so each lambda connects to clicked directly.
  auto tool = [&](const QString &text, const char *icon, const char *name, auto action) {
    auto *b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(text);
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, action);
    bar->addWidget(b);
    return b;
  };
  mPrint = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), kPrint, this);
  mPrint->setObjectName(QStringLiteral("PrintButton"));
  mPrint->setAutoDefault(false);
  connect(mPrint, &QPushButton::clicked, this, [this] { print(); });
  bar->addWidget(mPrint);
  tool(kChoosePrinter, "printer", "ChoosePrinter", [this] { choosePrinter(); });
  mPrinterName = new QLabel(this);
  mPrinterName->setObjectName(QStringLiteral("PrinterName"));
  bar->addWidget(mPrinterName);
  bar->addStretch(1);
  tool(kZoomIn, "zoom-in", "ZoomIn", [this] { mPreview->zoomIn(); });
  tool(kZoomOut, "zoom-out", "ZoomOut", [this] { mPreview->zoomOut(); });
  tool(kFitWidth, "zoom-fit-width", "FitWidth", [this] { mPreview->fitToWidth(); });
  tool(kFitPage, "zoom-fit-page", "FitPage", [this] { mPreview->fitInView(); });
  auto *close = new QPushButton(QIcon::fromTheme(QStringLiteral("window-close")), kClose, this);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  bar->addWidget(close);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(mPreview, 1);

  const std::pair<QKeySequence, std::function<void()>> keys[] = {
      {QKeySequence::Print, [this] { print(); }},
      {QKeySequence::ZoomIn, [this] { mPreview->zoomIn(); }},
      {QKeySequence::ZoomOut, [this] { mPreview->zoomOut(); }},
  };
  for (const auto &[key, action] : keys)
    connect(new QShortcut(key, this), &QShortcut::activated, this, action);

  showPrinterName();
  resize(900, 700);
  ui::fitWindowToScreen(this);
  // fitInView runs last, after the window has its final size.
  mPreview->fitInView();
}

FormPreviewWindow::~FormPreviewWindow() = default;

// Until this is called, mClaim stays empty and print uses the box's number as it stands.
void FormPreviewWindow::setClaim(std::function<void(Report &)> claim, std::function<void()> unclaimed) {
  mClaim = std::move(claim);
  mUnclaimed = std::move(unclaimed);
}

bool FormPreviewWindow::print() {
  // A job the printer refused leaves nothing behind for the next one.
  printing::SessionPrintJob job;
  QPrinter &printer = job.printer();
  bool done = false;
  bool claimed = false;
  ui::guarded(this, [&] {
    // The claim writes into mReport before painting, so the printed sheet carries the granted
    // number. updatePreview repaints the screen copy to match.
    if (mClaim) {
      mClaim(mReport);
      claimed = true;
      // The sheet on screen shows what is printed.
      mPreview->updatePreview();
    }
    // The sheet is the form's own (its margins are in the design), and the
    // copies are painted by us, collated, so the printer must not repeat them.
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setDocName(windowTitle());
    // done is what printReportOn returned. It stays false if the guarded call did not reach this
    // step.
    done = printReportOn(printer, mReport, nullptr, mReport.page.copies, mPrinted);
  });
  // A number that was claimed but whose job did not report done is handed back through mUnclaimed.
  if (claimed && !done && mUnclaimed) ui::guarded(this, mUnclaimed);
  return done;
}

void FormPreviewWindow::choosePrinter() {
  {
    printing::SessionPrintJob job;
    QPrintDialog dialog(&job.printer(), this);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.exec();
  }
  showPrinterName();
}

// For PDF output the label shows the file name. An empty name shows kNoPrinter.
void FormPreviewWindow::showPrinterName() {
  const QPrinter &printer = printing::sessionPrinter();
  QString name =
      printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
  mPrinterName->setText(name.isEmpty() ? kNoPrinter : kPrinterPrefix + name);
}

} // namespace tarvand::forms
