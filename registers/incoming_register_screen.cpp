#include "registers/incoming_register_screen.h"

#include "core/common_texts.h"
#include "data/database.h"
#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "registers/register_report.h"
#include "registers/register_search_row_widget.h"
#include "registers/register_texts.h"
#include "registers/register_tools_dialog.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvand {

using namespace registers;
namespace rt = registers::texts;

TSearch_Ch_Out::TSearch_Ch_Out(Database &db, QWidget *parent) : KeyFirstDialog(parent), mDb(db) {
  setObjectName(QStringLiteral("TSearch_Ch_Out"));
  setWindowTitle(rt::kInCaption);
  setLayoutDirection(Qt::RightToLeft);
  resize(1100, 600);

  mModel = new RegisterModel(db, Register::Incoming, this);
  // Another program wrote while the register was shown: the search is read
  // again, the grid kept where the user had it.
  connect(mModel, &RegisterModel::changedSinceRead, this, [this] {
    const int scrolled = mGrid->verticalScrollBar()->value();
    refresh();
    mGrid->verticalScrollBar()->setValue(scrolled);
  });

  auto *searches = new QHBoxLayout;
  mMonthSearch = makeMonthSearch(this, this, [this] { searchMonth(); });

  QGroupBox *giverGroup = makeSearchGroup({}, this);
  auto *giverRow = static_cast<QHBoxLayout *>(giverGroup->layout());
  mGiver = new QLineEdit(giverGroup);
  mGiver->setObjectName(QStringLiteral("giverText"));
  giverRow->addWidget(new QLabel(rt::kInDeliverer, giverGroup));
  giverRow->addWidget(mGiver, 1);
  addSearchButton(giverGroup, QStringLiteral("giverSearchButton"), this, [this] { searchGiver(); });
  keyboard::persianOnEnter(mGiver, true);
  searches->addWidget(mMonthSearch.group);
  searches->addWidget(giverGroup, 1);

  mGrid = makeGrid(mModel, this);
  mGrid->setObjectName(QStringLiteral("grid"));
  const int widths[] = {50, 110, 100, 85, 80, 90, 90, 95, 120, 110, 110};
  for (int c = 0; c < mModel->columnCount(); ++c)
    mGrid->setColumnWidth(c, widths[c]);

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
  auto button = [this, buttons](const QString &text, const QString &name, auto action) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
  };
  button(rt::kInPrint, QStringLiteral("printButton"), [this] { printList(); });
  button(rt::kInDelete, QStringLiteral("deleteButton"), [this] { deleteCurrent(); });
  button(tarvand::texts::kRefresh, QStringLiteral("refreshButton"), [this] { refresh(); });
  button(rt::kExport, QStringLiteral("exportButton"),
         [this] { exportRegisterDialog(this, mDb, *mModel, rt::kInCaption); });
  buttons->addStretch(1);
  button(rt::kBack, QStringLiteral("backButton"), [this] { reject(); });

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(searches);
  layout->addWidget(mGrid, 1);
  layout->addLayout(sums);
  layout->addLayout(buttons);

  // Only this screen's own controls: the edit screen has keys of its own.
  for (QWidget *w : findChildren<QWidget *>())
    if (w->focusPolicy() != Qt::NoFocus && w->window() == this) w->installEventFilter(this);
}

TSearch_Ch_Out::~TSearch_Ch_Out() = default;

void TSearch_Ch_Out::showEvent(QShowEvent *event) {
  KeyFirstDialog::showEvent(event);
  // The grid keeps what it showed last (every row the first time), and the
  // count and total are those of the rows it shows, from the start.
  mGiver->clear();
  // The search is run again, so what other programs recorded meanwhile shows.
  ui::guarded(this, [&] {
    if (mLoaded)
      mModel->reload();
    else
      mModel->setSearch(RegisterSearch{Register::Incoming});
  });
  mLoaded = true;
  showResult(false);
}

void TSearch_Ch_Out::showResult(bool keepCountWhenEmpty) {
  mTotal->setText(groupedAmount(mModel->resultAmount()));
  if (mModel->rowCount() > 0 || !keepCountWhenEmpty) mCount->setText(QString::number(mModel->rowCount()));
  if (mModel->rowCount() > 0) selectGridRow(mGrid, 0);
}

void TSearch_Ch_Out::searchMonth() {
  RegisterSearch s = mMonthSearch.chosen();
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
  if (mModel->rowCount() == 0) return;
  const QModelIndexList selected = mGrid->selectionModel()->selectedRows();
  const int index = !selected.isEmpty()               ? selected.first().row()
                    : mGrid->currentIndex().isValid() ? mGrid->currentIndex().row()
                                                      : 0;
  const RegisterRow row = mModel->rowAt(index);
  if (row.rowId == 0) return;
  if (!ui::ask(this, tarvand::texts::kDeleteTitle, tarvand::texts::kDeleteQuestion)) return;
  // The total and count follow the rows the register now shows.
  WriteOutcome outcome = WriteOutcome::Written;
  if (ui::guarded(this, [&] {
        outcome = deleteRegisterRow(mDb, Register::Incoming, row);
        mModel->reload();
      })) {
    showResult(false);
    if (mModel->rowCount() > 0) selectGridRow(mGrid, std::min(index, mModel->rowCount() - 1));
  }
  if (outcome == WriteOutcome::ChangedElsewhere) ui::inform(this, tarvand::texts::kRowChangedElsewhere);
  if (outcome == WriteOutcome::DeletedElsewhere) ui::inform(this, tarvand::texts::kRowDeletedElsewhere);
}

void TSearch_Ch_Out::refresh() {
  const QModelIndexList selected = mGrid->selectionModel()->selectedRows();
  const int index = selected.isEmpty() ? 0 : selected.first().row();
  if (ui::guarded(this, [&] { mModel->reload(); })) {
    showResult(false);
    if (mModel->rowCount() > 0) selectGridRow(mGrid, std::min(index, mModel->rowCount() - 1));
  }
}

forms::Report TSearch_Ch_Out::listReport() const {
  std::optional<Letterhead> letterhead;
  ui::guarded(const_cast<TSearch_Ch_Out *>(this), [&] { letterhead = readLetterhead(mDb); });
  return registerReport(Register::Incoming, letterhead, mModel->resultAmount());
}

std::unique_ptr<forms::RowSource> TSearch_Ch_Out::listRows() const {
  RegisterModel *model = mModel;
  return std::make_unique<RegisterRows>(Register::Incoming, model->rowCount(),
                                        [model](qsizetype r) { return model->rowAt(int(r)); });
}

void TSearch_Ch_Out::printList() {
  const forms::Report report = listReport();
  const std::unique_ptr<forms::RowSource> rows = listRows();
  if (previewer)
    previewer(report, *rows);
  else
    ui::guarded(this, [&] { showListPreview(this, report, *rows); });
}

bool TSearch_Ch_Out::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_F1:
    openHelp(rt::kInHelp, this);
    return true;
  case Qt::Key_F2:
    printList();
    return true;
  case Qt::Key_F5:
    refresh();
    return true;
  case Qt::Key_R:
    if (event->modifiers() != Qt::ControlModifier) return false;
    refresh();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (mMonthSearch.month->view()->isVisible()) return false;
    focusNextChild();
    return true;
  case Qt::Key_Escape:
    reject();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
