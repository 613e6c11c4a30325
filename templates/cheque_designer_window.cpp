/*
 * Runs the cheque template designer dialog. It builds a toolbar, a scrollable picture area holding
 * one ItemLabelWidget per canvas item, and side and bottom buttons, then keeps all of them in step
 * with the ChequeCanvas through its changed signal. Edits come from the toolbar controls and from
 * TMover drag and resize callbacks, go into mCanvas, and each one calls changed(), which raises
 * ifmov and enables Save. Rows are read through TemplateRow::fetch, loaded by loadTemplate in one
 * of three LoadKinds, and written back by updateFromDesigner or insertFromDesigner. The flags
 * ifmov, newcheek, dontsave, iClose and index decide whether switching template or leaving asks to
 * save, asks for a new template, or simply goes ahead.
 */
#include "templates/cheque_designer_window.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "data/dataset.h"
#include "data/install_settings.h"
#include "data/tdm_1.h"
#include "platform/bounded_file.h"
#include "templates/designer_canvas_widget.h"
#include "templates/font_substitution.h"
#include "templates/layout_device.h"
#include "templates/mover_widget.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"
#include "templates/template_writer.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/alert_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvand {

using namespace templates;
namespace tx = templates::texts;

namespace {
// The stored x of each styleable item, for the size rule.
const char *storedX(ItemId id) {
  // Gives the template-row column that holds each item's stored left x. Items not listed, such as
  // the strike-through, yield nullptr.
  switch (id) {
  case ItemId::NoEndorsement:
    return "Posht_x";
  case ItemId::AmountWords:
    return "M_H_x";
  case ItemId::DateWords:
    return "On_Date_x";
  case ItemId::AmountDigits:
    return "M_A_x";
  case ItemId::Payee:
    return "Hamel_x";
  case ItemId::DateDigits:
    return "Date_Adad_x";
  case ItemId::Perforation:
    return "R_M_x";
  case ItemId::CustomText:
    return "R_B_x";
  case ItemId::NationalId:
    return "CodeMelli_x";
  default:
    return nullptr;
  }
}
} // namespace

// Working-folder fonts are loaded before buildUi, so they are in place when the font list is
// filled from fonts::installedFaces().
TCheekDesighn::TCheekDesighn(TDM_1 &dm, QWidget *parent)
    : QDialog(parent), openPage([](const QUrl &url) { QDesktopServices::openUrl(url); }), mDm(dm) {
  fonts::loadWorkingFolderFonts();
  setWindowTitle(tx::kDesignerCaption);
  setLayoutDirection(Qt::RightToLeft);
  Str_MA_Send = tx::kSampleAmount;
  buildUi();
  // Save stays disabled until an edit calls changed(). Save-new stays disabled until a new picture
  // is loaded.
  mSave->setEnabled(false);
  mSaveNew->setEnabled(false);
  mMoveCheck->setChecked(true);
  // The mover is made after buildUi because it needs mArea as its parent.
  mMover = new TMover(mArea);
  // Moves and resizes both go through moving(), which marks the template changed; moving() always
  // returns true.
  mMover->OnMoving = [this](QWidget *c, QRect &r) { return moving(c, r); };
  mMover->OnResizing = [this](QWidget *c, QRect &r) { return moving(c, r); };
  // When a drag or resize ends, the label's final geometry is copied into its canvas item, so the
  // canvas holds the position that gets saved. Widgets that are not item labels (idOf gives
  // nullopt) are ignored.
  auto written = [this](QWidget *c) {
    if (auto id = idOf(c)) {
      const QRect g = c->geometry();
      mCanvas.setGeometry(*id, QRect(g.x(), g.y(), g.width(), g.height()));
    }
  };
  mMover->OnEndMove = written;
  mMover->OnEndResize = written;
  mMover->CerceveNesneArasiBosluk = 1;
  mMover->Refreshsettings();
  installHelpKey(this, tx::kHelpTopic);
  // Without a database the start has reported it once already.
  if (mDm.Connection().isOpen()) reloadTemplateNames();
}

TCheekDesighn::~TCheekDesighn() = default;

