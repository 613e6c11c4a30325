// The part both register screens share (see the header).
#include "registers/register_list_screen.h"

#include "core/common_texts.h"
#include "data/database.h"
#include "registers/register_model.h"
#include "registers/register_parts_widget.h"
#include "registers/register_report.h"
#include "registers/register_tools_dialog.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace tarvand::registers {

// The model is created here and must exist before makeRegisterGrid runs, since the grid is built
// on it; the traits give the screen's name, caption, size, register, help topic and column widths.
RegisterListScreen::RegisterListScreen(Database &db, RegisterScreenTraits traits, QWidget *parent)
    : KeyFirstDialog(parent), mDb(db), mTraits(std::move(traits)) {
  setObjectName(mTraits.objectName);
  setWindowTitle(mTraits.caption);
  setLayoutDirection(Qt::RightToLeft);
  resize(mTraits.size);

  mModel = new RegisterModel(db, mTraits.reg, this);
  // Another program wrote while the register was shown: the search is read
  // again, the grid kept where the user had it.
  connect(mModel, &RegisterModel::changedSinceRead, this, [this] {
    const int scrolled = mGrid->verticalScrollBar()->value();
    refresh();
    mGrid->verticalScrollBar()->setValue(scrolled);
  });

  // Keys registered through onKey are checked in handleKey before its own Ctrl+R and Enter
  // handling.
  onKey(Qt::Key_F1, [this] { showHelp(); });
  onKey(Qt::Key_F2, [this] { printList(); });
  onKey(Qt::Key_Escape, [this] { reject(); });
}

RegisterListScreen::~RegisterListScreen() = default;

QTableView *RegisterListScreen::makeRegisterGrid(QWidget *parent) {
  mGrid = makeGrid(mModel, parent);
  mGrid->setObjectName(QStringLiteral("grid"));
  // One width per model column is expected; the check runs only in debug builds.
  Q_ASSERT(mTraits.columnWidths.size() == mModel->columnCount());
  for (int c = 0; c < mModel->columnCount(); ++c)
    mGrid->setColumnWidth(c, mTraits.columnWidths.value(c));
  return mGrid;
}

QPushButton *RegisterListScreen::addButton(QBoxLayout *row, const QString &text, const QString &name,
                                           std::function<void()> action) {
  auto *b = new QPushButton(text, this);
  b->setObjectName(name);
  connect(b, &QPushButton::clicked, this, std::move(action));
  row->addWidget(b);
  return b;
}

void RegisterListScreen::exportShown() {
  exportRegisterDialog(this, mDb, *mModel, mTraits.caption);
}

void RegisterListScreen::showHelp() {
  openHelp(mTraits.helpTopic, this);
}

void RegisterListScreen::onKey(int key, std::function<void()> action) {
  mKeys.insert(key, std::move(action));
}

void RegisterListScreen::takeKeysFirst() {
  // Only focusable children of this window get the filter, and only those existing at the call, so
  // it belongs after the screen's widgets are built.
  for (QWidget *w : findChildren<QWidget *>())
    if (w->focusPolicy() != Qt::NoFocus && w->window() == this) w->installEventFilter(this);
}

bool RegisterListScreen::currentRow(RegisterRow &row, int &index) const {
  if (mModel->rowCount() == 0) return false;
  const QModelIndexList selected = mGrid->selectionModel()->selectedRows();
  // The first selected row wins, then the grid's current row, then row 0. On an empty model, row
  // and index are left untouched, and a row whose rowId is 0 counts as no row.
  index = !selected.isEmpty()               ? selected.first().row()
          : mGrid->currentIndex().isValid() ? mGrid->currentIndex().row()
                                            : 0;
  row = mModel->rowAt(index);
  return row.rowId != 0;
}

bool RegisterListScreen::rowToDelete(RegisterRow &row, int &index) {
  // The question is asked only when there is a current row.
  return currentRow(row, index) &&
         ui::ask(this, tarvand::texts::kDeleteTitle, tarvand::texts::kDeleteQuestion);
}

void RegisterListScreen::tellDeletion(WriteOutcome outcome) {
  if (outcome == WriteOutcome::ChangedElsewhere) ui::inform(this, tarvand::texts::kRowChangedElsewhere);
  if (outcome == WriteOutcome::DeletedElsewhere) ui::inform(this, tarvand::texts::kRowDeletedElsewhere);
}

void RegisterListScreen::selectNear(int index) {
  // The index is clamped to the last row: 7 with five rows selects row 4, and an empty model
  // selects nothing.
  if (mModel->rowCount() > 0) selectGridRow(mGrid, std::min(index, mModel->rowCount() - 1));
}

qint64 RegisterListScreen::printedTotal() const {
  // Subclasses may override this; TSearchCh returns the total of its last search.
  return mModel->resultAmount();
}

forms::Report RegisterListScreen::listReport() const {
  std::optional<Letterhead> letterhead;
  ui::guarded(const_cast<RegisterListScreen *>(this), [&] { letterhead = readLetterhead(mDb); });
  return registerReport(mTraits.reg, letterhead, printedTotal());
}

std::unique_ptr<forms::RowSource> RegisterListScreen::listRows() const {
  RegisterModel *model = mModel;
  // The rows are fetched from the model by index only when the printout asks for them, so the
  // source depends on the screen's model staying alive.
  return std::make_unique<RegisterRows>(mTraits.reg, model->rowCount(),
                                        [model](qsizetype r) { return model->rowAt(int(r)); });
}

void RegisterListScreen::printList() {
  const forms::Report report = listReport();
  const std::unique_ptr<forms::RowSource> rows = listRows();
  // When previewer is set, it receives the report and rows in place of the preview window, outside
  // the error guard.
  if (previewer)
    previewer(report, *rows);
  else
    ui::guarded(this, [&] { showListPreview(this, report, *rows); });
}

bool RegisterListScreen::handleKey(QKeyEvent *event) {
  // Registered keys match on the key alone, whatever the modifiers, while Ctrl+R needs exactly
  // Control.
  if (const auto it = mKeys.constFind(event->key()); it != mKeys.cend()) {
    (*it)();
    return true;
  }
  switch (event->key()) {
  case Qt::Key_R:
    if (event->modifiers() != Qt::ControlModifier) return false;
    refresh();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // While one of these lists has its popup open, Enter is left to it to choose an entry;
    // otherwise Enter moves focus to the next field.
    for (QComboBox *c : mListsTakingEnter)
      if (c->view()->isVisible()) return false;
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand::registers
