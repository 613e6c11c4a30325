#include "printing/cheque_issue_screen.h"

#include "core/common_texts.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/tdm_1.h"
#include "masterdata/list_targets.h"
#include "masterdata/master_list_dialog.h"
#include "printing/calibration_dialog.h"
#include "printing/calibration_page.h"
#include "printing/calibration_texts.h"
#include "printing/cheque_composition.h"
#include "printing/cheque_issue.h"
#include "printing/cheque_issue_texts.h"
#include "printing/composition_texts.h"
#include "printing/page_placement.h"
#include "printing/page_print_dialog.h"
#include "templates/cheque_designer_window.h"
#include "templates/template_row.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/keyboard_rule_widget.h"
#include "text/national_id_widget.h"
#include "text/payee_id.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_date_picker_widget.h"
#include "text/solar_month_calendar_widget.h"
#include "widgets/alert_window.h"
#include "widgets/fitted_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"
#include "widgets/rtl_text_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tarvand {

using namespace printing;
namespace it = printing::issue_texts;
namespace ct = printing::texts;

namespace {

// The [Chap] check boxes: key, caption, page (0 general, 1 print).
struct CheckSpec {
  const char *key;
  const QString &caption;
  int page;
};

QComboBox *choiceList(const QStringList &items, QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->addItems(items);
  box->setCurrentIndex(-1);
  return box;
}

// The day list shows these columns, in this order.
const QStringList kDayColumns = {QStringLiteral("Num"),       QStringLiteral("DateSodorCheek"),
                                 QStringLiteral("Mablagh_S"), QStringLiteral("Bank"),
                                 QStringLiteral("Darvajh"),   QStringLiteral("Sh_Cheek"),
                                 QStringLiteral("Babat"),     QStringLiteral("Condition")};

} // namespace

TChap::TChap(TDM_1 &dm, Settings &settings, TCheekDesighn *designer, Tmoshtari *customers,
             TBabat *descriptions, QWidget *parent)
    : QDialog(parent), mDm(dm), mSettings(settings), mDesigner(designer), mCustomers(customers),
      mDescriptions(descriptions) {
  setObjectName(QStringLiteral("TChap"));
  setWindowTitle(it::kCaption);
  setLayoutDirection(Qt::RightToLeft);

  // The inputs and the option pages scroll; the buttons below them and the
  // day list beside them stay in view on a laptop screen.
  auto *scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("InputScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new QWidget(scroll);
  auto *contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  mInputs = new QWidget(content);
  buildInputs(mInputs);
  auto *tabs = new QTabWidget(content);
  auto *general = new QWidget(tabs);
  auto *print = new QWidget(tabs);
  tabs->addTab(general, it::kPageGeneral);
  tabs->addTab(print, it::kPagePrint);
  buildOptions(general, print);
  mDayBox = new QGroupBox(it::kDayListTitle, this);
  buildDayList(mDayBox);

  // Two rows of four, so that the column stays narrow enough for the day list.
  auto *buttons = new QGridLayout;
  auto button = [&](const QString &caption, const char *name, bool enabled, auto slot) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, slot);
    const int n = buttons->count();
    buttons->addWidget(b, n / 4, n % 4);
    return b;
  };
  button(it::kBtnPrint, "sBitBtn1", true, [this] { Chap_ST(); });
  mPreviewButton = button(it::kBtnPreview, "sBitBtn2", true, [this] { pre_show(); });
  // Enabled once the payment order and receipt screens are handed in.
  mPaymentOrderButton = button(it::kBtnPaymentOrder, "sBitBtn3", false, [this] {
    if (!mToPaymentOrder) return;
    const IssueHandOver values = handOverValues();
    reject();
    mToPaymentOrder(values);
  });
  mReceiptButton = button(it::kBtnReceipt, "sBitBtn4", false, [this] {
    if (!mToReceipt) return;
    const IssueHandOver values = handOverValues();
    reject();
    mToReceipt(values);
  });
  button(it::kBtnEditTemplate, "sBitBtn5", mDesigner != nullptr, [this] { editTemplate(); });
  button(it::kBtnNewCheque, "sBitBtn6", true, [this] { newCheque(); });
  button(it::kBtnBack, "sBitBtn7", true, [this] { reject(); });
  auto *help =
      button(it::kHelpCaption, "sBitBtn8", true, [] { openHelp(QStringLiteral("chequeprint.htm")); });
  help->setToolTip(it::kHelpHint);

  contentLayout->addWidget(mInputs);
  contentLayout->addWidget(tabs);
  contentLayout->addStretch(1);
  scroll->setWidget(content);
  // Never narrower than its content: a caption is scrolled to, not cut.
  scroll->setMinimumWidth(content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
  auto *left = new QVBoxLayout;
  left->addWidget(scroll, 1);
  left->addLayout(buttons);
  auto *toggle = new QToolButton(this);
  toggle->setObjectName(QStringLiteral("DayListToggle"));
  toggle->setText(QStringLiteral("»"));
  connect(toggle, &QToolButton::clicked, this, [this] { toggleDayList(); });
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addWidget(toggle, 0, Qt::AlignTop);
  layout->addWidget(mDayBox, 2);

  const std::pair<Qt::Key, std::function<void()>> keys[] = {
      {Qt::Key_F2, [this] { Chap_ST(); }},
      {Qt::Key_F3, [this] { pre_show(); }},
      {Qt::Key_F6,
       [this] {
         if (mDesigner) editTemplate();
       }},
      {Qt::Key_F4, [this] { mPaymentOrderButton->click(); }},
      {Qt::Key_F5, [this] { mReceiptButton->click(); }},
      {Qt::Key_F8, [this] { newCheque(); }},
      {Qt::Key_F1, [] { openHelp(QStringLiteral("chequeprint.htm")); }},
  };
  for (const auto &[key, action] : keys)
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);

  // Opening: the options of the last run, then an empty form.
  applyOptions(mSettings.chap);
  mAmount->attachedLabel()->hide();
  mDate->clearDate();
  mPayee->clear();
  mPurpose->clear();
  mAmount->setText(QStringLiteral("0"));
  mAmountWords->clear();
  mDateWords->clear();

  if (mCustomers) {
    mCustomers->targets().add(0, [this](const PickedRow &r) {
      mCustomerKey = r.value(QStringLiteral("ID"));
      mCustomerName = r.value(QStringLiteral("skin"));
      mCustomerCode = r.value(QStringLiteral("CodeMelli"));
      mPayee->setText(mCustomerName);
      mNationalId->setText(mCustomerCode);
    });
  }
  if (mDescriptions) {
    mDescriptions->targets().add(
        4, [this](const PickedRow &r) { mPurpose->setPlainText(r.value(QStringLiteral("Sharh"))); });
  }
  // The designer shows this screen's amount in its perforation text, however
  // it is opened; it may outlive this screen when their owner deletes them.
  if (mDesigner)
    mDesigner->issueAmountText = [self = QPointer<TChap>(this)] {
      return self ? self->mAmount->text() : QString();
    };
  // The designer's test sheet shows its items as they stand, unsaved moves
  // included, placed by this screen's position and offsets.
  if (mDesigner)
    mDesigner->openCalibrationScreen = [self = QPointer<TChap>(this)](TCheekDesighn &d) {
      const ChapOptions o = self ? self->options() : ChapOptions();
      printing::TCalibration dialog(
          [&d, o] {
            return printing::calibrationPage(d.canvas(), o,
                                             QSizeF(d.leafWidthEdit()->value(), d.leafHeightEdit()->value()),
                                             d.templateName());
          },
          &d);
      dialog.exec();
    };
}

