#pragma once

#include "forms/report.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace tarvand::forms {

class RowSource;

// printReport on a printer, except that a job the user sent to a PDF file is
// written by cairo (writeReportPdf) instead of painted on Qt's PDF printer:
// the file then carries its texts as typed. `printed` is called as for a
// printer.
bool printReportOn(QPrinter &printer, const Report &report, const RowSource *rows, int copies,
                   const std::function<void()> &printed = {});

// The preview of a filled form, from which the user prints. The sheet is
// shown once, whatever the copies; the print button sends the job with the
// report's copies to the session's printer (the one the cheques print on)
// and calls `printed` once when that job really went to the printer, never
// for the preview's own painting. Closing without printing changes nothing.
class FormPreviewWindow final : public QDialog {
  Q_OBJECT

public:
  FormPreviewWindow(Report report, std::function<void()> printed, QWidget *parent = nullptr);
  ~FormPreviewWindow() override;

  QPrintPreviewWidget *preview() const { return mPreview; }
  QPushButton *printButton() const { return mPrint; }
  const Report &report() const { return mReport; }

  // Runs before each job: `claim` may still change the report (the number
  // the document bears); `unclaimed` runs when that job then did not print.
  // A claim that throws prints nothing (its error is shown).
  void setClaim(std::function<void(Report &)> claim, std::function<void()> unclaimed);

  // Prints the job on the session printer; false when nothing was printed
  // (the printer refused, shown in the error box).
  bool print();
  // Lets the user pick the session printer (and its paper tray) for the jobs
  // that follow; the copies stay the form's.
  void choosePrinter();

private:
  void showPrinterName();

  Report mReport;
  std::function<void()> mPrinted;
  std::function<void(Report &)> mClaim;
  std::function<void()> mUnclaimed;
  std::unique_ptr<QPrinter> mPreviewPrinter;
  QPrintPreviewWidget *mPreview = nullptr;
  QPushButton *mPrint = nullptr;
  QLabel *mPrinterName = nullptr;
};

} // namespace tarvand::forms
