/*
 * Shows one of the small master lists as a modal dialog whose captions, columns, inputs and table
 * all come from a MasterListConfig. The search row re-queries the shared dataset. The grid shows
 * that dataset through a proxy that puts in the list's own headings and checks typed cells, and
 * the grid's current cell and the dataset's current row are kept in step in both directions.
 * Saving checks the inputs in the configured order before appending a row. Picking copies the
 * current row into a PickedRow and hands it to the screen that the list's target number names.
 */
#include "masterdata/master_list_dialog.h"

#include "core/common_texts.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/tdm_1.h"
#include "masterdata/master_texts.h"
#include "platform/app_paths.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/alert_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvand {

namespace {

// The shared dataset's model carries the table's own labels; each list shows
// its own headings over it without touching what other screens see.
class HeadingProxy final : public QIdentityProxyModel {
public:
  // Keeps its own copy of the list's columns, so the headings and checks stay fixed for the
  // dialog's life.
  HeadingProxy(const QList<MasterListConfig::Column> &columns, QObject *parent)
      : QIdentityProxyModel(parent), mColumns(columns) {}

  // Only horizontal display headings are replaced, matched by field name without case; a column
  // the list does not name keeps the source model's label, and every other role passes through
  // unchanged.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      const QString field = fieldAt(section);
      for (const auto &c : mColumns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return c.heading;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

  // The field name comes from the source model's FieldNameRole, not from its label, so the
  // matching holds whatever label the table carries.
  QString fieldAt(int section) const {
    return QIdentityProxyModel::headerData(section, Qt::Horizontal, DatasetModel::FieldNameRole).toString();
  }

  // Only edits are checked. Each configured check for the cell's column may rewrite `text`, and
  // the rewritten text is what gets stored: a valid national ID is saved as the check's digits,
  // and a blank one is cleared rather than refused.
  bool setData(const QModelIndex &index, const QVariant &value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return QIdentityProxyModel::setData(index, value, role);
    const QString field = fieldAt(index.column());
    QString text = value.toString();
    for (const auto &c : mColumns) {
      if (!c.check || c.field.compare(field, Qt::CaseInsensitive) != 0) continue;
      const QString refusal = c.check(text);
      if (!refusal.isEmpty()) {
        // The cell keeps its stored value; the user is told why.
        if (onRefused) onRefused(refusal);
        return false;
      }
    }
    return QIdentityProxyModel::setData(index, text, role);
  }

  // Set by the dialog; when it is unset, a refusal is silent but the edit is still refused.
  std::function<void(const QString &)> onRefused;

private:
  QList<MasterListConfig::Column> mColumns;
};

// Layout::None attaches no keyboard rule, as for the customer search field.
void applyLayout(QWidget *w, MasterListConfig::Layout layout) {
  switch (layout) {
  case MasterListConfig::Layout::Persian:
    keyboard::persianOnEnter(w, true);
    break;
  case MasterListConfig::Layout::English:
    keyboard::englishOnEnter(w, true);
    break;
  case MasterListConfig::Layout::None:
    break;
  }
}

QPushButton *makeButton(const QString &caption, const char *name, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  // No button becomes the default, so Enter in an input never clicks Save or Pick; handleKey turns
  // Enter into a move to the next control.
  b->setAutoDefault(false);
  return b;
}

} // namespace

// The dataset is taken from `dm` through the configuration and is shared with other screens; this
// class does not create or delete it.
TMasterList::TMasterList(TDM_1 &dm, MasterListConfig config, QWidget *parent)
    : KeyFirstDialog(parent), mConfig(std::move(config)), mDataset(mConfig.dataset(dm)) {
  setObjectName(mConfig.objectName);
  setWindowTitle(mConfig.caption);
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  // Search row.
  auto *searchLabel = new QLabel(mConfig.searchLabel, this);
  mSearch = new QLineEdit(this);
  mSearch->setObjectName(QStringLiteral("SearchEdit"));
  searchLabel->setBuddy(mSearch);
  mSearchButton = makeButton(mConfig.searchButton, "SearchButton", this);
  auto *searchRow = new QHBoxLayout;
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(mSearch, 1);
  searchRow->addWidget(mSearchButton);

  // Grid over the shared dataset.
  mGrid = new QTableView(this);
  mGrid->setObjectName(QStringLiteral("DBAdvGrid1"));
  auto *proxy = new HeadingProxy(mConfig.columns, this);
  // Told once the editor has closed, not from inside its commit.
  proxy->onRefused = [this](const QString &message) {
    QMetaObject::invokeMethod(
        this, [this, message] { ui::inform(this, message); }, Qt::QueuedConnection);
  };
  proxy->setSourceModel(mDataset->model());
  mGrid->setModel(proxy);
  mGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // A double click picks; typing into a cell edits it.
  mGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::SelectedClicked);
  mGrid->verticalHeader()->hide();
  mGrid->horizontalHeader()->setStretchLastSection(true);
  mGrid->setMinimumHeight(220);
  // Runs before any width is set, and again on every reset, because a new query rebuilds the
  // model's columns.
  hideForeignColumns();
  mGrid->setColumnWidth(0, 60); // the row number needs little room
  connect(proxy, &QAbstractItemModel::modelReset, this, [this] {
    hideForeignColumns();
    showDatasetRow();
  });
  // After appendRow posts a row, the grid cursor is moved to the dataset's current row.
  connect(proxy, &QAbstractItemModel::rowsInserted, this, [this] { showDatasetRow(); });
  // The other direction of the link: a cell chosen in the grid moves the dataset, so pick and
  // delete act on the row the user sees.
  connect(mGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &current) { followCurrentCell(current); });
  connect(mGrid, &QTableView::doubleClicked, this, [this] { pickRow(true); });
  // A cell edit that the database refuses is reported here, not by setData.
  connect(mDataset->model(), &DatasetModel::writeFailed, this,
          [this](const QString &message) { ui::showError(this, message); });

  // New-row inputs.
  auto *form = new QFormLayout;
  // mInputs keeps the order of config.inputs, which firstEmptyInput and appendRow both index by.
  for (const auto &in : mConfig.inputs) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(in.name);
    applyLayout(edit, in.layout);
    form->addRow(in.label, edit);
    mInputs << edit;
  }
  mSaveButton = makeButton(mConfig.saveButton, "SaveButton", this);
  auto *newRow = new QHBoxLayout;
  newRow->addLayout(form, 1);
  newRow->addWidget(mSaveButton, 0, Qt::AlignBottom);
  QLayout *newRowBlock = newRow;
  // The customers list clears newRowGroup, so its single input sits without a group box.
  if (!mConfig.newRowGroup.isEmpty()) {
    auto *group = new QGroupBox(mConfig.newRowGroup, this);
    group->setObjectName(QStringLiteral("NewRowGroup"));
    group->setLayout(newRow);
    auto *wrap = new QVBoxLayout;
    wrap->addWidget(group);
    newRowBlock = wrap;
  }
  applyLayout(mSearch, mConfig.searchLayout);

  // Bottom buttons.
  mPickButton = makeButton(mConfig.pickButton, "PickButton", this);
  mDeleteButton = makeButton(mConfig.deleteButton, "DeleteButton", this);
  mBackButton = makeButton(mConfig.backButton, "BackButton", this);
  mRefreshButton = makeButton(texts::kRefresh, "RefreshButton", this);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mPickButton);
  buttons->addWidget(mDeleteButton);
  buttons->addWidget(mRefreshButton);
  buttons->addStretch(1);
  buttons->addWidget(mBackButton);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(searchRow);
  layout->addWidget(mGrid, 1);
  layout->addLayout(newRowBlock);
  layout->addLayout(buttons);
  // Accounts and customers have three columns and get the wider dialog; descriptions has two.
  resize(mConfig.columns.size() > 2 ? 560 : 440, 480);

  connect(mSearchButton, &QPushButton::clicked, this, &TMasterList::search);
  connect(mSaveButton, &QPushButton::clicked, this, &TMasterList::saveNewRow);
  connect(mPickButton, &QPushButton::clicked, this, &TMasterList::pick);
  connect(mDeleteButton, &QPushButton::clicked, this, &TMasterList::deleteCurrent);
  connect(mBackButton, &QPushButton::clicked, this, &QDialog::reject);
  // Refresh does nothing before the first open, which showEvent performs.
  connect(mRefreshButton, &QPushButton::clicked, this, [this] {
    ui::guarded(this, [this] {
      if (mDataset->isOpen()) mDataset->refresh();
    });
  });

  installHelpKey(this, mConfig.helpTopic);

  // The screen sees keys before its controls.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TMasterList::~TMasterList() = default;