TChap::~TChap() = default;

void TChap::setHandOvers(HandOver paymentOrder, HandOver receipt) {
  mToPaymentOrder = std::move(paymentOrder);
  mToReceipt = std::move(receipt);
  mPaymentOrderButton->setEnabled(bool(mToPaymentOrder));
  mReceiptButton->setEnabled(bool(mToReceipt));
}

IssueHandOver TChap::handOverValues() const {
  return {mDate->text(), mPayee->text(), mPurpose->toPlainText(), mAmount->text(),
          QString::number(mChequeNumber->value())};
}

void TChap::buildInputs(QWidget *page) {
  auto *form = new QFormLayout(page);
  mDate = new DateMaskEdit(page);
  mDate->setObjectName(QStringLiteral("MaskEdit1"));
  auto *todayButton = new QToolButton(page);
  todayButton->setText(QStringLiteral("•"));
  todayButton->setToolTip(it::kHintToday);
  mCalendar = new SolarMonthCalendarWidget(this);
  mCalendar->setWindowFlags(Qt::Popup);
  auto *dateRow = new QHBoxLayout;
  dateRow->addWidget(mDate, 1);
  dateRow->addWidget(todayButton);
  form->addRow(it::kLblDate, dateRow);

  mTemplate = new QComboBox(page);
  mTemplate->setObjectName(QStringLiteral("DBLookupComboBox1"));
  mTemplate->setEditable(true);
  mTemplate->setInsertPolicy(QComboBox::NoInsert);
  auto *pictureButton = new QToolButton(page);
  pictureButton->setText(QStringLiteral("▣"));
  pictureButton->setToolTip(it::kHintPicture);
  auto *templateRow = new QHBoxLayout;
  templateRow->addWidget(mTemplate, 1);
  templateRow->addWidget(pictureButton);
  form->addRow(it::kLblTemplate, templateRow);
  mPicture = new QLabel(page);
  mPicture->setObjectName(QStringLiteral("Image1"));
  mPicture->hide();
  mPicture->installEventFilter(this);
  auto *closePicture = new QToolButton(mPicture);
  closePicture->setObjectName(QStringLiteral("ClosePicture"));
  closePicture->setText(QStringLiteral("×"));
  closePicture->move(2, 2);
  connect(closePicture, &QToolButton::clicked, this, [this] { hidePicture(); });
  form->addRow(mPicture);
  // A click on the empty area of the inputs puts the picture and the
  // calendar away.
  page->installEventFilter(this);

  mPayee = new QLineEdit(page);
  mPayee->setObjectName(QStringLiteral("sEdit1"));
  form->addRow(it::kLblPayee, pickerRow(page, mPayee, mCustomers, 0, [this] { return mPayee->text(); }));
  mNationalId = nationalid::idField(page, "NationalIdEdit");
  form->addRow(it::kLblNationalId, mNationalId);

  mAmount = new RIYALIEDIT(page);
  mAmount->setObjectName(QStringLiteral("RIYALIEDIT1"));
  mUnit = new QLabel(ct::kRial, page);
  auto *amountRow = new QHBoxLayout;
  amountRow->addWidget(mAmount, 1);
  amountRow->addWidget(mUnit);
  form->addRow(it::kLblAmount, amountRow);
  mAmountWords = new QLabel(page);
  mAmountWords->setObjectName(QStringLiteral("AmountWords"));
  mAmountWords->setWordWrap(true);
  form->addRow(mAmountWords);
  mDateWords = new QLabel(page);
  mDateWords->setObjectName(QStringLiteral("DateWords"));
  form->addRow(mDateWords);

  mPurpose = new QPlainTextEdit(page);
  ui::writeRightToLeft(mPurpose);
  mPurpose->setObjectName(QStringLiteral("sMemo1"));
  mPurpose->setFixedHeight(52);
  mPurpose->setTabChangesFocus(true);
  form->addRow(it::kLblPurpose,
               pickerRow(page, mPurpose, mDescriptions, 4, [this] { return mPurpose->toPlainText(); }));

  mChequeNumber = new QSpinBox(page);
  mChequeNumber->setObjectName(QStringLiteral("sSpinEdit1"));
  mChequeNumber->setRange(0, std::numeric_limits<int>::max()); // a cheque number is never negative
  mChequeNumber->setLayoutDirection(Qt::LeftToRight);
  form->addRow(it::kLblChequeNo, mChequeNumber);
  mSayadId = nationalid::idField(page, "SayadIdEdit");
  form->addRow(it::kLblSayadId, mSayadId);

  keyboard::englishOnEnter(mDate);
  keyboard::persianOnEnter(mTemplate);
  keyboard::persianOnEnter(mPayee);
  keyboard::englishOnEnter(mAmount);
  keyboard::persianOnEnter(mPurpose);
  keyboard::englishOnLeave(mPurpose);

  for (QWidget *w : {static_cast<QWidget *>(mDate), static_cast<QWidget *>(mTemplate),
                     static_cast<QWidget *>(mPayee), static_cast<QWidget *>(mAmount),
                     static_cast<QWidget *>(mPurpose), static_cast<QWidget *>(mChequeNumber),
                     static_cast<QWidget *>(mNationalId), static_cast<QWidget *>(mSayadId)})
    w->installEventFilter(this);
  mTemplate->lineEdit()->installEventFilter(this);
  mChequeNumber->findChild<QLineEdit *>()->installEventFilter(this);

  connect(todayButton, &QToolButton::clicked, this, [this] {
    mDate->setText(today());
    checkDateField(mDate, mDateWords);
  });
  connect(mCalendar, &SolarMonthCalendarWidget::activated, this, [this](const SolarDate &) {
    mDate->setText(mCalendar->OutDate());
    mCalendar->hide();
    if (checkDateField(mDate, mDateWords)) mTemplate->setFocus();
  });
  connect(mDate, &QLineEdit::textEdited, mCalendar, &QWidget::hide);
  connect(mTemplate, &QComboBox::currentIndexChanged, this, [this] { templateChanged(); });
  connect(pictureButton, &QToolButton::clicked, this, [this] {
    if (mPicture->isVisible()) {
      hidePicture();
      return;
    }
    loadPicture(mTemplate->currentText());
    mPicture->show();
  });
}

