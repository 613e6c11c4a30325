/*
 * Runs the report designer dialog. designReport loads the form's template for design, shows the
 * window and reports whether a save happened. The window holds a ReportDocument, a QUndoStack and
 * a ReportCanvasWidget. Every edit, from the toolbar, the property panel or a drag on the canvas,
 * is pushed as an undo command that changes the document; the document's changed signal then
 * redraws the canvas and refills the panel through syncPanel. The mSyncing flag keeps those
 * refills from being taken as new edits. Saving writes the document to the template's working copy
 * and marks the stack clean, and the title and the closing question follow that state.
 */
#include "forms/report_designer_window.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "forms/form_kind.h"
#include "forms/form_templates.h"
#include "forms/report_canvas_widget.h"
#include "forms/report_document.h"
#include "forms/report_edit_commands.h"
#include "forms/report_file.h"
#include "forms/report_page_dialog.h"
#include "platform/bounded_file.h"
#include "templates/font_substitution.h"
#include "widgets/fitted_window.h"
#include "widgets/message_dialog.h"
#include "widgets/rtl_text_widget.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace tarvand::forms {

namespace {

// The designer's own words.
const QString kCaption = QStringLiteral("طراحي گزارش");
const QString kSave = QStringLiteral("ذخيره");
const QString kUndo = QStringLiteral("واگرد");
const QString kRedo = QStringLiteral("از نو");
const QString kAddMemo = QStringLiteral("متن تازه");
const QString kAddLine = QStringLiteral("خط تازه");
const QString kAddPicture = QStringLiteral("تصوير تازه");
const QString kDelete = QStringLiteral("حذف");
const QString kPageSetup = QStringLiteral("تنظيم صفحه");
const QString kMove = QStringLiteral("جابجايي");
const QString kResize = QStringLiteral("تغيير اندازه");
const QString kEditText = QStringLiteral("ويرايش متن");
const QString kEditProperty = QStringLiteral("تغيير ويژگي");
const QString kNewMemoText = QStringLiteral("متن");
const QString kPictureFiles = QStringLiteral("تصوير (*.png *.jpg *.jpeg *.bmp)");
const QString kNotAPicture = QStringLiteral("اين فايل تصوير PNG، JPEG يا BMP نيست");
const QString kDeleteFilledTitle = QStringLiteral("حذف از گزارش");
const QString kDeleteFilled =
    QStringLiteral("متن «%1» را فرم پر مي کند؛ بدون آن، هنگام چاپ فايل صحيح جايگزين گزارش مي شود. حذف شود؟");
const QString kCloseTitle = QStringLiteral("بستن طراحي گزارش");
const QString kCloseQuestion = QStringLiteral("تغييرات گزارش ذخيره شود؟");
const QString kCancel = QStringLiteral("انصراف");

// Faces the forms' templates name, drawn through the substitution table.
const QStringList kTemplateFaces = {
    QStringLiteral("B Nazanin"), QStringLiteral("B Titr"),       QStringLiteral("B Yekan"),
    QStringLiteral("B Koodak"),  QStringLiteral("B Lotus"),      QStringLiteral("B Mitra"),
    QStringLiteral("B Roya"),    QStringLiteral("IranNastaliq"), QStringLiteral("Tahoma")};

// QIcon::fromTheme gives an empty icon when the theme lacks the name, leaving the button with its
// text only.
QIcon icon(const char *name) {
  return QIcon::fromTheme(QLatin1String(name));
}

// Sets the box only when its value differs, so a refill that finds the same value does nothing.
template <typename Box, typename Value> void setQuietly(Box *box, const Value &value) {
  if (box->value() != value) box->setValue(value);
}

} // namespace

bool designReport(QWidget *parent, const FormTemplates &templates, FormKind kind) {
  Report report;
  try {
    // When the template cannot be loaded, the error is shown and the designer does not open, so
    // false is returned.
    report = templates.loadForDesign(kind);
  } catch (const Error &e) {
    ui::showError(parent, e.message());
    return false;
  }
  ReportDesignerWindow window(templates, kind, report, parent);
  ui::fitWindowToScreen(&window);
  window.exec();
  // This is true when any save succeeded during the session, even if later changes were dropped on
  // close.
  return window.saved();
}

