#pragma once

#include "templates/cheque_canvas.h"
#include "templates/template_loader.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QUrl;
class QSpinBox;
class QToolButton;

namespace tarvand {

class TDM_1;
class TMover;

namespace templates {
class TemplateRow;
class DesignerCanvasWidget;
class ItemLabelWidget;
class RulerWidget;
} // namespace templates

// The template designer: sample labels over the scanned leaf, moved and sized
// with the move/resize frame, styled from the toolbar and saved into the
// template's row. Created once and shown many times; the labels keep whatever
// the last load or edit left in them. Shared state keeps the names the rest
// of the program uses (ifmov, iClose, index, newcheek, dontsave, ...).
class TCheekDesighn final : public QDialog {
  Q_OBJECT
public:
  TCheekDesighn(TDM_1 &dm, QWidget *parent = nullptr);
  ~TCheekDesighn() override;

  templates::ChequeCanvas &canvas() { return mCanvas; }
  QComboBox *templateList() const { return mTemplateList; }
  // The chooser puts the name in the list and sets in_editor_ch before showing.
  void setTemplateName(const QString &name);
  QString templateName() const;
  // Reloads the names of the template list (after a template was added).
  void reloadTemplateNames();

  // Hidden commands of the screen, reachable through visible buttons here.
  void newTemplateFromFile(const QString &file); // "قالب جديد" without the dialog
  void saveNewTemplate();                        // opens the new-template screen
  void runSave();                                // the save logic
  void resetPositions();                         // "يکجا نمايي"
  void back();                                   // "بازگشت /Esc"
  // A picture at another resolution than 96 DPI, scaled to it; nullopt when
  // the picture is already near 96 DPI. `leafWidthMm` is the width typed.
  static std::optional<double> rescaleFactor(const QImage &picture, double leafWidthMm);

  // Where the new-template screen comes from; tests and the program set it.
  std::function<void(TCheekDesighn &)> openNewTemplateScreen;
  // Shown again when the screen closes, unless opened from the cheque screen.
  QWidget *mainWindow = nullptr;

  int ifmov = 0;
  int iClose = 0;
  int index = 0;
  bool newcheek = false;
  int dontsave = 0;
  bool in_editor_ch = false;
  bool ifFromChap = false;
  QString Str_MA_Send;
  int ifRTL = 0;
  int left_size = 0;
  int itemCode = 0;
  int sendItem = 0;
  // The template the cheque screen chose for printing; the chooser clears it
  // when it closes, so printing reads the template list again.
  int ChooseBK = 0;
  // The cheque screen's amount field as it reads now, for the perforation
  // text on showing; the cheque screen sets it when it is made.
  std::function<QString()> issueAmountText;
  // "چاپ آزمايشي": prints the calibration page of the items as they stand
  // now. It belongs to printing, which knows the position and offsets, so the
  // cheque screen hands it in; without it the button stays disabled.
  std::function<void(TCheekDesighn &)> openCalibrationScreen;
  // Opens the maker's web pages (the browser; tests replace it).
  std::function<void(const QUrl &)> openPage;

  QPushButton *saveButton() const { return mSave; }
  QPushButton *saveNewButton() const { return mSaveNew; }
  QPushButton *newButton() const { return mNew; }
  QSpinBox *sizeControl() const { return mSize; }
  QComboBox *fontList() const { return mFont; }
  QCheckBox *moveCheck() const { return mMoveCheck; }
  QCheckBox *allFontsCheck() const { return mAllFonts; }
  QDoubleSpinBox *leafWidthEdit() const { return mLeafWidth; }
  QDoubleSpinBox *leafHeightEdit() const { return mLeafHeight; }
  QLabel *coordinates() const { return mCoords; }
  QCheckBox *nationalIdCheck() const { return mNationalIdCheck; }
  QPushButton *calibrationButton() const { return mCalibrate; }
  QWidget *itemWidget(templates::ItemId id) const;
  QWidget *pictureArea() const;
  TMover *mover() const { return mMover; }

  // Called by the new-template screen after it saved `name`.
  void newTemplateSaved(const QString &name);

protected:
  void showEvent(QShowEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void buildUi();
  void loadOnShow();
  void loadOnSwitch();
  void loadOnDecline();
  void afterLoad(const templates::LeafSize &leaf);
  std::optional<templates::TemplateRow> fetchRow();
  void itemClicked(templates::ItemId id);
  void sizeChanged(int value);
  void fontChosen(const QString &face);
  void colourChosen();
  void justify(templates::Justify j);
  bool moving(QWidget *control, QRect &r);
  void changed();
  void templateSwitched(int position);
  void askSave();
  void askNewTemplate();
  void finishClosing();
  void showCoordinates(QPoint designer);
  void syncRuler();
  std::optional<templates::ItemId> idOf(QWidget *w) const;

  TDM_1 &mDm;
  templates::ChequeCanvas mCanvas;
  templates::LoadContext mCtx;
  templates::DesignerCanvasWidget *mArea = nullptr;
  templates::RulerWidget *mRuler = nullptr;
  templates::RulerWidget *mStrip = nullptr;
  std::array<templates::ItemLabelWidget *, templates::kItemCount> mLabels{};
  TMover *mMover = nullptr;
  QComboBox *mTemplateList = nullptr;
  QSpinBox *mSize = nullptr;
  QComboBox *mFont = nullptr;
  QToolButton *mRight = nullptr;
  QToolButton *mCenter = nullptr;
  QToolButton *mLeft = nullptr;
  QCheckBox *mAllFonts = nullptr;
  QPushButton *mColour = nullptr;
  QDoubleSpinBox *mLeafWidth = nullptr;
  QDoubleSpinBox *mLeafHeight = nullptr;
  QCheckBox *mMoveCheck = nullptr;
  QPushButton *mSave = nullptr;
  QPushButton *mReset = nullptr;
  QCheckBox *mNationalIdCheck = nullptr;
  QPushButton *mCalibrate = nullptr;
  QPushButton *mNew = nullptr;
  QPushButton *mSaveNew = nullptr;
  QPushButton *mBack = nullptr;
  QLabel *mCoords = nullptr;
  bool mLoading = false;
  bool mClosing = false;
  // The row last loaded, for the size rule's "back to the stored x".
  std::unique_ptr<templates::TemplateRow> mRow;
};

} // namespace tarvand
