#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QPushButton;

namespace tarvand::printing {

struct CalibrationPage;

// "چاپ آزمايشي": prints the calibration page on the session's printer (after
// its preview) and keeps the chosen printer's correction, which every later
// cheque and test page on that printer gets on top of position and offsets.
class TCalibration final : public QDialog {
  Q_OBJECT
public:
  // `source` makes the page as the opener's template and options stand now;
  // it may throw Error, which the dialog shows.
  TCalibration(std::function<CalibrationPage()> source, QWidget *parent = nullptr);

  QComboBox *printerList() const { return mPrinter; }
  QDoubleSpinBox *horizontalField() const { return mHorizontal; }
  QDoubleSpinBox *verticalField() const { return mVertical; }
  QPushButton *saveButton() const { return mSave; }
  QPushButton *printButton() const { return mPrint; }

  void saveCorrection();
  void previewAndPrint();

private:
  void printerChosen();

  std::function<CalibrationPage()> mSource;
  QComboBox *mPrinter = nullptr;
  QDoubleSpinBox *mHorizontal = nullptr;
  QDoubleSpinBox *mVertical = nullptr;
  QPushButton *mPrint = nullptr;
  QPushButton *mSave = nullptr;
};

// Paints the calibration page on `printer`, moved by the correction of the
// printer's name when it is a real printer (a PDF printer gets none).
void paintCalibrationOnPrinter(QPrinter &printer, const CalibrationPage &page);

} // namespace tarvand::printing