void TCheekDesighn::buildUi() {
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 0);
  auto *bar = new QHBoxLayout;
  root->addLayout(bar);
  bar->addWidget(new QLabel(tx::kBankName));
  mTemplateList = new QComboBox;
  mTemplateList->setEditable(true);
  mTemplateList->setMinimumWidth(170);
  bar->addWidget(mTemplateList);
  bar->addWidget(new QLabel(tx::kSize));
  mSize = new QSpinBox;
  mSize->setRange(1, 20);
  mSize->setValue(12);
  // The size can be stepped but not typed, so it stays within 1 to 20.
  mSize->findChild<QLineEdit *>()->setReadOnly(true);
  bar->addWidget(mSize);
  bar->addWidget(new QLabel(tx::kFont));
  mFont = new QComboBox;
  mFont->addItems(fonts::installedFaces());
  mFont->setMinimumWidth(150);
  keyboard::englishOnClick(mFont);
  bar->addWidget(mFont);
  mRight = new QToolButton;
  mRight->setIcon(QIcon::fromTheme(QStringLiteral("format-justify-right")));
  mCenter = new QToolButton;
  mCenter->setIcon(QIcon::fromTheme(QStringLiteral("format-justify-center")));
  // Centre justification starts disabled; its handler only ever touches the digit amount.
  mCenter->setEnabled(false);
  mLeft = new QToolButton;
  mLeft->setIcon(QIcon::fromTheme(QStringLiteral("format-justify-left")));
  bar->addWidget(mRight);
  bar->addWidget(mCenter);
  bar->addWidget(mLeft);
  mAllFonts = new QCheckBox(tx::kChangeAllFonts);
  bar->addWidget(mAllFonts);
  bar->addWidget(new QLabel(tx::kColour));
  mColour = new QPushButton;
  mColour->setFixedWidth(28);
  mColour->setStyleSheet(QStringLiteral("background: black"));
  bar->addWidget(mColour);
  bar->addWidget(new QLabel(tx::kLength));
  mLeafWidth = new QDoubleSpinBox;
  bar->addWidget(mLeafWidth);
  bar->addWidget(new QLabel(tx::kWidth));
  mLeafHeight = new QDoubleSpinBox;
  bar->addWidget(mLeafHeight);
  // Both leaf edits are millimetres; syncRuler multiplies the width by kPixelsPerMm.
  for (QDoubleSpinBox *e : {mLeafWidth, mLeafHeight}) {
    e->setDecimals(2);
    e->setSingleStep(0.1);
    e->setRange(0, 1000);
    e->setLayoutDirection(Qt::LeftToRight);
  }
  // These defaults hold until afterLoad sets the loaded template's leaf size.
  mLeafWidth->setValue(168.0);
  mLeafHeight->setValue(85.0);
  auto *help = new QToolButton;
  help->setText(QStringLiteral("?"));
  bar->addWidget(help);
  bar->addStretch();

  auto *body = new QHBoxLayout;
  root->addLayout(body, 1);
  mArea = new DesignerCanvasWidget(mCanvas, nullptr);
  // 864 - 110 = 754, the same floor width that syncRuler keeps.
  mArea->setMinimumSize(864 - 110, 440);
  auto *scroll = new QScrollArea;
  scroll->setWidget(mArea);
  scroll->setWidgetResizable(true);
  scroll->setLayoutDirection(Qt::LeftToRight);
  body->addWidget(scroll, 1);
  auto *side = new QVBoxLayout;
  mMoveCheck = new QCheckBox(tx::kMove);
  mSave = new QPushButton(tx::kSaveChanges);
  mReset = new QPushButton(tx::kResetPositions);
  side->addSpacing(70);
  side->addWidget(mMoveCheck);
  side->addWidget(mSave);
  side->addWidget(mReset);
  // Newer leaves have a box for the payee's national ID; older ones do not,
  // so the item shows and prints only once it is put on the leaf here.
  mNationalIdCheck = new QCheckBox(tx::kShowNationalId);
  side->addWidget(mNationalIdCheck);
  mCalibrate = new QPushButton(tx::kCalibrationButton);
  mCalibrate->setIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
  side->addWidget(mCalibrate);
  side->addStretch();
  body->addLayout(side);

  // The rulers are children of the picture area; syncRuler places and sizes them.
  mRuler = new RulerWidget(Qt::Horizontal, mArea);
  mStrip = new RulerWidget(Qt::Vertical, mArea);
  // Labels are indexed by the enum value of their item, and itemWidget and idOf rely on that
  // indexing.
  for (ItemId id : kAllItems) {
    auto *l = new ItemLabelWidget(mCanvas, id, mArea);
    mLabels[static_cast<int>(id)] = l;
    l->setToolTip(itemName(id));
    connect(l, &ItemLabelWidget::pressed, this, &TCheekDesighn::itemClicked);
  }
  // The amount-in-words label's context menu switches between white text on an opaque black box
  // and black text on no background.
  auto *words = mLabels[static_cast<int>(ItemId::AmountWords)];
  words->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *white = new QAction(tx::kWhiteOnBlack, words);
  auto *black = new QAction(tx::kBlackOnWhite, words);
  words->addAction(white);
  words->addAction(black);
  connect(white, &QAction::triggered, this, [this] {
    mCanvas.setColour(ItemId::AmountWords, Qt::white);
    mCanvas.setBackground(ItemId::AmountWords, Qt::black, true);
  });
  connect(black, &QAction::triggered, this, [this] {
    mCanvas.setColour(ItemId::AmountWords, Qt::black);
    mCanvas.setBackground(ItemId::AmountWords, Qt::transparent, false);
  });
  mArea->setContextMenuPolicy(Qt::ActionsContextMenu);
  mArea->addAction(new QAction(tx::kPictureMenuItem, mArea));

  auto *bottom = new QHBoxLayout;
  root->addLayout(bottom);
  auto *webHelp = new QPushButton(tx::kWebHelp);
  webHelp->setObjectName(QStringLiteral("WebHelp"));
  auto *download = new QPushButton(tx::kDownloadTemplates);
  download->setObjectName(QStringLiteral("DownloadTemplates"));
  // The maker's pages are addresses the installation supplies; a link whose
  // address it left out says which setting is missing.
  InstallSettings install;
  // If loading the settings throws, the error is swallowed and the default-constructed settings
  // stay.
  try {
    install = InstallSettings::load();
  } catch (const Error &) {
  }
  const std::pair<QPushButton *, std::pair<QString, const char *>> links[] = {
      {webHelp, {install.templateHelpPage, "HelpPage"}}, {download, {install.templatesPage, "Page"}}};
  // A link with an empty address gets a disabled button and a tooltip naming its setting. Each
  // page is captured by value for its click handler.
  for (const auto &[button, target] : links) {
    const QUrl page(target.first);
    button->setEnabled(!target.first.isEmpty());
    if (target.first.isEmpty())
      button->setToolTip(tx::kPageNotInstalled.arg(QString::fromLatin1(target.second)));
    connect(button, &QPushButton::clicked, this, [this, page] { openPage(page); });
  }
  mNew = new QPushButton(tx::kNewTemplate);
  mSaveNew = new QPushButton(tx::kSaveNewTemplate);
  mBack = new QPushButton(tx::kBackEsc);
  bottom->addWidget(mNew);
  bottom->addWidget(mSaveNew);
  bottom->addStretch();
  bottom->addWidget(webHelp);
  bottom->addWidget(download);
  bottom->addWidget(mBack);
  auto *status = new QStatusBar;
  status->setSizeGripEnabled(false);
  auto *pixel = new QLabel(tx::kPixel);
  pixel->setAlignment(Qt::AlignCenter);
  mCoords = new QLabel(tx::kXY);
  mCoords->setAlignment(Qt::AlignCenter);
  // Coordinates read left to right ("X / Y : 12/34"); in the right-to-left
  // screen the run would otherwise come out mirrored ("34/12 : Y / X").
  mCoords->setLayoutDirection(Qt::LeftToRight);
  status->addWidget(pixel, 1);
  status->addWidget(mCoords, 1);
  root->addWidget(status);
  resize(900, 600);

  // Any canvas change re-syncs every label and resizes the rulers. It also mirrors the national
  // ID's visibility into its check box, with the blocker keeping that from firing the toggled
  // handler again.
  connect(&mCanvas, &ChequeCanvas::changed, this, [this] {
    for (auto *l : mLabels)
      l->sync();
    const QSignalBlocker block(mNationalIdCheck);
    mNationalIdCheck->setChecked(mCanvas.item(ItemId::NationalId).visible);
    syncRuler();
  });
  connect(mNationalIdCheck, &QCheckBox::toggled, this, [this](bool on) {
    // The selection is dropped before the national ID is hidden, so the mover is not left holding
    // a hidden label.
    if (!on && mMover->SelectedControl() == itemWidget(ItemId::NationalId)) mMover->UnSelect();
    mCanvas.setVisible(ItemId::NationalId, on);
    changed();
  });
  connect(mCalibrate, &QPushButton::clicked, this, [this] {
    if (openCalibrationScreen) openCalibrationScreen(*this);
  });
  connect(mArea, &DesignerCanvasWidget::hovered, this, [this](QPoint p) {
    showCoordinates(p);
    mRuler->setMarker(p.x());
    mStrip->setMarker(p.y());
  });
  connect(mSize, &QSpinBox::valueChanged, this, &TCheekDesighn::sizeChanged);
  connect(mFont, &QComboBox::textActivated, this, &TCheekDesighn::fontChosen);
  connect(mColour, &QPushButton::clicked, this, &TCheekDesighn::colourChosen);
  connect(mRight, &QToolButton::clicked, this, [this] { justify(Justify::Right); });
  connect(mLeft, &QToolButton::clicked, this, [this] { justify(Justify::Left); });
  connect(mCenter, &QToolButton::clicked, this,
          [this] { mCanvas.setJustify(ItemId::AmountDigits, Justify::Center); });
  // Turning move mode off clears the selection and hides both ruler markers.
  connect(mMoveCheck, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) mMover->UnSelect();
    mRuler->setMarkerVisible(on);
    mStrip->setMarkerVisible(on);
  });
  // dontsave is set once a new picture is loaded; Save then goes to the new-template screen
  // instead of updating a row.
  connect(mSave, &QPushButton::clicked, this, [this] {
    if (dontsave) {
      saveNewTemplate();
      return;
    }
    // ifmov is cleared before saving, and Save is disabled afterwards whatever runSave did.
    ifmov = 0;
    runSave();
    mSave->setEnabled(false);
  });
  connect(mReset, &QPushButton::clicked, this, &TCheekDesighn::resetPositions);
  connect(mNew, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, tx::kNewTemplate, QString(),
                                                      QStringLiteral("*.bmp *.png *.jpg *.jpeg"));
    if (!file.isEmpty()) newTemplateFromFile(file);
  });
  connect(mSaveNew, &QPushButton::clicked, this, &TCheekDesighn::saveNewTemplate);
  connect(mBack, &QPushButton::clicked, this, &TCheekDesighn::back);
  connect(help, &QToolButton::clicked, this, [] { openHelp(tx::kHelpTopic); });
  connect(mTemplateList, &QComboBox::currentIndexChanged, this, &TCheekDesighn::templateSwitched);
  connect(mLeafWidth, &QDoubleSpinBox::valueChanged, this, [this] { syncRuler(); });
  // Sizes the rulers once before any picture is loaded.
  syncRuler();
}

