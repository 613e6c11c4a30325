// How the issued-cheques register is put together: its traits, the search
// fields above the grid, the grid with its footer and top totals, the buttons
// and the grid's menu, its keys, and the checks made as the user leaves a
// field. What the searches show is in outgoing_register_searches_screen.cpp,
// what is done to rows in outgoing_register_rows_screen.cpp, and the Sayad
// registration in outgoing_register_sayad_screen.cpp.
#include "registers/outgoing_register_screen.h"

#include "core/error.h"
#include "platform/keyboard_layout.h"
#include "registers/cheque_edit_screen.h"
#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "registers/register_search_row_widget.h"
#include "registers/register_texts.h"
#include "registers/register_tools_dialog.h"
#include "registers/sayad_registration.h"
#include "registers/sayad_texts.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/message_dialog.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace tarvand {

using namespace registers;
namespace rt = registers::texts;

namespace {

// There are eleven column widths, one per register column, in the grid's column order.
RegisterScreenTraits outgoingTraits() {
  return {.reg = Register::Outgoing,
          .objectName = QStringLiteral("TSearchCh"),
          .caption = rt::kOutCaption,
          .helpTopic = rt::kOutHelp,
          .size = QSize(1100, 640),
          .columnWidths = {50, 90, 110, 200, 180, 90, 110, 120, 80, 150, 110}};
}

// The three screens the current row goes to, in the order of TSearchCh::handOver.
struct HandOverEntry {
  QString button;
  QString buttonName;
  QString menuEntry;
  // A Qt::Key value; the constructor binds it with onKey to the matching handOver index.
  int key;
};

// Built once on first use. Index 0 is the cheque, 1 the payment order and 2 the receipt, matching
// mHandOvers in setHandOvers.
const std::array<HandOverEntry, 3> &handOverEntries() {
  static const std::array<HandOverEntry, 3> entries{{
      {rt::kPrintCheque, QStringLiteral("chequeButton"), rt::kMenuToCheque, Qt::Key_F3},
      {rt::kPaymentOrder, QStringLiteral("orderButton"), rt::kMenuToOrder, Qt::Key_F4},
      {rt::kReceipt, QStringLiteral("receiptButton"), rt::kMenuToReceipt, Qt::Key_F5},
  }};
  return entries;
}

} // namespace