QHBoxLayout *TChap::pickerRow(QWidget *page, QWidget *field, TMasterList *list, int target,
                              std::function<QString()> typed) {
  // "…" picks from the list; "+" opens it with the typed text ready to add.
  auto *pick = new QToolButton(page);
  pick->setText(QStringLiteral("…"));
  auto *plus = new QToolButton(page);
  plus->setText(it::kPlus);
  for (QToolButton *b : {pick, plus})
    b->setEnabled(list != nullptr);
  auto *row = new QHBoxLayout;
  row->addWidget(field, 1);
  row->addWidget(pick);
  row->addWidget(plus);
  if (!list) return row;
  connect(pick, &QToolButton::clicked, this, [list, target] {
    list->setIR(target);
    list->exec();
  });
  connect(plus, &QToolButton::clicked, this, [list, target, typed] {
    list->prefillNewRow(typed());
    list->setIR(target);
    list->exec();
  });
  return row;
}

void TChap::buildOptions(QWidget *general, QWidget *print) {
  auto *g = new QFormLayout(general);
  auto *p = new QFormLayout(print);
  mAfterPayee = choiceList(ct::kAfterPayee, general);
  mEnd = choiceList(ct::kAfterWords, general);
  mBefore = choiceList(ct::kBeforeDigits, general);
  mEndDash = choiceList(ct::kAfterDigits, general);
  mSeparator = choiceList(ct::kSeparators, general);
  g->addRow(it::kOptAfterDarvajh, mAfterPayee);
  g->addRow(it::kOptEnd, mEnd);
  g->addRow(it::kOptBefore, mBefore);
  g->addRow(it::kOptEndDash, mEndDash);
  g->addRow(it::kOptChmablagh, mSeparator);

  mPosition = choiceList(it::kPositions, print);
  mUp = new QSpinBox(print);
  mLeft = new QSpinBox(print);
  for (QSpinBox *s : {mUp, mLeft}) {
    s->setRange(-300, 300);
    s->setSuffix(QLatin1Char(' ') + it::kMillimetre);
  }
  p->addRow(it::kOptPosition, mPosition);
  p->addRow(it::kOptPositionUD, mUp);
  p->addRow(it::kOptPositionLF, mLeft);
  // The test sheet of the chosen template, placed by the position and
  // offsets above, for reading and correcting the printer's own offset.
  auto *calibrate = new QPushButton(printing::texts::kCalibrationButton, print);
  calibrate->setObjectName(QStringLiteral("Calibration"));
  calibrate->setAutoDefault(false);
  calibrate->setIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
  connect(calibrate, &QPushButton::clicked, this, [this] {
    const QString name = mTemplate->currentText();
    printing::TCalibration dialog([this, name] { return calibrationPage(*mDm.xy(), name, options()); }, this);
    dialog.exec();
  });
  p->addRow(QString(), calibrate);
  mCustomText = new QLineEdit(print);
  mCustomText->setObjectName(QStringLiteral("mtn_str"));

  const CheckSpec checks[] = {
      {"DateChar", it::kOptDateChar, 0}, {"P-mablagh", it::kOptPMablagh, 0},
      {"P-Date", it::kOptPDate, 0},      {"P-posht", it::kOptPPosht, 0},
      {"behavale", it::kOptBehavale, 0}, {"Prph", it::kOptPrph, 1},
      {"Negativ", it::kOptNegativ, 1},   {"Negativ_per", it::kOptNegativPer, 1},
      {"Chvaj", it::kOptChvaj, 1},       {"TLChap", it::kOptTLChap, 1},
      {"Ryl", it::kOptRyl, 1},           {"Moadel", it::kOptMoadel, 1},
      {"Moadel_R", it::kOptMoadelR, 1},  {"mtn_Ch", it::kOptMtnCh, 1},
  };
  for (const CheckSpec &c : checks) {
    auto *box = new QCheckBox(c.caption, c.page == 0 ? general : print);
    box->setObjectName(QString::fromLatin1(c.key));
    mChecks.insert(QString::fromLatin1(c.key), box);
    (c.page == 0 ? g : p)->addRow(box);
  }
  p->addRow(mCustomText);
  for (const char *key : {"Ryl", "Moadel", "Moadel_R"}) {
    QCheckBox *box = mChecks.value(QString::fromLatin1(key));
    connect(box, &QCheckBox::toggled, this, [this, box](bool on) { equivalenceToggled(box, on); });
  }
}

