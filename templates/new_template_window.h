#pragma once

#include "widgets/key_first_dialog.h"

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace tarvand {

class TCheekDesighn;
class TDM_1;

// The new-template screen: stores what the designer holds (picture, places,
// faces, sample texts) as a template under a new name, with the leaf size
// typed here. Created once; it hooks itself into the designer's
// new-template commands, which open it modally.
class TSaveCheek final : public KeyFirstDialog {
  Q_OBJECT
public:
  TSaveCheek(TDM_1 &dm, TCheekDesighn &designer, QWidget *parent = nullptr);
  ~TSaveCheek() override;
  TSaveCheek(const TSaveCheek &) = delete;
  TSaveCheek &operator=(const TSaveCheek &) = delete;

  // "ذخيره": refuses an empty or taken name with its message and writes
  // nothing; otherwise inserts the row, tells the designer and closes.
  // Returns true when a row was written.
  bool save();
  // "بازگشت /Esc": closes and re-opens the shared template dataset.
  void back();

  QLineEdit *nameEdit() const { return mName; }
  QDoubleSpinBox *lengthEdit() const { return mLength; }
  QDoubleSpinBox *widthEdit() const { return mWidth; }
  QPushButton *saveButton() const { return mSave; }
  QPushButton *backButton() const { return mBack; }

protected:
  void showEvent(QShowEvent *e) override;

private:
  bool handleKey(QKeyEvent *e) override;

  TDM_1 &mDm;
  TCheekDesighn &mDesigner;
  QLineEdit *mName = nullptr;
  QDoubleSpinBox *mLength = nullptr;
  QDoubleSpinBox *mWidth = nullptr;
  QPushButton *mSave = nullptr;
  QPushButton *mBack = nullptr;
};

} // namespace tarvand