TSearchCh::TSearchCh(Database &db, TMasterList *customers, TMasterList *descriptions, QWidget *parent)
    : RegisterListScreen(db, outgoingTraits(), parent) {
  mEdit = new TEdit(db, customers, descriptions, this);
  // What the edit screen wrote, or found written by another program, shows
  // in its row at once.
  connect(mEdit, &TEdit::saved, this, &TSearchCh::showEdited);
  // showEdited replaces a row only if the current row still has the same rowId, so an edit made
  // after the selection moved is not written into the wrong row.
  connect(mEdit, &TEdit::reread, this, &TSearchCh::showEdited);
  // The edited row no longer exists, so the whole shown search is read again.
  connect(mEdit, &TEdit::deletedElsewhere, this, [this] { refresh(); });

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(buildSearches());
  layout->addWidget(buildRegister(), 1);

  auto *buttons = new QHBoxLayout;
  addButton(buttons, rt::kPrintList, QStringLiteral("printButton"), [this] { printList(); });
  for (int i = 0; i < 3; ++i) {
    const HandOverEntry &e = handOverEntries()[i];
    // i is captured by value so each button keeps its own index; the pointer is kept for
    // setHandOvers to enable or disable.
    mHandOverButtons[i] = addButton(buttons, e.button, e.buttonName, [this, i] { handOver(i); });
  }
  addButton(buttons, rt::kExport, QStringLiteral("exportButton"), [this] { exportShown(); });
  addButton(buttons, sayadtexts::kSheetButton, QStringLiteral("sayadSheetButton"), [this] { writeSheet(); });
  // A click on a bar of the chart shows that period's cheques here.
  addButton(buttons, rt::kDueChart, QStringLiteral("chartButton"), [this] {
    // from and to are a DuePeriod's date texts. They are put into the range fields so searchRange
    // runs as if the user had typed them.
    showDueChartDialog(this, mDb, [this](const QString &from, const QString &to) {
      mFrom->setText(from);
      mTo->setText(to);
      searchRange();
    });
  });
  buttons->addStretch(1);
  addButton(buttons, rt::kBack, QStringLiteral("backButton"), [this] { reject(); });
  layout->addLayout(buttons);

  mMenu = new QMenu(this);
  for (int i = 0; i < 3; ++i)
    mHandOverActions[i] = mMenu->addAction(handOverEntries()[i].menuEntry, this, [this, i] { handOver(i); });
  mMenu->addSeparator();
  mMenu->addAction(sayadtexts::kMarkRegistered, this, [this] { markSelected(true); });
  mMenu->addAction(sayadtexts::kMarkUnregistered, this, [this] { markSelected(false); });
  mGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { mMenu->popup(mGrid->viewport()->mapToGlobal(at)); });
  // A double-click hands the row to the cheque screen, index 0.
  connect(mGrid, &QAbstractItemView::doubleClicked, this, [this] { handOver(0); });
  // Disables all three buttons and menu entries until the owner supplies callbacks. It must follow
  // their creation because setHandOvers dereferences them.
  setHandOvers({}, {}, {});

  // F5 is the receipt here, so reading again is Ctrl+R alone.
  for (int i = 0; i < 3; ++i)
    onKey(handOverEntries()[i].key, [this, i] { handOver(i); });
  onKey(Qt::Key_F6, [this] { editCurrent(); });
  // F6 edits and F7 deletes, next to F3–F5, which hand the row over.
  onKey(Qt::Key_F7, [this] { deleteCurrent(); });
  letListsTakeEnter({mTextKind, mStatus, mMonthSearch.month, mRegistration});
  takeKeysFirst();
}

TSearchCh::~TSearchCh() = default;