QWidget *TCheekDesighn::itemWidget(ItemId id) const {
  return mLabels[static_cast<int>(id)];
}
QWidget *TCheekDesighn::pictureArea() const {
  return mArea;
}

// A linear search over all items; any other widget, such as a ruler, gives nullopt.
std::optional<ItemId> TCheekDesighn::idOf(QWidget *w) const {
  for (ItemId id : kAllItems)
    if (mLabels[static_cast<int>(id)] == w) return id;
  return std::nullopt;
}

// mLoading keeps templateSwitched from loading while the list is cleared and refilled. The text
// shown before is put back even when it is no longer in the list, and index then becomes -1.
void TCheekDesighn::reloadTemplateNames() {
  const QString current = mTemplateList->currentText();
  mLoading = true;
  mTemplateList->clear();
  Dataset *list = mDm.DBLookbank1();
  // The dataset is opened the first time and refreshed on later calls.
  ui::guarded(this, [&] {
    if (!list->isOpen())
      list->open();
    else
      list->refresh();
    for (list->first(); !list->eof(); list->next())
      mTemplateList->addItem(list->field(QStringLiteral("Name_Bank")));
  });
  mTemplateList->setCurrentIndex(mTemplateList->findText(current));
  if (mTemplateList->currentIndex() < 0) mTemplateList->setEditText(current);
  index = mTemplateList->currentIndex();
  mLoading = false;
}