void TChap::buildDayList(QGroupBox *box) {
  auto *layout = new QVBoxLayout(box);
  mDayPicker = new SolarDatePickerWidget(box);
  mDayField = new DateMaskEdit(box);
  mDayField->setObjectName(QStringLiteral("MaskEdit2"));
  mDayField->installEventFilter(this);
  auto *row = new QHBoxLayout;
  row->addWidget(mDayPicker);
  row->addWidget(mDayField);
  auto *search = new QToolButton(box);
  search->setText(QStringLiteral("⌕"));
  row->addWidget(search);
  layout->addLayout(row);

  mDayList = new QTableView(box);
  mDayList->setObjectName(QStringLiteral("DBAdvGrid1"));
  mDayList->setSelectionBehavior(QAbstractItemView::SelectRows);
  mDayList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  mDayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mDayList->verticalHeader()->hide();
  mDayList->setModel(mDm.Dastorpardakht()->model());
  mDayList->viewport()->installEventFilter(this);
  layout->addWidget(mDayList, 1);

  auto *buttons = new QHBoxLayout;
  auto add = [&](const QString &caption, bool enabled, auto slot) {
    auto *b = new QPushButton(caption, box);
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  add(it::kToday, true, [this] { showDay(today()); });
  add(it::kYesterday, true, [this] { showDay(yesterday()); });
  add(it::kDelete, true, [this] { deleteSelected(); });
  // The main window decides between the send screen and the message login.
  add(it::kSendSms, true, [this] { Q_EMIT sendSmsRequested(); })->setObjectName(QStringLiteral("SendSms"));
  add(QStringLiteral("چاپ انتخاب شده ها"), true, [this] {
    printSelected();
  })->setObjectName(QStringLiteral("PrintSelected"));
  layout->addLayout(buttons);

  connect(mDayPicker, &SolarDatePickerWidget::dateChosen, this, [this](const QString &day) {
    mDayField->setText(day);
    showDay(day);
  });
  connect(search, &QToolButton::clicked, this, [this] {
    if (checkDateField(mDayField, nullptr)) showDay(mDayField->text());
  });
  connect(mDayList, &QTableView::clicked, this, [this](const QModelIndex &index) { takeRow(index.row()); });
  connect(mDayList, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
    takeRow(index.row());
    pre_show();
  });
}

