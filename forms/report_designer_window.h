#pragma once

#include "forms/form_kind.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QToolBar;
class QUndoStack;
class QWidget;

namespace tarvand::forms {

class FormTemplates;
class Report;
class ReportCanvasWidget;
class ReportDocument;
struct ReportObject;

// Opens the report designer modally on the form's working copy (made from the
// built-in default when there is none). A working copy that does not load is
// shown in the standard error box and left as it is. Returns true when the
// user saved the design. The opener shows texts::kDesignWarning before it.
bool designReport(QWidget *parent, const FormTemplates &templates, FormKind kind);

// The designer of a form's report template: the page as it prints, the
// selected object's properties, the toolbar (save, undo, redo, add a memo,
// line or picture, delete, page setup). Every change is one step of the undo
// stack; saving writes the working copy in one go. The objects the form fills
// are marked on the page and keep their name; deleting one asks first, since
// without it the form's next print restores the fallback copy.
class ReportDesignerWindow final : public QDialog {
  Q_OBJECT
public:
  ReportDesignerWindow(const FormTemplates &templates, FormKind kind, const Report &report,
                       QWidget *parent = nullptr);
  ~ReportDesignerWindow() override;

  // Whether the design was saved at least once.
  bool saved() const { return mSaved; }
  // Writes the working copy; false (and the error shown) when it failed.
  bool save();

  // Selects the object called `name` (without regard to case).
  bool selectNamed(const QString &name);
  // A picture object from the image's own bytes (PNG, JPEG, BMP); false and
  // an error shown for anything else.
  bool addPicture(const QByteArray &bytes);

  ReportDocument &document() const { return *mDoc; }
  ReportCanvasWidget *canvas() const { return mCanvas; }
  QUndoStack *undoStack() const { return mUndo; }
  QAction *saveAction() const { return mSaveAction; }
  QAction *undoAction() const { return mUndoAction; }
  QAction *redoAction() const { return mRedoAction; }
  QAction *addMemoAction() const { return mAddMemo; }
  QAction *addLineAction() const { return mAddLine; }
  QAction *addPictureAction() const { return mAddPicture; }
  QAction *deleteAction() const { return mDelete; }
  QAction *pageAction() const { return mPageSetup; }
  QLineEdit *nameEdit() const { return mName; }
  QPlainTextEdit *textEdit() const { return mText; }
  QComboBox *fontBox() const { return mFont; }
  QDoubleSpinBox *sizeBox() const { return mSize; }
  QCheckBox *boldBox() const { return mBold; }
  QCheckBox *wrapBox() const { return mWrap; }
  QComboBox *alignBox() const { return mAlign; }                    // right, centre, left
  QComboBox *directionBox() const { return mDirection; }            // right to left, left to right
  QDoubleSpinBox *geometryBox(int i) const { return mGeometry[i]; } // x, y, width, height
  QDoubleSpinBox *penBox() const { return mPen; }

  // The faces offered for a memo: the template faces we substitute, the
  // installed faces that write Persian, and `current`.
  static QStringList offeredFonts(const QString &current);

protected:
  void reject() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void buildUi();
  void buildToolbar(QToolBar *bar);
  QWidget *buildPanel();
  void syncPanel();
  void updateTitle();
  // Pushes the selected object changed by `edit`, unless nothing changed.
  template <typename Edit> void editSelected(const QString &label, Edit edit, bool typing = false);
  void geometryEdited(qsizetype index, const QRectF &mm);
  void addObject(const ReportObject &object, const QString &label);
  void deleteSelected();
  void pickPicture();
  void pageSetup();

  const FormTemplates &mTemplates;
  FormKind mKind;
  ReportDocument *mDoc = nullptr;
  QUndoStack *mUndo = nullptr;
  ReportCanvasWidget *mCanvas = nullptr;
  bool mSaved = false;
  bool mSyncing = false;
  QAction *mSaveAction = nullptr;
  QAction *mUndoAction = nullptr;
  QAction *mRedoAction = nullptr;
  QAction *mAddMemo = nullptr;
  QAction *mAddLine = nullptr;
  QAction *mAddPicture = nullptr;
  QAction *mDelete = nullptr;
  QAction *mPageSetup = nullptr;
  QWidget *mPanel = nullptr;
  QLineEdit *mName = nullptr;
  QPlainTextEdit *mText = nullptr;
  QComboBox *mFont = nullptr;
  QDoubleSpinBox *mSize = nullptr;
  QCheckBox *mBold = nullptr;
  QCheckBox *mWrap = nullptr;
  QComboBox *mAlign = nullptr;
  QComboBox *mDirection = nullptr;
  QDoubleSpinBox *mGeometry[4] = {};
  QDoubleSpinBox *mPen = nullptr;
  QList<QWidget *> mMemoOnly;
  QList<QWidget *> mStrokeOnly;
};

} // namespace tarvand::forms