// Fills only the first input, the one that holds the bank, description or customer name.
void TMasterList::prefillNewRow(const QString &text) {
  if (!mInputs.isEmpty()) mInputs.first()->setText(text);
}

void TMasterList::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // The rows stay as the last search left them, read again for what other
  // programs on the database changed meanwhile.
  ui::guarded(this, [this] {
    if (mDataset->isOpen())
      mDataset->refresh();
    else
      mDataset->open();
  });
}

// A column stays visible only if the list names its field. For accounts, any column of OldBank
// besides Num, Name_bank, Shobe and Sn_hessab is hidden.
void TMasterList::hideForeignColumns() {
  auto *proxy = static_cast<HeadingProxy *>(mGrid->model());
  for (int c = 0; c < proxy->columnCount(); ++c) {
    const QString field = proxy->fieldAt(c);
    bool shown = false;
    for (const auto &col : mConfig.columns)
      shown = shown || col.field.compare(field, Qt::CaseInsensitive) == 0;
    mGrid->setColumnHidden(c, !shown);
  }
}

void TMasterList::showDatasetRow() {
  // The grid's cursor follows the dataset's current row, on the row-number
  // cell as a data-aware grid starts.
  const int row = mDataset->isOpen() ? mDataset->currentRow() : -1;
  // Nothing moves while the dataset is closed or its row lies outside the grid's rows, for example
  // just after a reset that emptied the list.
  if (row < 0 || row >= mGrid->model()->rowCount()) return;
  // The cursor keeps its current column when it has one, and otherwise starts on column 0.
  const int column = mGrid->currentIndex().isValid() ? mGrid->currentIndex().column() : 0;
  mGrid->setCurrentIndex(mGrid->model()->index(row, column));
}