QStringList ReportDesignerWindow::offeredFonts(const QString &current) {
  // Asking the font database for every family on every edit would slow the
  // typing down; the faces only change when fonts are added, at start.
  static const QStringList base = [] {
    QStringList faces = kTemplateFaces;
    for (const QString &family : fonts::installedFaces())
      if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Arabic)) faces << family;
    return faces;
  }();
  QStringList faces = base;
  // The object's own face is added, so a face outside the list still shows and stays selectable.
  if (!current.isEmpty()) faces << current;
  faces.sort(Qt::CaseInsensitive);
  // Removing duplicates after sorting is case-sensitive, so only exact repeats, such as a template
  // face that is also installed, collapse.
  faces.removeDuplicates();
  return faces;
}

ReportDesignerWindow::ReportDesignerWindow(const FormTemplates &templates, FormKind kind,
                                           const Report &report, QWidget *parent)
    : QDialog(parent), mTemplates(templates), mKind(kind) {
  // Fonts from the working folder are loaded before the panel first asks for faces.
  fonts::loadWorkingFolderFonts();
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  mDoc = new ReportDocument(report, this);
  mUndo = new QUndoStack(this);
  // buildUi creates mCanvas, so the connections to it must come after, and the first syncPanel
  // fills the empty panel.
  buildUi();
  connect(mDoc, &ReportDocument::changed, this, &ReportDesignerWindow::syncPanel);
  connect(mCanvas, &ReportCanvasWidget::selectionChanged, this, &ReportDesignerWindow::syncPanel);
  connect(mCanvas, &ReportCanvasWidget::geometryEdited, this, &ReportDesignerWindow::geometryEdited);
  connect(mUndo, &QUndoStack::cleanChanged, this, &ReportDesignerWindow::updateTitle);
  syncPanel();
  updateTitle();
  resize(1340, 720);
}

ReportDesignerWindow::~ReportDesignerWindow() {
  // The children below outlive this part of the window: QWidget deletes them
  // later, and the undo stack announces its clean state as it goes. A slot of
  // ours run then would work on a window that is no longer one.
  for (QObject *child :
       {static_cast<QObject *>(mUndo), static_cast<QObject *>(mDoc), static_cast<QObject *>(mCanvas)})
    disconnect(child, nullptr, this, nullptr);
}

void ReportDesignerWindow::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  auto *bar = new QToolBar;
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  buildToolbar(bar);
  root->addWidget(bar);
  auto *body = new QHBoxLayout;
  root->addLayout(body, 1);
  auto *panel = new QScrollArea;
  panel->setWidget(buildPanel());
  panel->setWidgetResizable(true);
  panel->setFixedWidth(290);
  panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  body->addWidget(panel);
  // The canvas marks the names that requiredNames gives for this form kind as filled.
  mCanvas = new ReportCanvasWidget(*mDoc, requiredNames(mKind));
  body->addWidget(mCanvas, 1);
  mCanvas->addAction(mDelete);
  mCanvas->setFocus();
}