QCheckBox *TChap::option(const QString &key) const {
  return mChecks.value(key);
}

void TChap::applyOptions(const ChapOptions &o) {
  mAfterPayee->setCurrentIndex(o.After_Darvajh);
  mEnd->setCurrentIndex(o.End);
  mBefore->setCurrentIndex(o.Before);
  mEndDash->setCurrentIndex(o.EndDash);
  mSeparator->setCurrentIndex(o.chmablagh);
  mPosition->setCurrentIndex(o.Position);
  mUp->setValue(o.Position_UD);
  mLeft->setValue(o.Position_LF);
  mCustomText->setText(o.mtn_str);
  mChequeNumber->setValue(o.sh_chequ.toInt());
  // The check boxes are named by their [Chap] keys.
  for (auto it = mChecks.cbegin(); it != mChecks.cend(); ++it) {
    const QSignalBlocker block(it.value());
    it.value()->setChecked(o.value(it.key()) == QLatin1String("1"));
  }
  mUnit->setText(o.Ryl ? ct::kToman : ct::kRial);
}

ChapOptions TChap::options() const {
  ChapOptions o;
  o.After_Darvajh = mAfterPayee->currentIndex();
  o.End = mEnd->currentIndex();
  o.Before = mBefore->currentIndex();
  o.EndDash = mEndDash->currentIndex();
  o.chmablagh = mSeparator->currentIndex();
  o.Position = mPosition->currentIndex();
  o.Position_UD = mUp->value();
  o.Position_LF = mLeft->value();
  o.mtn_str = mCustomText->text();
  o.sh_chequ = QString::number(mChequeNumber->value());
  for (auto it = mChecks.cbegin(); it != mChecks.cend(); ++it)
    o.set(it.key(), it.value()->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  return o;
}

void TChap::storeOptions() {
  mSettings.chap = options();
}

void TChap::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  keepOnScreen();
  mCalendar->hide();
  const QString day = today();
  {
    const QSignalBlocker block(mDayPicker);
    mDayPicker->setText(day);
  }
  mDayField->setText(day);
  ui::guarded(this, [&] {
    showDay(day);
    // The template list: every template name, the current one kept.
    const QString current = mTemplate->currentText();
    Dataset &names = *mDm.DBLookbank2();
    if (!names.isOpen()) names.open();
    const QSignalBlocker block(mTemplate);
    mTemplate->clear();
    for (names.first(); !names.eof(); names.next())
      mTemplate->addItem(names.field(QStringLiteral("Name_Bank")));
    mTemplate->setCurrentIndex(mTemplate->findText(current));
    if (mTemplate->currentIndex() < 0 && mTemplate->count() > 0) mTemplate->setCurrentIndex(0);
  });
  // The designer's amount in digits starts from "1" at the template's place.
  if (mDesigner) mDesigner->canvas().setText(templates::ItemId::AmountDigits, QStringLiteral("1"));
  templateChanged();
  mDate->setFocus();
}

void TChap::setVisible(bool visible) {
  if (visible)
    fitToScreen();
  else if (isVisible())
    mFrame = frameGeometry().size() - size(); // the window frame, known only while shown
  QDialog::setVisible(visible);
}

void TChap::fitToScreen() {
  // 550 pixels high, as wide as the content asks, and never beyond the
  // available area: the buttons must stay reachable on a laptop screen.
  const QRect area = screen()->availableGeometry();
  const QSize frame = isVisible() ? frameGeometry().size() - size() : mFrame;
  const int width =
      std::min(std::max(sizeHint().width(), minimumSizeHint().width()), area.width() - frame.width());
  const int height = std::min(550, area.height() - frame.height());
  resize(width, std::max(height, minimumSizeHint().height()));
  // A place the user chose is kept only while the whole frame stays inside.
  if (testAttribute(Qt::WA_Moved)) keepOnScreen();
}

void TChap::keepOnScreen() {
  // The one placement rule of every window: shrunk to the available area as far
  // as the layout allows and moved inside it, frame included.
  ui::fitWindowToScreen(this);
}