void TMasterList::followCurrentCell(const QModelIndex &current) {
  if (!current.isValid() || !mDataset->isOpen()) return;
  // Setting the grid's index in showDatasetRow calls back here with the dataset's own row; this
  // check stops that call from moving the dataset again.
  if (mDataset->currentRow() == current.row()) return;
  ui::guarded(this, [&] { mDataset->moveTo(current.row()); });
}

void TMasterList::search() {
  ui::guarded(this, [this] { masterlist::search(*mDataset, mConfig, mSearch->text()); });
}

void TMasterList::saveNewRow() {
  QStringList values;
  for (QLineEdit *e : mInputs)
    values << e->text();
  // Example for accounts: bank and branch are filled and the account number is empty. checkOrder
  // {2, 0, 1} reaches index 2 first and returns 2, so the user is told to fill the form and
  // nothing is written.
  if (masterlist::firstEmptyInput(mConfig, values) >= 0) {
    ui::inform(this, mdtexts::kFillCarefully);
    return;
  }
  if (!ui::guarded(this, [&] { masterlist::appendRow(*mDataset, mConfig, values); })) return;
  // Inputs are cleared only after the row was posted; a refused row leaves the typing in place so
  // it can be corrected.
  for (QLineEdit *e : mInputs)
    e->clear();
  playSaved();
  alertWindow().showMessage(texts::kSaved);
}