void ReportDesignerWindow::buildToolbar(QToolBar *bar) {
  mSaveAction = bar->addAction(icon("document-save"), kSave, this, [this] { save(); });
  mSaveAction->setShortcut(QKeySequence::Save);
  bar->addSeparator();
  mUndoAction = mUndo->createUndoAction(this, kUndo);
  mUndoAction->setIcon(icon("edit-undo"));
  // The undo shortcut is given explicitly, and the same sequences are checked by eventFilter.
  mUndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  mRedoAction = mUndo->createRedoAction(this, kRedo);
  mRedoAction->setIcon(icon("edit-redo"));
  mRedoAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  bar->addAction(mUndoAction);
  bar->addAction(mRedoAction);
  // The labels carry the step's name; the buttons keep a short one.
  for (QAction *a : {mUndoAction, mRedoAction})
    a->setIconText(a == mUndoAction ? kUndo : kRedo);
  bar->addSeparator();
  mAddMemo = bar->addAction(icon("insert-text"), kAddMemo, this, [this] {
    ReportObject o;
    o.kind = ObjectKind::Memo;
    const QSizeF room = mDoc->report().page.printableSize();
    // A new memo is 40 by 8 mm, centred in the printable area: on 190 by 277 mm it lands at (75,
    // 134.5).
    o.rect = QRectF(room.width() / 2 - 20, room.height() / 2 - 4, 40, 8);
    o.text = kNewMemoText;
    // addObject appends the memo, selects it and gives the canvas the focus.
    addObject(o, kAddMemo);
  });
  mAddLine = bar->addAction(icon("draw-line"), kAddLine, this, [this] {
    ReportObject o;
    o.kind = ObjectKind::Line;
    const QSizeF room = mDoc->report().page.printableSize();
    // A new line is 60 mm across with height 0, so it is a horizontal rule through the centre.
    o.rect = QRectF(room.width() / 2 - 30, room.height() / 2, 60, 0);
    addObject(o, kAddLine);
  });
  mAddPicture = bar->addAction(icon("insert-image"), kAddPicture, this, &ReportDesignerWindow::pickPicture);
  mDelete = bar->addAction(icon("edit-delete"), kDelete, this, &ReportDesignerWindow::deleteSelected);
  mDelete->setShortcut(QKeySequence::Delete);
  // With this context, Delete fires only while the canvas, the one widget holding the action, has
  // the focus.
  mDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  bar->addSeparator();
  mPageSetup =
      bar->addAction(icon("document-properties"), kPageSetup, this, &ReportDesignerWindow::pageSetup);
  // Every shortcut works wherever the focus is in the window, the delete key
  // only on the page (in a field it deletes characters).
  addActions({mSaveAction, mUndoAction, mRedoAction});
}