QGroupBox *TSearchCh::buildSearches() {
  auto *box = new QGroupBox(this);
  auto *row = new QHBoxLayout(box);

  QGroupBox *textGroup = makeSearchGroup(rt::kTextSearchGroup, box);
  mTextKind = new QComboBox(textGroup);
  mTextKind->setObjectName(QStringLiteral("textKind"));
  // The item order matters to followTextKind: indices 0 and 1 take the Persian layout, and 2 and 3
  // take the English one.
  mTextKind->addItems({rt::kPayee, rt::kPurpose, rt::kChequeNumber, rt::kBank});
  mText = new QLineEdit(textGroup);
  mText->setObjectName(QStringLiteral("searchText"));
  textGroup->layout()->addWidget(mTextKind);
  textGroup->layout()->addWidget(mText);
  addSearchButton(textGroup, QStringLiteral("textSearchButton"), this, [this] { searchText(); });
  connect(mTextKind, &QComboBox::currentIndexChanged, this, [this] { followTextKind(); });

  QGroupBox *rangeGroup = makeSearchGroup(rt::kDateRangeGroup, box);
  mFrom = new DateMaskEdit(rangeGroup);
  mFrom->setObjectName(QStringLiteral("fromField"));
  mTo = new DateMaskEdit(rangeGroup);
  mTo->setObjectName(QStringLiteral("toField"));
  rangeGroup->layout()->addWidget(new QLabel(rt::kFrom, rangeGroup));
  rangeGroup->layout()->addWidget(mFrom);
  rangeGroup->layout()->addWidget(new QLabel(rt::kTo, rangeGroup));
  rangeGroup->layout()->addWidget(mTo);
  addSearchButton(rangeGroup, QStringLiteral("rangeSearchButton"), this, [this] { searchRange(); });
  for (DateMaskEdit *d : {mFrom, mTo}) {
    d->setSelectAllOnEntry(true);
    // Dates are typed with the English layout.
    keyboard::englishOnEnter(d, true);
  }

  QGroupBox *statusGroup = makeSearchGroup(rt::kStatusGroup, box);
  mStatus = new QComboBox(statusGroup);
  mStatus->setObjectName(QStringLiteral("statusList"));
  mStatus->addItems({statusAll(), statusCashed(), statusReturned(), statusVoid(), statusUnsettled()});
  // Index 1 is statusCashed(). It is set before the currentIndexChanged connection, so building
  // the screen runs no status search.
  mStatus->setCurrentIndex(1);
  statusGroup->layout()->addWidget(mStatus);
  connect(mStatus, &QComboBox::currentIndexChanged, this, [this] { searchStatus(); });

  mMonthSearch = makeMonthSearch(box, this, [this] { searchMonth(); });

  QGroupBox *sortGroup = makeSearchGroup(rt::kSortGroup, box);
  mByDate = new QRadioButton(rt::kSortByDate, sortGroup);
  mByDate->setObjectName(QStringLiteral("byDate"));
  mByNumber = new QRadioButton(rt::kSortByNumber, sortGroup);
  mByNumber->setObjectName(QStringLiteral("byNumber"));
  mByDate->setChecked(true);
  auto *sorts = new QButtonGroup(sortGroup);
  sorts->addButton(mByDate);
  sorts->addButton(mByNumber);
  auto *help = new QToolButton(sortGroup);
  help->setObjectName(QStringLiteral("helpButton"));
  help->setIcon(QIcon::fromTheme(QStringLiteral("help-contents")));
  connect(help, &QToolButton::clicked, this, [this] { showHelp(); });
  auto *sortColumn = new QVBoxLayout;
  sortColumn->addWidget(mByDate);
  sortColumn->addWidget(mByNumber);
  static_cast<QHBoxLayout *>(sortGroup->layout())->addLayout(sortColumn);
  sortGroup->layout()->addWidget(help);

  QGroupBox *sayadGroup = makeSearchGroup(sayadtexts::kFilterGroup, box);
  mRegistration = new QComboBox(sayadGroup);
  mRegistration->setObjectName(QStringLiteral("registrationList"));
  mRegistration->addItems({sayadtexts::kFilterAll, registrationNone(), registrationDone()});
  sayadGroup->layout()->addWidget(mRegistration);
  // The shown search again, narrowed (or widened) to the chosen status.
  connect(mRegistration, &QComboBox::currentIndexChanged, this, [this] { run(mModel->search()); });

  // This order sets the search groups' left-to-right (or right-to-left) order in the row above the
  // grid.
  for (QGroupBox *g : {textGroup, rangeGroup, statusGroup, sayadGroup, mMonthSearch.group, sortGroup})
    row->addWidget(g);
  return box;
}