// For a name not in the list, findText gives -1, the name is shown as edit text, and index is set
// to -1. mLoading keeps this from counting as a switch.
void TCheekDesighn::setTemplateName(const QString &name) {
  mLoading = true;
  const int i = mTemplateList->findText(name);
  mTemplateList->setCurrentIndex(i);
  if (i < 0) mTemplateList->setEditText(name);
  index = i;
  mLoading = false;
}

QString TCheekDesighn::templateName() const {
  return mTemplateList->currentText();
}

// Example: a 640×300 picture gives a 640-long ruler at (80,56) and a minimum area of max(754,
// 740)=754 by max(440, 420)=440. With an 800-wide picture the minimum width becomes 900. Without a
// picture, the ruler length comes from the typed leaf width in millimetres.
void TCheekDesighn::syncRuler() {
  const int pw = mCanvas.picture().width();
  const int ph = mCanvas.picture().height();
  // The picture area keeps its picture's size; only the ruler follows the width edit.
  const int rulerLength =
      pw > 0 ? pw : static_cast<int>(std::lround(mLeafWidth->value() * layout96::kPixelsPerMm));
  mRuler->setGeometry(80, 56, rulerLength, 22);
  mStrip->setGeometry(56, 80, 22, ph > 0 ? ph : static_cast<int>(std::lround(mLeafHeight->value() * 3.77)));
  mArea->setMinimumSize(std::max(754, 80 + pw + 20), std::max(440, 80 + ph + 40));
}