QWidget *ReportDesignerWindow::buildPanel() {
  auto *panel = new QWidget;
  mPanel = panel;
  auto *column = new QVBoxLayout(panel);

  auto *what = new QGroupBox(QStringLiteral("شيء انتخاب شده"));
  auto *whatForm = new QFormLayout(what);
  mName = new QLineEdit;
  mName->setLayoutDirection(Qt::LeftToRight);
  whatForm->addRow(QStringLiteral("نام"), mName);
  mText = new QPlainTextEdit;
  ui::writeRightToLeft(mText);
  mText->setUndoRedoEnabled(false); // the designer's own undo covers typing
  // The filter lets the designer's undo and redo keys pass the text field; see eventFilter.
  mText->installEventFilter(this);
  mText->setFixedHeight(80);
  whatForm->addRow(QStringLiteral("متن"), mText);
  column->addWidget(what);

  auto *look = new QGroupBox(QStringLiteral("قلم و چينش"));
  auto *lookForm = new QFormLayout(look);
  mFont = new QComboBox;
  lookForm->addRow(QStringLiteral("قلم"), mFont);
  mSize = new QDoubleSpinBox;
  mSize->setRange(4, 96);
  mSize->setDecimals(1);
  mSize->setLayoutDirection(Qt::LeftToRight);
  mSize->setKeyboardTracking(false); // "17" typed is one step, not 1 then 17
  lookForm->addRow(QStringLiteral("اندازه"), mSize);
  mBold = new QCheckBox(QStringLiteral("پررنگ"));
  lookForm->addRow(QString(), mBold);
  mAlign = new QComboBox;
  mAlign->addItems({QStringLiteral("راست چين"), QStringLiteral("وسط چين"), QStringLiteral("چپ چين")});
  lookForm->addRow(QStringLiteral("چينش"), mAlign);
  mDirection = new QComboBox;
  mDirection->addItems({QStringLiteral("راست به چپ"), QStringLiteral("چپ به راست")});
  lookForm->addRow(QStringLiteral("جهت نوشتن"), mDirection);
  mWrap = new QCheckBox(QStringLiteral("شکستن سطر ها"));
  lookForm->addRow(QString(), mWrap);
  column->addWidget(look);
  // syncPanel enables these only for memos and mStrokeOnly only for lines and frames.
  mMemoOnly = {mText, mFont, mSize, mBold, mAlign, mDirection, mWrap};

  auto *place = new QGroupBox(QStringLiteral("جا و اندازه (ميلي متر)"));
  auto *placeForm = new QFormLayout(place);
  const QString labels[4] = {QStringLiteral("از چپ"), QStringLiteral("از بالا"), QStringLiteral("پهنا"),
                             QStringLiteral("بلندي")};
  for (int i = 0; i < 4; ++i) {
    mGeometry[i] = new QDoubleSpinBox;
    // Left and top may go to -1000 mm, past the margins; width and height stay at 0 or more.
    mGeometry[i]->setRange(i < 2 ? -1000 : 0, 1000);
    mGeometry[i]->setDecimals(1);
    // One spin step equals the canvas's snap, 0.5 mm.
    mGeometry[i]->setSingleStep(ReportCanvasWidget::kSnapMm);
    mGeometry[i]->setLayoutDirection(Qt::LeftToRight);
    mGeometry[i]->setKeyboardTracking(false);
    placeForm->addRow(labels[i], mGeometry[i]);
  }
  mPen = new QDoubleSpinBox;
  mPen->setRange(0.1, 5);
  mPen->setDecimals(1);
  mPen->setSingleStep(0.1);
  mPen->setLayoutDirection(Qt::LeftToRight);
  mPen->setKeyboardTracking(false);
  placeForm->addRow(QStringLiteral("ضخامت خط"), mPen);
  mStrokeOnly = {mPen};
  column->addWidget(place);
  column->addStretch();

  connect(mName, &QLineEdit::editingFinished, this, [this] {
    // Names are committed only when editing finishes, trimmed; an empty name is accepted.
    editSelected(kEditProperty, [this](ReportObject &o) { o.name = mName->text().trimmed(); });
  });
  connect(mText, &QPlainTextEdit::textChanged, this, [this] {
    // Passing true marks the change as typing, so ChangeObjectCommand may merge keystrokes into
    // one undo step.
    editSelected(
        kEditText, [this](ReportObject &o) { o.text = mText->toPlainText(); }, true);
  });
  // Refilling the combo in syncPanel also fires this signal, but mSyncing makes editSelected
  // ignore it.
  connect(mFont, &QComboBox::currentTextChanged, this, [this](const QString &face) {
    editSelected(kEditProperty, [&](ReportObject &o) { o.fontFamily = face; });
  });
  connect(mSize, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editSelected(kEditProperty, [&](ReportObject &o) { o.fontSize = v; }); });
  connect(mBold, &QCheckBox::toggled, this,
          [this](bool on) { editSelected(kEditProperty, [&](ReportObject &o) { o.bold = on; }); });
  connect(mWrap, &QCheckBox::toggled, this,
          [this](bool on) { editSelected(kEditProperty, [&](ReportObject &o) { o.wordWrap = on; }); });
  connect(mAlign, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The combo rows are in HAlign's order (Right, Centre, Left), so the row index casts straight
    // to the value.
    editSelected(kEditProperty, [&](ReportObject &o) { o.align = static_cast<HAlign>(i); });
  });
  connect(mDirection, &QComboBox::currentIndexChanged, this,
          [this](int i) { editSelected(kEditProperty, [&](ReportObject &o) { o.rightToLeft = i == 0; }); });
  for (int i = 0; i < 4; ++i) {
    connect(mGeometry[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
      // Left and top are undone as a move, width and height as a resize. moveLeft and moveTop keep
      // the size, while setWidth and setHeight keep the top-left corner.
      editSelected(i < 2 ? kMove : kResize, [&](ReportObject &o) {
        if (i == 0) o.rect.moveLeft(v);
        if (i == 1) o.rect.moveTop(v);
        if (i == 2) o.rect.setWidth(v);
        if (i == 3) o.rect.setHeight(v);
      });
    });
  }
  connect(mPen, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editSelected(kEditProperty, [&](ReportObject &o) { o.lineWidth = v; }); });
  return panel;
}

template <typename Edit>
void ReportDesignerWindow::editSelected(const QString &label, Edit edit, bool typing) {
  const qsizetype i = mCanvas->selected();
  // Signals raised while syncPanel refills the panel, and any edit with nothing selected, are
  // dropped.
  if (mSyncing || i < 0) return;
  ReportObject o = mDoc->object(i);
  edit(o);
  if (o == mDoc->object(i)) return;
  mUndo->push(new ChangeObjectCommand(
      *mDoc, i, o, label, typing ? ChangeObjectCommand::Merge::Typing : ChangeObjectCommand::Merge::Never));
}

