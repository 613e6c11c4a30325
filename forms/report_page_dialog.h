#pragma once

#include "forms/report.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace tarvand::forms {

// The page of a report: paper A4, A5 or a size of the user's own (width ×
// height as it stands upright), orientation, the four margins and the copies.
class ReportPageDialog final : public QDialog {
  Q_OBJECT
public:
  explicit ReportPageDialog(const PageSetup &page, QWidget *parent = nullptr);
  PageSetup page() const;

  QComboBox *paperBox() const { return mPaper; }
  QComboBox *orientationBox() const { return mOrientation; }
  QDoubleSpinBox *widthBox() const { return mWidth; }
  QDoubleSpinBox *heightBox() const { return mHeight; }
  QDoubleSpinBox *marginBox(int side) const { return mMargins[side]; } // left, top, right, bottom
  QSpinBox *copiesBox() const { return mCopies; }

private:
  void paperChosen();

  QComboBox *mPaper = nullptr;
  QComboBox *mOrientation = nullptr;
  QDoubleSpinBox *mWidth = nullptr;
  QDoubleSpinBox *mHeight = nullptr;
  QDoubleSpinBox *mMargins[4] = {};
  QSpinBox *mCopies = nullptr;
};

} // namespace tarvand::forms