// The row is looked up by the name shown in the list; nullopt when no row has it.
std::optional<TemplateRow> TCheekDesighn::fetchRow() {
  return TemplateRow::fetch(*mDm.xy(), templateName());
}

// Turning the move check off and back on runs its handler twice, which clears any selection and
// leaves the markers shown.
void TCheekDesighn::afterLoad(const LeafSize &leaf) {
  mLeafWidth->setValue(leaf.width.toDouble());
  mLeafHeight->setValue(leaf.height.toDouble());
  mMoveCheck->setChecked(false);
  mMoveCheck->setChecked(true);
  syncRuler();
}

// Only this path gives the load the cheque screen's current amount. When no row matches, the
// canvas keeps whatever it showed before.
void TCheekDesighn::loadOnShow() {
  mCtx.fromChooser = in_editor_ch;
  mCtx.lastAmount = Str_MA_Send;
  mCtx.issueAmount = issueAmountText ? issueAmountText() : QString();
  ui::guarded(this, [&] {
    auto row = fetchRow();
    if (!row) return;
    mRow = std::make_unique<TemplateRow>(*row);
    const LeafSize leaf = loadTemplate(*row, mCanvas, LoadKind::OnShow, mCtx);
    Str_MA_Send = mCtx.lastAmount;
    // The chooser's sample amount is for this showing only: opened later from
    // the cheque screen (F6), the designer shows that cheque's amount.
    in_editor_ch = false;
    afterLoad(leaf);
  });
}

// Unlike the load on showing, this takes fromChooser back from the load context into in_editor_ch.
void TCheekDesighn::loadOnSwitch() {
  mCtx.fromChooser = in_editor_ch;
  mCtx.lastAmount = Str_MA_Send;
  ui::guarded(this, [&] {
    auto row = fetchRow();
    if (!row) return;
    mRow = std::make_unique<TemplateRow>(*row);
    const LeafSize leaf = loadTemplate(*row, mCanvas, LoadKind::OnSwitch, mCtx);
    in_editor_ch = mCtx.fromChooser;
    Str_MA_Send = mCtx.lastAmount;
    afterLoad(leaf);
  });
}

// Reloads the current row after a new picture was declined, reusing mCtx as the last load left it.
void TCheekDesighn::loadOnDecline() {
  ui::guarded(this, [&] {
    auto row = fetchRow();
    if (!row) return;
    mRow = std::make_unique<TemplateRow>(*row);
    afterLoad(loadTemplate(*row, mCanvas, LoadKind::OnDeclineNew, mCtx));
  });
}

// Calibration is enabled only when the cheque screen has supplied its callback. ifmov and iClose
// are cleared after the load, so each showing starts with no pending edits.
void TCheekDesighn::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  mCalibrate->setEnabled(static_cast<bool>(openCalibrationScreen));
  sendItem = 0;
  mSave->setEnabled(false);
  loadOnShow();
  ifmov = 0;
  iClose = 0;
  mMover->UnSelect();
}

