/*
 * A dialog and a painting routine for the printer calibration sheet. The dialog lists printers,
 * loads the saved correction of the chosen printer into two millimetre fields, and stores what is
 * typed there. It can also open a print preview of the sheet. paintCalibrationOnPrinter reads the
 * settings file again on every call and applies the stored correction, not the typed one. So a
 * correction shows on paper only after it is saved, and a saved one shows on the next preview
 * without reopening the dialog.
 */
#include "printing/calibration_dialog.h"

#include "core/error.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "printing/calibration_page.h"
#include "printing/calibration_texts.h"
#include "printing/page_print_dialog.h"
#include "printing/printer_correction.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvand::printing {

namespace {

// The settings file as it is now; a file that cannot be read gives no
// correction rather than no page.
IniFile currentSettings() {
  try {
    return IniFile::load(configPath());
  } catch (const Error &) {
    return {};
  }
}

} // namespace

void paintCalibrationOnPrinter(QPrinter &printer, const CalibrationPage &page) {
  // Only a native printer has a name to look a correction up by; PDF output gets an empty name, so
  // the sheet says no printer correction was applied.
  const QString name = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
  const CalibrationPage corrected = forPrinter(page, currentSettings(), name);
  // A PDF target is written whole by writeCalibrationPdf and the printer's layout is left
  // untouched.
  if (const QString file = pdfFileOf(printer); !file.isEmpty()) {
    writeCalibrationPdf(corrected, file);
    return;
  }
  // Zero margins on A4 in the page's own orientation put the painter's origin at the sheet's
  // top-left corner, which paintCalibration measures from.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                    page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  QPainter painter;
  beginPrinting(painter, printer);
  paintCalibration(painter, corrected, printer.resolution(), printer.resolution());
  // A false end means the printer refused the pages; that surfaces as an Error rather than a
  // silent blank print.
  if (!painter.end()) throw Error(QStringLiteral("چاپگر صفحه ها را نپذيرفت"));
}

TCalibration::TCalibration(std::function<CalibrationPage()> source, QWidget *parent)
    : QDialog(parent), mSource(std::move(source)) {
  setWindowTitle(texts::kCorrectionCaption);
  setLayoutDirection(Qt::RightToLeft);
  auto *root = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  root->addLayout(form);
  mPrinter = new QComboBox(this);
  mPrinter->setEditable(false);
  mPrinter->addItems(QPrinterInfo::availablePrinterNames());
  const QString session = sessionPrinter().printerName();
  // The session printer is added when it is not installed, so that it can still be chosen; with no
  // session printer, findText fails and the first entry is taken.
  if (!session.isEmpty() && mPrinter->findText(session) < 0) mPrinter->addItem(session);
  mPrinter->setCurrentIndex(mPrinter->findText(session));
  if (mPrinter->currentIndex() < 0 && mPrinter->count() > 0) mPrinter->setCurrentIndex(0);
  form->addRow(texts::kCorrectionPrinter, mPrinter);
  auto spin = [this] {
    auto *s = new QDoubleSpinBox(this);
    // Corrections range over ±30 mm; left-to-right direction keeps the minus sign before the
    // digits in the right-to-left dialog.
    s->setRange(-30, 30);
    s->setDecimals(2);
    s->setSingleStep(0.1);
    s->setLayoutDirection(Qt::LeftToRight);
    s->setAlignment(Qt::AlignRight);
    return s;
  };
  mHorizontal = spin();
  mVertical = spin();
  form->addRow(texts::kCorrectionHorizontal, mHorizontal);
  form->addRow(texts::kCorrectionVertical, mVertical);
  auto *hint = new QLabel(texts::kCorrectionHint, this);
  hint->setWordWrap(true);
  root->addWidget(hint);
  auto *buttons = new QHBoxLayout;
  root->addLayout(buttons);
  mPrint = new QPushButton(texts::kCorrectionPrint, this);
  mSave = new QPushButton(texts::kCorrectionSave, this);
  auto *back = new QPushButton(texts::kCorrectionBack, this);
  // Without this, Enter in a spin box would press Print or Save.
  for (QPushButton *b : {mPrint, mSave, back})
    b->setAutoDefault(false);
  buttons->addWidget(mPrint);
  buttons->addWidget(mSave);
  buttons->addStretch();
  buttons->addWidget(back);
  // A correction is kept per printer name, so there is nothing to save it under without a printer.
  const bool anyPrinter = mPrinter->count() > 0;
  mSave->setEnabled(anyPrinter);
  if (!anyPrinter) mSave->setToolTip(texts::kCorrectionNoPrinter);
  connect(mPrinter, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
  connect(mSave, &QPushButton::clicked, this, [this] { saveCorrection(); });
  connect(mPrint, &QPushButton::clicked, this, [this] { previewAndPrint(); });
  connect(back, &QPushButton::clicked, this, &QDialog::reject);
  // The index was set before the signal was connected, so the first printer's correction is loaded
  // here by hand.
  printerChosen();
}

void TCalibration::printerChosen() {
  const QString name = mPrinter->currentText();
  // Each change of printer reloads both fields from the file, dropping unsaved typed values.
  const PrinterCorrection c = readCorrection(currentSettings(), name);
  mHorizontal->setValue(c.horizontalMm);
  mVertical->setValue(c.verticalMm);
}

void TCalibration::saveCorrection() {
  const QString name = mPrinter->currentText();
  if (name.isEmpty()) {
    ui::inform(this, texts::kCorrectionNoPrinter);
    return;
  }
  // guarded shows any Error itself and returns false, so the confirmation appears only after a
  // successful store.
  if (ui::guarded(this, [&] { storeCorrection(name, {mHorizontal->value(), mVertical->value()}); }))
    alertWindow().showMessage(texts::kCorrectionSaved);
}

void TCalibration::previewAndPrint() {
  CalibrationPage page;
  if (!ui::guarded(this, [&] { page = mSource(); })) return;
  const QString name = mPrinter->currentText();
  const PrinterCorrection typed{mHorizontal->value(), mVertical->value()};
  // The preview paints the stored correction, so the user is told when the typed one differs.
  if (!name.isEmpty() && !(readCorrection(currentSettings(), name) == typed))
    ui::inform(this, texts::kCorrectionUnsavedPreview);
  SessionPrintJob job;
  QPrinter &printer = job.printer();
  if (!name.isEmpty()) printer.setPrinterName(name);
  QPrintPreviewDialog preview(&printer, this);
  preview.setLayoutDirection(Qt::RightToLeft);
  preview.resize(900, 700);
  connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
          [this, &page](QPrinter *p) { ui::guarded(this, [&] { paintCalibrationOnPrinter(*p, page); }); });
  preview.exec();
}

} // namespace tarvand::printing