void ReportDesignerWindow::syncPanel() {
  // The rollback guard restores mSyncing on every return path, the early one included.
  const QScopedValueRollback<bool> guard(mSyncing, true);
  const qsizetype i = mCanvas->selected();
  const bool any = i >= 0;
  mPanel->setEnabled(any);
  mDelete->setEnabled(any);
  mDelete->setToolTip(any ? QString() : QStringLiteral("نخست چيزي را روي صفحه انتخاب کنيد"));
  if (!any) {
    mName->clear();
    mText->clear();
    return;
  }
  const ReportObject &o = mDoc->object(i);
  const bool memo = o.kind == ObjectKind::Memo;
  const bool stroke = o.kind == ObjectKind::Line || o.kind == ObjectKind::Frame;
  for (QWidget *w : mMemoOnly)
    w->setEnabled(memo);
  for (QWidget *w : mStrokeOnly)
    w->setEnabled(stroke);
  // The form finds its objects by name: theirs cannot be renamed here.
  const bool filled = mCanvas->isFilled(i);
  mName->setReadOnly(filled);
  mName->setToolTip(filled ? QStringLiteral("اين نام را فرم پر مي کند و تغيير نمي کند") : QString());
  // Each field is written only when it differs, so the field being typed in is not rewritten under
  // the user.
  if (mName->text() != o.name) mName->setText(o.name);
  if (mText->toPlainText() != o.text) mText->setPlainText(o.text);
  const QStringList faces = offeredFonts(o.fontFamily);
  // The face list is rebuilt only when it differs from the combo's present items, so selection
  // changes do not clear and refill it each time.
  if (faces != [this] {
        QStringList now;
        for (int k = 0; k < mFont->count(); ++k)
          now << mFont->itemText(k);
        return now;
      }()) {
    mFont->clear();
    mFont->addItems(faces);
  }
  // offeredFonts added this face, so it is in the list whenever it is not empty.
  mFont->setCurrentText(o.fontFamily);
  setQuietly(mSize, o.fontSize);
  mBold->setChecked(o.bold);
  mWrap->setChecked(o.wordWrap);
  // This is the reverse of the cast in the alignment slot.
  mAlign->setCurrentIndex(static_cast<int>(o.align));
  mDirection->setCurrentIndex(o.rightToLeft ? 0 : 1);
  setQuietly(mGeometry[0], o.rect.x());
  setQuietly(mGeometry[1], o.rect.y());
  setQuietly(mGeometry[2], o.rect.width());
  setQuietly(mGeometry[3], o.rect.height());
  setQuietly(mPen, o.lineWidth);
}

void ReportDesignerWindow::updateTitle() {
  QString title = kCaption + QStringLiteral(" - ") + templateFileName(mKind);
  // The star marks unsaved changes, and cleanChanged calls this again whenever that flips.
  if (!mUndo->isClean()) title += QStringLiteral(" *");
  setWindowTitle(title);
}

// Selects the first object whose name matches without regard to case; it returns false, leaving
// the selection as it was, when none does.
bool ReportDesignerWindow::selectNamed(const QString &name) {
  for (qsizetype i = 0; i < mDoc->count(); ++i) {
    if (mDoc->object(i).name.compare(name, Qt::CaseInsensitive) == 0) {
      mCanvas->select(i);
      return true;
    }
  }
  return false;
}

void ReportDesignerWindow::geometryEdited(qsizetype index, const QRectF &mm) {
  ReportObject o = mDoc->object(index);
  // An edit that keeps the size is labelled a move, and any size change a resize.
  const QString label = o.rect.size() == mm.size() ? kMove : kResize;
  o.rect = mm;
  mUndo->push(new ChangeObjectCommand(*mDoc, index, o, label));
}

void ReportDesignerWindow::addObject(const ReportObject &object, const QString &label) {
  // The object goes at the end, so it is the one a click over overlapping objects picks, and it is
  // selected only after the push has added it.
  const qsizetype at = mDoc->count();
  mUndo->push(new AddObjectCommand(*mDoc, at, object, label));
  mCanvas->select(at);
  mCanvas->setFocus();
}