// Marks unsaved edits; templateSwitched and back read ifmov to decide whether to ask.
void TCheekDesighn::changed() {
  ifmov = 1;
  mSave->setEnabled(true);
}

// A click makes the item the toolbar's target, except the strike-through, which leaves the
// previous target in place. The digit amount's width and left are kept for justify(). The
// no-endorsement and strike-through items leave the font and size controls as they are. The font
// list is blocked so fontChosen does not run, but the size is not, so sizeChanged does run.
void TCheekDesighn::itemClicked(ItemId id) {
  QWidget *w = itemWidget(id);
  const CanvasItem &item = mCanvas.item(id);
  if (id != ItemId::StrikeThrough) itemCode = item.code;
  if (mMoveCheck->isChecked()) mMover->Select(w);
  if (id == ItemId::AmountDigits) {
    ifRTL = item.box.width();
    left_size = item.box.left();
  }
  if (id == ItemId::NoEndorsement || id == ItemId::StrikeThrough) return;
  const QSignalBlocker block(mFont);
  mFont->setCurrentIndex(mFont->findText(fonts::substitute(item.face)));
  // A different size passes through the size rule, as if the user chose it.
  mSize->setValue(std::clamp(item.pointSize, 1, 20));
}

// Nothing happens without a target item or while the template list is loading. Example: setting
// the payee to 14 sets its point size to 14 and its left to the row's Hamel_x value.
void TCheekDesighn::sizeChanged(int value) {
  const auto id = ChequeCanvas::itemOfCode(itemCode);
  if (!id || mLoading) return;
  changed();
  ui::guarded(this, [&] {
    mCanvas.setPointSize(*id, value);
    // The size rule puts the item back at its stored x of the loaded row; a
    // national ID the row does not place yet stays where it is.
    if (*id == ItemId::NationalId && (!mRow || mRow->text(QStringLiteral("CodeMelli_x")).isEmpty())) return;
    // Other items need the loaded row; without one, the guarded block ends with an error.
    if (!mRow) throw Error(tarvand::texts::kNotAnInteger.arg(QString()));
    mCanvas.setLeft(*id, mRow->number(QString::fromLatin1(storedX(*id))));
  });
  mMover->Refreshsettings();
}

// With "all fonts" checked, every styleable item takes the face; otherwise only the current target
// does. changed() runs either way.
void TCheekDesighn::fontChosen(const QString &face) {
  const auto id = ChequeCanvas::itemOfCode(itemCode);
  changed();
  if (mAllFonts->isChecked()) {
    for (ItemId i : ChequeCanvas::styleableItems())
      mCanvas.setFace(i, face);
  } else if (id) {
    mCanvas.setFace(*id, face);
  }
  mMover->Refreshsettings();
}

// The dialog starts at black. Cancelling gives an invalid colour and leaves everything as it was.
// The button shows the chosen colour, and only targets with a code of at most 7 take it.
void TCheekDesighn::colourChosen() {
  const QColor c = QColorDialog::getColor(Qt::black, this);
  if (!c.isValid()) return;
  mColour->setStyleSheet(QStringLiteral("background: %1").arg(c.name()));
  changed();
  if (const auto id = ChequeCanvas::itemOfCode(itemCode); id && itemCode <= 7) mCanvas.setColour(*id, c);
}

// Forces the target to the digit amount (code 5). It restores the sample amount, and the width and
// left recorded by its last click, which are 0 before any click, and then applies the
// justification.
void TCheekDesighn::justify(Justify j) {
  itemCode = 5;
  const ItemId id = ItemId::AmountDigits;
  mCanvas.setText(id, Str_MA_Send);
  mCanvas.setWidth(id, ifRTL);
  mCanvas.setLeft(id, left_size);
  mCanvas.setJustify(id, j);
  mMover->Select(itemWidget(id));
  changed();
}