void TChap::toggleDayList() {
  // Narrows the screen by the day list's width, and widens it again to the
  // width it had.
  if (mDayBox->isVisible()) {
    mWideWidth = width();
    const int step = mDayBox->width() + std::max(0, layout()->spacing());
    mDayBox->hide();
    layout()->activate(); // the smaller minimum first, or the resize is refused
    resize(mWideWidth - step, height());
  } else {
    const int frame = frameGeometry().width() - width();
    mDayBox->show();
    layout()->activate();
    resize(std::min(mWideWidth, screen()->availableGeometry().width() - frame), height());
    keepOnScreen();
  }
}

void TChap::loadPicture(const QString &name) {
  QPixmap picture;
  Dataset &xy = *mDm.xy();
  ui::guarded(this, [&] {
    xy.close();
    xy.setSql(QStringLiteral("Select  *  from  XY  where Name_Bank = ?"));
    xy.setParams({name});
    xy.open();
    if (!xy.isEmpty()) picture.loadFromData(xy.fieldValue(QStringLiteral("Image")).toByteArray());
  });
  mPicture->setPixmap(picture.isNull() ? QPixmap() : picture.scaledToWidth(360, Qt::SmoothTransformation));
}

void TChap::hidePicture() {
  mPicture->hide();
}

void TChap::templateChanged() {
  // The picture box keeps its state; the designer's amount in digits moves to
  // the template's place.
  loadPicture(mTemplate->currentText());
  Dataset &xy = *mDm.xy();
  if (!mDesigner || !xy.isOpen() || xy.isEmpty()) return;
  bool ok = false;
  const int left = xy.field(QStringLiteral("M_A_x")).toInt(&ok);
  if (ok) mDesigner->canvas().setLeft(templates::ItemId::AmountDigits, left);
}

void TChap::leaveTemplateList() {
  if (mTemplate->count() == 0) return;
  // A name typed with the other keyboard's yeh or kaf is the stored one.
  QString name = mTemplate->currentText();
  bool found = false;
  ui::guarded(this, [&] {
    const QString stored = templates::storedTemplateName(mDm.Connection(), name);
    if (!stored.isEmpty()) name = stored;
    Dataset &xy = *mDm.xy();
    xy.close();
    xy.setSql(QStringLiteral("Select  *  from  XY  where Name_Bank = ?"));
    xy.setParams({name});
    xy.open();
    found = !xy.isEmpty();
  });
  const int at = mTemplate->findText(name);
  // A name that is no template gives way to the list's next entry.
  const int target = found && at >= 0 ? at : (mTemplate->currentIndex() + 1) % mTemplate->count();
  if (target == mTemplate->currentIndex()) {
    if (mTemplate->currentText() == mTemplate->itemText(target)) return;
    mTemplate->setEditText(mTemplate->itemText(target));
    templateChanged();
  } else {
    mTemplate->setCurrentIndex(target);
  }
}

bool TChap::checkDateField(DateMaskEdit *field, QLabel *words) {
  if (field->isBlank()) {
    if (words) words->clear();
    return false;
  }
  DateCheck check;
  try {
    check = checkDate(field->text());
  } catch (const Error &e) {
    check.accepted = false;
    check.messages = {e.message()};
  }
  if (!check.accepted) {
    mInDateCheck = true;
    for (const QString &m : check.messages)
      ui::inform(this, m);
    mInDateCheck = false;
    field->setFocus();
    return false;
  }
  if (words) words->setText(dateHarf(field->text()));
  return true;
}

void TChap::showHandedOver() {
  show();
  refreshAmountPreview();
  DateCheck check;
  try {
    if (!mDate->isBlank()) check = checkDate(mDate->text());
  } catch (const Error &) {
  }
  // A wrong date is told when the clerk leaves the field, as when typed.
  if (check.accepted)
    mDateWords->setText(dateHarf(mDate->text()));
  else
    mDateWords->clear();
  raise();
  activateWindow();
}

void TChap::refreshAmountPreview() {
  const bool toman = mChecks.value(QStringLiteral("Ryl"))->isChecked();
  mUnit->setText(toman ? ct::kToman : ct::kRial);
  mAmountWords->setText(amountPreview(mAmount->plainDigits(), toman));
}

void TChap::equivalenceToggled(QCheckBox *box, bool on) {
  if (on) {
    for (const char *key : {"Ryl", "Moadel", "Moadel_R"}) {
      QCheckBox *other = mChecks.value(QString::fromLatin1(key));
      if (other != box && other->isChecked()) other->setChecked(false);
    }
  }
  if (box == mChecks.value(QStringLiteral("Ryl"))) {
    mAmount->setText(switchToman(mAmount->plainDigits(), on));
    refreshAmountPreview();
  }
}

