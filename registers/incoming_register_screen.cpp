// The received cheques' register: its month and deliverer searches, the count
// and total of the rows shown, and deletion that keeps the search.
#include "registers/incoming_register_screen.h"

#include "core/common_texts.h"
#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "registers/register_search_row_widget.h"
#include "registers/register_texts.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/message_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvand {

using namespace registers;
namespace rt = registers::texts;

namespace {

// There are eleven column widths, one per register column, in the grid's column order.
RegisterScreenTraits incomingTraits() {
  return {.reg = Register::Incoming,
          .objectName = QStringLiteral("TSearch_Ch_Out"),
          .caption = rt::kInCaption,
          .helpTopic = rt::kInHelp,
          .size = QSize(1100, 600),
          .columnWidths = {50, 110, 100, 85, 80, 90, 90, 95, 120, 110, 110}};
}

} // namespace

TSearch_Ch_Out::TSearch_Ch_Out(Database &db, QWidget *parent)
    : RegisterListScreen(db, incomingTraits(), parent) {
  auto *searches = new QHBoxLayout;
  mMonthSearch = makeMonthSearch(this, this, [this] { searchMonth(); });

  // The static_cast relies on makeSearchGroup giving the group a horizontal layout.
  QGroupBox *giverGroup = makeSearchGroup({}, this);
  auto *giverRow = static_cast<QHBoxLayout *>(giverGroup->layout());
  mGiver = new QLineEdit(giverGroup);
  mGiver->setObjectName(QStringLiteral("giverText"));
  giverRow->addWidget(new QLabel(rt::kInDeliverer, giverGroup));
  giverRow->addWidget(mGiver, 1);
  // The deliverer search reads the field as typed, with nothing trimmed here.
  addSearchButton(giverGroup, QStringLiteral("giverSearchButton"), this, [this] { searchGiver(); });
  keyboard::persianOnEnter(mGiver, true);
  searches->addWidget(mMonthSearch.group);
  searches->addWidget(giverGroup, 1);

  makeRegisterGrid(this);

  // Starts at "0" until the first show fills in the real total.
  mTotal = new QLineEdit(QStringLiteral("0"), this);
  mTotal->setObjectName(QStringLiteral("totalField"));
  mCount = new QLineEdit(this);
  mCount->setObjectName(QStringLiteral("countField"));
  for (QLineEdit *e : {mTotal, mCount}) {
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignCenter);
    e->setMaximumWidth(160);
  }
  auto *sums = new QHBoxLayout;
  sums->addWidget(new QLabel(rt::kTopAmount, this));
  sums->addWidget(mTotal);
  sums->addWidget(new QLabel(rt::kRial, this));
  sums->addSpacing(24);
  sums->addWidget(new QLabel(rt::kInCount, this));
  sums->addWidget(mCount);
  sums->addStretch(1);

  auto *buttons = new QHBoxLayout;
  addButton(buttons, rt::kInPrint, QStringLiteral("printButton"), [this] { printList(); });
  addButton(buttons, rt::kInDelete, QStringLiteral("deleteButton"), [this] { deleteCurrent(); });
  addButton(buttons, tarvand::texts::kRefresh, QStringLiteral("refreshButton"), [this] { refresh(); });
  addButton(buttons, rt::kExport, QStringLiteral("exportButton"), [this] { exportShown(); });
  buttons->addStretch(1);
  // Back closes the dialog through reject, the same as Escape.
  addButton(buttons, rt::kBack, QStringLiteral("backButton"), [this] { reject(); });

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(searches);
  layout->addWidget(mGrid, 1);
  layout->addLayout(sums);
  layout->addLayout(buttons);

  // The refresh button's key (the issued register has F5 for the receipt).
  onKey(Qt::Key_F5, [this] { refresh(); });
  letListsTakeEnter({mMonthSearch.month});
  takeKeysFirst();
}

TSearch_Ch_Out::~TSearch_Ch_Out() = default;

void TSearch_Ch_Out::showEvent(QShowEvent *event) {
  RegisterListScreen::showEvent(event);
  // The grid keeps what it showed last (every row the first time), and the
  // count and total are those of the rows it shows, from the start.
  mGiver->clear();
  // The search is run again, so what other programs recorded meanwhile shows.
  ui::guarded(this, [&] {
    // The first show sets a search of every incoming row; later shows repeat whatever search was
    // last set.
    if (mLoaded)
      mModel->reload();
    else
      mModel->setSearch(RegisterSearch{Register::Incoming});
  });
  // Once set, later shows reload instead of resetting the search.
  mLoaded = true;
  // false makes the count always written, so a first show with no rows reads 0.
  showResult(false);
}

void TSearch_Ch_Out::showResult(bool keepCountWhenEmpty) {
  mTotal->setText(groupedAmount(mModel->resultAmount()));
  // When keepCountWhenEmpty is true and a search finds no rows, the count keeps its previous text
  // while the total becomes groupedAmount(0).
  if (mModel->rowCount() > 0 || !keepCountWhenEmpty) mCount->setText(QString::number(mModel->rowCount()));
  // Selecting row 0 gives the print and delete buttons a current row.
  if (mModel->rowCount() > 0) selectGridRow(mGrid, 0);
}

void TSearch_Ch_Out::searchMonth() {
  RegisterSearch s = mMonthSearch.chosen();
  // The register is forced to Incoming whatever the month search's chosen() returns.
  s.reg = Register::Incoming;
  if (ui::guarded(this, [&] { mModel->setSearch(s); })) showResult(true);
}

void TSearch_Ch_Out::searchGiver() {
  RegisterSearch s;
  s.reg = Register::Incoming;
  s.kind = SearchKind::Text;
  s.field = TextField::Deliverer;
  s.text = mGiver->text();
  if (ui::guarded(this, [&] { mModel->setSearch(s); })) showResult(true);
}

void TSearch_Ch_Out::deleteCurrent() {
  RegisterRow row;
  int index = -1;
  // A false return ends here with no write and no message.
  if (!rowToDelete(row, index)) return;
  // The total and count follow the rows the register now shows.
  WriteOutcome outcome = WriteOutcome::Written;
  if (ui::guarded(this, [&] {
        outcome = deleteRegisterRow(mDb, Register::Incoming, row);
        mModel->reload();
      })) {
    // false lets the count drop to 0 when the last shown row was deleted.
    showResult(false);
    // Selects the row nearest the deleted one's old index, so the user stays in place in the list.
    selectNear(index);
  }
  // Reports the outcome even when the guarded block failed, using the last value outcome held.
  tellDeletion(outcome);
}

void TSearch_Ch_Out::refresh() {
  const QModelIndexList selected = mGrid->selectionModel()->selectedRows();
  // Only the first selected row is kept; with nothing selected, selection falls back to row 0.
  const int index = selected.isEmpty() ? 0 : selected.first().row();
  if (ui::guarded(this, [&] { mModel->reload(); })) {
    showResult(false);
    selectNear(index);
  }
}

} // namespace tarvand