// Only the strike-through, the amount in words and the national ID take their width from a resize.
// The markers are shifted by the rulers' offset of 80; for example, r.left() = 200 puts the marker
// at 120. The coordinates shown here are area coordinates, while hovering shows picture
// coordinates.
bool TCheekDesighn::moving(QWidget *control, QRect &r) {
  changed();
  const auto id = idOf(control);
  if (id == ItemId::StrikeThrough || id == ItemId::AmountWords || id == ItemId::NationalId)
    mCanvas.setWidth(*id, r.width());
  mRuler->setMarker(r.left() - 80);
  mStrip->setMarker(r.top() - 80);
  mCoords->setText(tx::kXY + QString::number(r.left()) + QLatin1Char('/') + QString::number(r.top()));
  return true;
}

void TCheekDesighn::showCoordinates(QPoint p) {
  mCoords->setText(tx::kXY + QString::number(p.x()) + QLatin1Char('/') + QString::number(p.y()));
}

// Puts nine items back at fixed positions. The national ID is not in the list and stays where it
// is. Sizes are unchanged.
void TCheekDesighn::resetPositions() {
  const std::pair<ItemId, QPoint> places[] = {
      {ItemId::AmountDigits, {365, 90}},   {ItemId::DateWords, {392, 125}},
      {ItemId::DateDigits, {358, 160}},    {ItemId::AmountWords, {203, 200}},
      {ItemId::Payee, {129, 245}},         {ItemId::StrikeThrough, {359, 280}},
      {ItemId::NoEndorsement, {345, 310}}, {ItemId::CustomText, {498, 328}},
      {ItemId::Perforation, {375, 350}}};
  for (const auto &[id, at] : places) {
    mCanvas.setLeft(id, at.x());
    mCanvas.setTop(id, at.y());
  }
  mMover->UnSelect();
  changed();
}

// An empty name only informs the user. Otherwise the save tries an update first. If no row was
// updated, it inserts one, reloads the list and reselects the name. mRow is then re-read, so the
// size rule uses the saved x values. The leaf size is stored as the spin boxes' texts.
void TCheekDesighn::runSave() {
  const QString name = templateName();
  if (name.isEmpty()) {
    ui::inform(this, tx::kNoBankName);
    return;
  }
  ui::guarded(this, [&] {
    const LeafSize leaf{mLeafWidth->text(), mLeafHeight->text()};
    if (updateFromDesigner(*mDm.xy(), name, mCanvas, leaf)) {
      alertWindow().showMessage(tx::kEdited);
    } else {
      insertFromDesigner(*mDm.xy(), name, mCanvas, leaf);
      reloadTemplateNames();
      setTemplateName(name);
      alertWindow().showMessage(tx::kInserted);
    }
    mRow = std::make_unique<TemplateRow>(*fetchRow());
  });
}

// Example: 11811 dots per metre is about 300 DPI, giving 96/300 = 0.32. A stated 72 DPI with a
// 2480-pixel width and a 168 mm leaf gives 2480/(168/25.4) ≈ 375 DPI. Values from about 83.5 to
// 112.9 DPI give nullopt, as does a leaf width of 0.
std::optional<double> TCheekDesighn::rescaleFactor(const QImage &picture, double leafWidthMm) {
  // A scan's own resolution when it states one; otherwise its width against
  // the leaf width typed. Within 15% of 96 DPI the picture is used as it is.
  double dpi = picture.dotsPerMeterX() * 0.0254;
  // Qt reports 72 DPI for a file that states nothing, so 72 counts as unknown.
  if (dpi < 50 || dpi > 1200 || std::abs(dpi - 72.0) < 0.5)
    dpi = leafWidthMm > 0 ? picture.width() / (leafWidthMm / 25.4) : 96.0;
  const double factor = layout96::kDpi / dpi;
  if (std::abs(factor - 1.0) < 0.15) return std::nullopt;
  return factor;
}