bool TChap::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QWidget *w = qobject_cast<QWidget *>(watched);
      if (w == mTemplate->lineEdit())
        w = mTemplate;
      else if (mChequeNumber->isAncestorOf(w))
        w = mChequeNumber;
      focusNextInChain(w);
      return true;
    }
  } else if (event->type() == QEvent::ToolTip && watched == mDayList->viewport()) {
    // Each row tells its whole cheque in its tooltip.
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = mDayList->indexAt(help->pos());
    Dataset &d = *mDm.Dastorpardakht();
    if (index.isValid() && !d.isEmpty()) {
      d.moveTo(index.row());
      QToolTip::showText(help->globalPos(), issuedChequeTooltip(d), mDayList);
    } else {
      QToolTip::hideText();
    }
    return true;
  } else if (event->type() == QEvent::MouseButtonPress && watched == mDate) {
    mCalendar->move(mDate->mapToGlobal(QPoint(0, mDate->height())));
    mCalendar->show();
  } else if (event->type() == QEvent::MouseButtonPress && watched == mPicture) {
    hidePicture();
  } else if (event->type() == QEvent::MouseButtonPress && watched == mInputs) {
    hidePicture();
    mCalendar->hide();
  } else if (event->type() == QEvent::FocusIn && (watched == mTemplate || watched == mTemplate->lineEdit())) {
    mCalendar->hide();
  } else if (event->type() == QEvent::FocusOut &&
             (watched == mTemplate || watched == mTemplate->lineEdit())) {
    // Leaving for another field of this screen, not for the list's own
    // pop-up or another window.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !mInDateCheck)
      leaveTemplateList();
  } else if (event->type() == QEvent::FocusOut && !mInDateCheck) {
    if (watched == mDate && !mCalendar->isVisible())
      checkDateField(mDate, mDateWords);
    else if (watched == mDayField && !mDayField->isBlank())
      checkDateField(mDayField, nullptr);
    else if (watched == mDayField) {
      // An empty day field is refused at once.
      mInDateCheck = true;
      ui::inform(this, checkDate(mDayField->text()).messages.value(0));
      mInDateCheck = false;
      mDayField->setFocus();
    } else if (watched == mAmount)
      refreshAmountPreview();
    else if ((watched == mSayadId || watched == mNationalId) && isVisible()) {
      // Not when another window or a pop-up takes the focus.
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        checkIdField(static_cast<QLineEdit *>(watched));
    }
  } else if (event->type() == QEvent::FocusIn && watched == mAmount) {
    QMetaObject::invokeMethod(mAmount, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

void TChap::focusNextInChain(QWidget *from) {
  const QList<QWidget *> chain = {mDate,    mTemplate,     mPayee,   mNationalId,   mAmount,
                                  mPurpose, mChequeNumber, mSayadId, mPreviewButton};
  const qsizetype i = chain.indexOf(from);
  if (i >= 0 && i + 1 < chain.size()) chain.at(i + 1)->setFocus();
}

bool TChap::compose(PlacedPage &page) {
  ChequeInput input;
  input.templateName = mTemplate->currentText();
  input.date = mDate->text();
  input.payee = mPayee->text();
  input.amount = mAmount->text();
  input.purpose = mPurpose->toPlainText();
  input.customText = mCustomText->text();
  input.nationalId = mNationalId->text();
  return ui::guarded(this, [&] {
    if (mDesigner)
      page = composeCheque(mDm, input, options(), mDesigner->canvas());
    else
      page = composeCheque(mDm, input, options());
  });
}

void TChap::print(bool preview) {
  editingTemplate = false;
  // A wrong ID is refused before anything prints; an empty one is allowed.
  if (!checkIdField(mNationalId) || !checkIdField(mSayadId)) return;
  PlacedPage page;
  // The page is composed before anything is recorded: a cheque that cannot
  // print is never saved.
  if (!compose(page)) return;
  const bool ask = !takenFromList;
  takenFromList = false;
  const IssuedCheque cheque{mDate->text(),
                            mTemplate->currentText(),
                            mAmount->plainDigits(),
                            mAmount->text(),
                            mPayee->text(),
                            mPurpose->toPlainText(),
                            QString::number(mChequeNumber->value()),
                            mSayadId->text(),
                            mNationalId->text()};
  // The screen keeps its last cheque: the question says so when this one is
  // recorded already (its answer defaults to no).
  bool recorded = false;
  if (ask) ui::guarded(this, [&] { recorded = isAlreadyRecorded(mDm.Connection(), cheque); });
  if (ask &&
      ui::ask(this, it::kSaveTitle,
              recorded ? it::kAlreadyRecorded + QLatin1Char('\n') + it::kSaveQuestion : it::kSaveQuestion)) {
    // Printed either way: a clerk whom another desk kept waiting decides
    // whether to try the recording again before the cheque prints.
    const bool saved = ui::guardedRetrying(
        this, it::kSaveTitle, [&] { recordIssuedCheque(*mDm.Dastorpardakht(), cheque, today()); });
    if (saved) {
      alertWindow().showMessage(it::kSavedNotice);
      ui::guarded(this, [&] { showDay(today()); });
      offerCodeToCustomer();
    }
  }
  if (preview)
    previewPages(this, {page});
  else
    printPages(this, {page});
}

void TChap::Chap_ST() {
  print(false);
}

void TChap::pre_show() {
  print(true);
}

void TChap::editTemplate() {
  editingTemplate = true;
  PlacedPage page;
  if (!compose(page)) return;
  takenFromList = false;
  mDesigner->setTemplateName(mTemplate->currentText());
  mDesigner->ifFromChap = true;
  // The designer opens over this screen and hands back to it when it closes.
  mDesigner->exec();
}

void TChap::newCheque() {
  // Focus first: leaving the amount field would preview the old amount.
  mDate->setFocus();
  mDate->clearDate();
  mPayee->clear();
  mPurpose->clear();
  mAmount->setText(QStringLiteral("0"));
  mAmountWords->clear();
  mDateWords->clear();
  mChequeNumber->setValue(mChequeNumber->value() + 1);
  mSayadId->clear();
  mNationalId->clear();
  mCustomerKey.clear();
}

bool TChap::checkIdField(QLineEdit *field) {
  if (field->text().trimmed().isEmpty()) return true;
  const nationalid::Check check =
      field == mSayadId ? nationalid::checkSayad(field->text()) : nationalid::checkPayee(field->text());
  if (!check.valid) {
    mInDateCheck = true; // the message box takes the focus; no second check
    ui::inform(this, check.message);
    mInDateCheck = false;
    field->setFocus();
    return false;
  }
  if (field->text() != check.digits) field->setText(check.digits);
  return true;
}

void TChap::offerCodeToCustomer() {
  const QString code = mNationalId->text();
  if (mCustomerKey.isEmpty() || code.isEmpty() || code == mCustomerCode) return;
  // The payee was changed after the pick: the cheque is someone else's.
  if (mPayee->text() != mCustomerName) return;
  if (!ui::ask(this, it::kCustomerCodeTitle, it::kCustomerCodeQuestion.arg(code, mCustomerName))) return;
  const bool stored = ui::guarded(this, [&] {
    storeCustomerCode(mDm.Connection(), mCustomerKey, code);
    // The customer list shows the stored ID when it opens next.
    Dataset &customers = *mDm.ADOmosh();
    if (customers.isOpen()) customers.refresh();
  });
  if (stored) mCustomerCode = code;
}

void TChap::showDay(const QString &day) {
  ui::guarded(this, [&] { showIssuedOn(*mDm.Dastorpardakht(), day); });
  auto *model = mDayList->model();
  QHeaderView *header = mDayList->horizontalHeader();
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString name = model->headerData(c, Qt::Horizontal, DatasetModel::FieldNameRole).toString();
    const qsizetype position = kDayColumns.indexOf(name);
    mDayList->setColumnHidden(c, position < 0);
    if (position >= 0) header->moveSection(header->visualIndex(c), int(position));
  }
}

void TChap::takeRow(int row) {
  Dataset &d = *mDm.Dastorpardakht();
  if (d.isEmpty() || row < 0) return;
  d.moveTo(row);
  mDate->setText(d.field(QStringLiteral("DateSodorCheek")));
  {
    const QString bank = d.field(QStringLiteral("Bank"));
    const int index = mTemplate->findText(bank);
    if (index >= 0)
      mTemplate->setCurrentIndex(index);
    else
      mTemplate->setEditText(bank);
  }
  mPayee->setText(d.field(QStringLiteral("Darvajh")));
  mAmount->setText(d.field(QStringLiteral("Mablagh")));
  mPurpose->setPlainText(d.field(QStringLiteral("Babat")));
  mChequeNumber->setValue(d.field(QStringLiteral("Sh_Cheek")).toInt());
  mSayadId->setText(d.field(QStringLiteral("Sayad_ID")));
  mNationalId->setText(d.field(QStringLiteral("CodeMelli")));
  mCustomerKey.clear();
  takenFromList = true;
}

void TChap::deleteSelected() {
  Dataset &d = *mDm.Dastorpardakht();
  const QModelIndex current = mDayList->currentIndex();
  if (d.isEmpty() || !current.isValid()) return;
  if (!ui::ask(this, ::tarvand::texts::kDeleteTitle, ::tarvand::texts::kDeleteQuestion)) return;
  ui::guarded(this, [&] {
    d.moveTo(current.row());
    d.remove();
  });
}

void TChap::printSelected() {
  QList<int> rows;
  for (const QModelIndex &index : mDayList->selectionModel()->selectedRows())
    rows.append(index.row());
  std::sort(rows.begin(), rows.end());
  QList<PlacedPage> pages;
  for (int row : rows) {
    takeRow(row);
    PlacedPage page;
    if (!compose(page)) return; // the failing cheque's message was shown; nothing prints
    pages.append(page);
  }
  takenFromList = false;
  if (!pages.isEmpty()) printPages(this, pages);
}

} // namespace tarvand