QGroupBox *TSearchCh::buildRegister() {
  auto *box = new QGroupBox(this);
  auto *layout = new QVBoxLayout(box);
  layout->setSpacing(0);
  makeRegisterGrid(box);
  // Several cheques at once go to the registration sheet or change status.
  mGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Built after makeRegisterGrid because it reads mGrid and the model's number, amount and status
  // column indices.
  mFooter =
      new RegisterFooterView(mGrid, mModel->numColumn(), mModel->amountColumn(), mModel->statusColumn(), box);
  mFooter->setObjectName(QStringLiteral("footer"));
  layout->addWidget(mGrid, 1);
  layout->addWidget(mFooter);

  auto *panel = new QHBoxLayout;
  panel->setContentsMargins(0, 6, 0, 0);
  auto *del = new QPushButton(rt::kDelete, box);
  del->setObjectName(QStringLiteral("deleteButton"));
  auto *edit = new QPushButton(rt::kEdit, box);
  edit->setObjectName(QStringLiteral("editButton"));
  connect(del, &QPushButton::clicked, this, [this] { deleteCurrent(); });
  connect(edit, &QPushButton::clicked, this, [this] { editCurrent(); });
  auto *mark = new QPushButton(sayadtexts::kMarkButton, box);
  mark->setObjectName(QStringLiteral("markRegisteredButton"));
  // The button only marks rows registered; marking them unregistered is in the grid's menu alone.
  connect(mark, &QPushButton::clicked, this, [this] { markSelected(true); });
  auto *refreshButton = new QPushButton(rt::kRefreshOut, box);
  refreshButton->setObjectName(QStringLiteral("refreshButton"));
  connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
  mTopCount = new QLabel(box);
  mTopCount->setObjectName(QStringLiteral("topCount"));
  mTopTotal = new QLabel(box);
  mTopTotal->setObjectName(QStringLiteral("topTotal"));
  for (QLabel *l : {mTopCount, mTopTotal}) {
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(120);
    l->setAlignment(Qt::AlignCenter);
  }
  panel->addWidget(del);
  panel->addWidget(edit);
  panel->addWidget(mark);
  panel->addWidget(refreshButton);
  panel->addSpacing(24);
  panel->addWidget(new QLabel(rt::kTopCount, box));
  panel->addWidget(mTopCount);
  panel->addSpacing(24);
  panel->addWidget(new QLabel(rt::kTopAmount, box));
  panel->addWidget(mTopTotal);
  panel->addWidget(new QLabel(rt::kRial, box));
  panel->addStretch(1);
  layout->addLayout(panel);
  return box;
}

// Each slot is enabled only when its callback is non-empty. For example, setHandOvers(f, {}, g)
// enables the cheque and receipt entries and greys out the payment order. handOver also ignores an
// empty slot, so its key does nothing.
void TSearchCh::setHandOvers(HandOver cheque, HandOver paymentOrder, HandOver receipt) {
  mHandOvers[0] = std::move(cheque);
  mHandOvers[1] = std::move(paymentOrder);
  mHandOvers[2] = std::move(receipt);
  for (int i = 0; i < 3; ++i) {
    const bool on = static_cast<bool>(mHandOvers[i]);
    mHandOverButtons[i]->setEnabled(on);
    mHandOverActions[i]->setEnabled(on);
  }
}

void TSearchCh::followTextKind() {
  // Payees and purposes are Persian words; numbers and bank names are typed
  // with the English layout.
  const int kind = mTextKind->currentIndex();
  // For example, choosing the cheque number (index 2) switches to the English layout.
  setKeyboardLayout(kind <= 1 ? QString::fromUtf16(kPersianKeyboardLayout)
                              : QString::fromUtf16(kEnglishKeyboardLayout));
}

bool TSearchCh::checkDateField(DateMaskEdit *field) {
  // A blank field is accepted, so an open-ended range can be searched.
  if (field->isBlank()) return true;
  DateCheck check;
  try {
    check = checkDate(field->text());
  } catch (const Error &e) {
    // A checkDate failure puts the Error's message in place of the check's messages.
    check.messages = {e.message()};
  }
  if (check.accepted) return true;
  // The message boxes take focus, which sends FocusOut to the field again; the flag stops
  // eventFilter from checking it again while they are open.
  mInDateCheck = true;
  for (const QString &m : check.messages)
    ui::inform(this, m);
  mInDateCheck = false;
  // Focus goes back to the rejected field so the user corrects it before moving on.
  field->setFocus();
  return false;
}

bool TSearchCh::eventFilter(QObject *watched, QEvent *event) {
  if (watched == mText && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)) {
    followTextKind();
    mText->selectAll();
  } else if ((watched == mFrom || watched == mTo) && event->type() == QEvent::FocusOut && !mInDateCheck) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Switching to another window or opening a popup is not leaving the field, so those focus
    // losses skip the check.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      checkDateField(static_cast<DateMaskEdit *>(watched));
  }
  // Nothing is consumed here; every event still goes on to the base class filter.
  return RegisterListScreen::eventFilter(watched, event);
}

} // namespace tarvand