// A read that does not succeed, or a picture that does not decode, returns without any change. The
// question shows 96/factor, which is the resolution that was found.
void TCheekDesighn::newTemplateFromFile(const QString &file) {
  platform::BoundedFile read = platform::readBoundedFile(file, platform::ReadKind::Picture);
  if (read.outcome != platform::BoundedRead::Read) return;
  QByteArray bytes = std::move(read.bytes);
  QImage picture = decodePicture(bytes);
  if (picture.isNull()) return;
  if (const auto factor = rescaleFactor(picture, mLeafWidth->value())) {
    const QString question = QStringLiteral("تصوير با دقت %1 نقطه در اينچ اسکن شده است. براي اينکه جاي "
                                            "نوشته‌ها "
                                            "درست باشد، به 96 نقطه در اينچ کوچک شود؟")
                                 .arg(qRound(96.0 / *factor));
    if (ui::ask(this, tx::kNewTemplate, question)) {
      // When accepted, the picture is scaled, marked as 96 DPI, and re-encoded as PNG, so the
      // stored bytes match the picture. When declined, the original bytes are kept.
      picture = picture.scaled(qRound(picture.width() * *factor), qRound(picture.height() * *factor),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const int dpm = qRound(layout96::kDpi / 0.0254);
      picture.setDotsPerMeterX(dpm);
      picture.setDotsPerMeterY(dpm);
      bytes.clear();
      QBuffer b(&bytes);
      b.open(QIODevice::WriteOnly);
      picture.save(&b, "PNG");
    }
  }
  // dontsave sends Save to the new-template screen. newcheek makes switching template or leaving
  // ask about the new template first.
  mSave->setEnabled(false);
  dontsave = 1;
  newcheek = true;
  mCanvas.setPicture(picture, bytes);
  mSaveNew->setEnabled(true);
  syncRuler();
}

// Nothing happens when no new-template screen has been supplied.
void TCheekDesighn::saveNewTemplate() {
  if (openNewTemplateScreen) openNewTemplateScreen(*this);
}

// Clears the new-template state, selects the saved name and re-reads its row for the size rule.
void TCheekDesighn::newTemplateSaved(const QString &name) {
  reloadTemplateNames();
  setTemplateName(name);
  newcheek = false;
  dontsave = 0;
  ifmov = 0;
  mSave->setEnabled(true);
  mSaveNew->setEnabled(false);
  if (auto row = fetchRow()) mRow = std::make_unique<TemplateRow>(*row);
}

// With a new picture or unsaved edits pending, the list is first put back to the previous template
// (index), so the save or the decline applies to that template. index then records whatever the
// list shows afterwards.
void TCheekDesighn::templateSwitched(int position) {
  if (mLoading) return;
  if (newcheek) {
    setTemplateName(mTemplateList->itemText(index));
    askNewTemplate();
  } else if (ifmov) {
    setTemplateName(mTemplateList->itemText(index));
    askSave();
    ifmov = 0;
  } else {
    loadOnSwitch();
  }
  index = mTemplateList->currentIndex();
  Q_UNUSED(position);
}

// Yes saves. When leaving (iClose), the screen closes after either answer.
void TCheekDesighn::askSave() {
  if (ui::ask(this, tx::kSaveQuestionTitle, tx::kSaveQuestionText)) {
    runSave();
    if (iClose) finishClosing();
  } else if (iClose) {
    finishClosing();
  }
}

// Yes opens the new-template screen. No drops the picture by reloading the current template's row.
void TCheekDesighn::askNewTemplate() {
  if (ui::ask(this, tx::kNewQuestionTitle, tx::kNewQuestionText)) {
    saveNewTemplate();
  } else {
    newcheek = false;
    mSaveNew->setEnabled(false);
    loadOnDecline();
  }
}

// Follows the same three cases as switching template. iClose makes askSave close the screen
// afterwards. With a new picture pending, the screen stays open.
void TCheekDesighn::back() {
  if (newcheek) {
    setTemplateName(mTemplateList->itemText(index));
    askNewTemplate();
  } else if (ifmov) {
    iClose = 1;
    setTemplateName(mTemplateList->itemText(index));
    askSave();
    ifmov = 0;
  } else {
    finishClosing();
  }
}

// mClosing is set only while done() runs. The main window is shown again only when the screen was
// not opened from the cheque screen, and ifFromChap is reset for the next opening.
void TCheekDesighn::finishClosing() {
  mClosing = true;
  if (ifFromChap) {
    ifFromChap = false;
    done(QDialog::Rejected);
  } else {
    done(QDialog::Rejected);
    if (mainWindow) mainWindow->show();
  }
  iClose = 0;
  mClosing = false;
}

// Escape goes through back() instead of the dialog's default, so pending edits or a new picture
// are asked about first.
void TCheekDesighn::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    back();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TCheekDesighn::closeEvent(QCloseEvent *e) {
  QDialog::closeEvent(e);
}

} // namespace tarvand