bool ReportDesignerWindow::addPicture(const QByteArray &bytes) {
  // Decoding the bytes checks that they are an image before they go into the report.
  const QImage image = QImage::fromData(bytes);
  if (image.isNull()) {
    ui::showError(this, kNotAPicture);
    return false;
  }
  ReportObject o;
  o.kind = ObjectKind::Picture;
  QSizeF size = image.size();
  // Fits the image's pixel size into a 30 by 30 mm box with its proportions kept, larger or
  // smaller: 600 by 300 becomes 30 by 15, and 100 by 50 also becomes 30 by 15.
  size.scale(30, 30, Qt::KeepAspectRatio);
  const QSizeF room = mDoc->report().page.printableSize();
  // The picture is placed at the printable area's top-right corner.
  o.rect = QRectF(QPointF(room.width() - size.width(), 0), size);
  o.picture = bytes;
  addObject(o, kAddPicture);
  return true;
}

void ReportDesignerWindow::pickPicture() {
  const QString path = QFileDialog::getOpenFileName(this, kAddPicture, QString(), kPictureFiles);
  if (path.isEmpty()) return;
  // The file is read through the bounded reader, and a refusal is shown with its reason.
  const platform::BoundedFile file = platform::readBoundedFile(path, platform::ReadKind::Picture);
  if (file.outcome != platform::BoundedRead::Read) {
    ui::showError(this, platform::refusalText(path, file));
    return;
  }
  addPicture(file.bytes);
}

void ReportDesignerWindow::deleteSelected() {
  const qsizetype i = mCanvas->selected();
  if (i < 0) return;
  // Deleting an object the form fills needs the user's confirmation.
  if (mCanvas->isFilled(i) && !ui::ask(this, kDeleteFilledTitle, kDeleteFilled.arg(mDoc->object(i).name)))
    return;
  // The selection is cleared first so that the canvas and panel never hold the index of the
  // removed object.
  mCanvas->select(-1);
  mUndo->push(new RemoveObjectCommand(*mDoc, i, kDelete));
}

void ReportDesignerWindow::pageSetup() {
  ReportPageDialog dialog(mDoc->report().page, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const PageSetup page = dialog.page();
  // An unchanged page adds no undo step.
  if (page == mDoc->report().page) return;
  mUndo->push(new PageSetupCommand(*mDoc, page, kPageSetup));
}

bool ReportDesignerWindow::save() {
  const bool ok = ui::guarded(this, [this] { saveReport(mDoc->report(), mTemplates.workingCopy(mKind)); });
  if (ok) {
    // A clean stack removes the title's star through cleanChanged and keeps reject from asking
    // again.
    mUndo->setClean();
    mSaved = true;
  }
  return ok;
}

bool ReportDesignerWindow::eventFilter(QObject *watched, QEvent *event) {
  // The text field would take Ctrl+Z and Ctrl+Y for itself; they belong to
  // the designer's undo, which has the typing as one step.
  if (watched == mText && event->type() == QEvent::ShortcutOverride) {
    auto *key = static_cast<QKeyEvent *>(event);
    // The key is turned into a sequence to compare with the undo and redo actions' own shortcuts.
    const QKeySequence pressed(key->keyCombination());
    for (QAction *a : {mUndoAction, mRedoAction})
      if (a->shortcuts().contains(pressed)) {
        // Ignoring the override keeps the text field from claiming the key, so the window's
        // shortcut fires, and returning true stops the field from handling it.
        event->ignore();
        return true;
      }
  }
  return QDialog::eventFilter(watched, event);
}

void ReportDesignerWindow::reject() {
  // Closing with unsaved changes asks whether to save them, discard them or stay.
  if (!mUndo->isClean()) {
    QMessageBox box(QMessageBox::Question, kCloseTitle, kCloseQuestion, QMessageBox::NoButton, this);
    box.setLayoutDirection(Qt::RightToLeft);
    QPushButton *yes = box.addButton(texts::kYes, QMessageBox::YesRole);
    QPushButton *no = box.addButton(texts::kNo, QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(kCancel, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
      // A failed save keeps the window open with its changes.
      if (!save()) return;
    } else if (box.clickedButton() != no) {
      return;
    }
  }
  QDialog::reject();
}

} // namespace tarvand::forms