void TMasterList::playSaved() {
  // Played without waiting; a missing or unplayable file is no reason to stop.
  const QString wav = paths::inWorkingFolder(QStringLiteral("alarm.wav"));
  if (!QFileInfo(wav).isFile()) return;
  const QUrl url = QUrl::fromLocalFile(wav);
  // The sound system is started by the first sound, not by the screen.
  if (!mSound) mSound = new QSoundEffect(this);
  // The source is set again only when the path changed, so repeated saves reuse the sound that is
  // already loaded.
  if (mSound->source() != url) mSound->setSource(url);
  mSound->play();
}

void TMasterList::pick() {
  pickRow(false);
}

// A double click passes silentWhenEmpty as true, so it never shows the empty-list message; the
// Pick button shows it when the list has one.
void TMasterList::pickRow(bool silentWhenEmpty) {
  bool empty = true;
  if (!ui::guarded(this, [&] { empty = !mDataset->isOpen() || mDataset->isEmpty(); })) return;
  if (empty) {
    if (!silentWhenEmpty && mConfig.emptyPickMessage) ui::inform(this, *mConfig.emptyPickMessage);
    return;
  }
  PickedRow row;
  if (!ui::guarded(this, [&] {
        // Every field of the dataset's current row is copied, not only the shown columns, so a
        // receiver can read any of them by name.
        for (const QString &f : mDataset->fieldNames())
          row.set(f, mDataset->field(f));
      }))
    return;
  // IR is read before handOver, which sets it back to 0 after handing the row to another target;
  // the signal must carry the target that received the row.
  const int target = mTargets.IR();
  // When IR names no receiver, the dialog stays open and nothing is emitted.
  if (!mTargets.handOver(row)) return;
  accept();
  Q_EMIT picked(target);
}

void TMasterList::deleteCurrent() {
  const QModelIndex cell = mGrid->currentIndex();
  if (!cell.isValid() || !mDataset->isOpen()) return;
  auto *proxy = static_cast<HeadingProxy *>(mGrid->model());
  // The row number is calculated, not stored: there is nothing to delete there.
  if (proxy->fieldAt(cell.column()).compare(QStringLiteral("Num"), Qt::CaseInsensitive) == 0) return;
  // A cell that shows no text counts as nothing to delete, so no question is asked.
  if (cell.data(Qt::DisplayRole).toString().isEmpty()) return;
  if (!ui::ask(this, texts::kDeleteTitle, texts::kDeleteQuestion)) return;
  ui::guarded(this, [&] {
    // The dataset is moved to the cell's row first, because remove acts on its current row.
    mDataset->moveTo(cell.row());
    mDataset->remove();
  });
}

// Returns true when the key is used up. F2, F3, F5 and Escape click their buttons, so they run
// exactly as a mouse click would. Delete goes to deleteCurrent, which still asks before removing
// anything.
bool TMasterList::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_F2:
    mPickButton->click();
    return true;
  case Qt::Key_F3:
    mSaveButton->click();
    return true;
  case Qt::Key_Delete:
    deleteCurrent();
    return true;
  case Qt::Key_F5:
    mRefreshButton->click();
    return true;
  case Qt::Key_Escape:
    mBackButton->click();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    focusNextChild();
    return true;
  default:
    return false;
  }
}

// Each named screen is the same dialog with its list's configuration; customers() starts from
// descriptions(), so Tmoshtari shares the button captions and help topic of TBabat.
TDefOldBank::TDefOldBank(TDM_1 &dm, QWidget *parent) : TMasterList(dm, masterlist::accounts(), parent) {}

TBabat::TBabat(TDM_1 &dm, QWidget *parent) : TMasterList(dm, masterlist::descriptions(), parent) {}

Tmoshtari::Tmoshtari(TDM_1 &dm, QWidget *parent) : TMasterList(dm, masterlist::customers(), parent) {}

} // namespace tarvand
