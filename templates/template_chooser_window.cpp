/*
 * Builds a modal right-to-left dialog over the shared template-list dataset, with a search box, a
 * grid and buttons to choose, delete, add and export. The grid reads the dataset through
 * NameHeading, and showOnlyNames hides every column but the template name. Showing the dialog
 * clears the search and runs it. Each model reset hides the columns again and puts the current
 * cell on the first row. Choosing hands the selected name to the designer, shows it through
 * showDesigner or its own exec, then accepts. exec clears the designer's ChooseBK however the
 * dialog ended.
 */
#include "templates/template_chooser_window.h"

#include "data/database.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/install_settings.h"
#include "data/tdm_1.h"
#include "templates/cheque_designer_window.h"
#include "templates/package_install_screen.h"
#include "templates/package_texts.h"
#include "templates/template_export.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvand {

namespace tx = templates::texts;

namespace {

// The field whose name marks the template name, compared without case. It picks the one visible
// grid column, and choose() reads it from the dataset when the grid has no current cell.
const QString kNameColumn = QStringLiteral("Name_Bank");

// The template-list dataset is shared; the chooser heads its one column
// without changing what other screens see.
class NameHeading final : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the horizontal display heading of the name column is replaced. Every other section,
  // orientation and role passes through unchanged.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && isName(section)) return tx::kTemplateName;
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
  // Matches by the field name that the source reports under DatasetModel::FieldNameRole, not by
  // position. A query that returns its columns in another order still finds the name.
  bool isName(int section) const {
    return QIdentityProxyModel::headerData(section, Qt::Horizontal, DatasetModel::FieldNameRole)
               .toString()
               .compare(kNameColumn, Qt::CaseInsensitive) == 0;
  }
};

QPushButton *button(const QString &caption, QWidget *parent) {
  auto *b = new QPushButton(caption, parent);
  // Enter belongs to the screen (it moves on), never to a default button.
  b->setAutoDefault(false);
  return b;
}

} // namespace

TCheckEditor::TCheckEditor(TDM_1 &dm, TCheekDesighn &designer, QWidget *parent)
    : KeyFirstDialog(parent), mDm(dm), mDesigner(designer) {
  setObjectName(QStringLiteral("TCheckEditor"));
  setWindowTitle(tx::kChooserCaption);
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  auto *group = new QGroupBox(tx::kSearchGroup, this);
  auto *searchRow = new QHBoxLayout(group);
  auto *label = new QLabel(tx::kTemplateName, group);
  mSearch = new QLineEdit(group);
  label->setBuddy(mSearch);
  keyboard::persianOnEnter(mSearch, true);
  mSearchButton = button(tx::kSearch, group);
  searchRow->addWidget(label);
  searchRow->addWidget(mSearch, 1);
  searchRow->addWidget(mSearchButton);

  mGrid = new QTableView(this);
  auto *proxy = new NameHeading(this);
  proxy->setSourceModel(mDm.DBLookbank2()->model());
  mGrid->setModel(proxy);
  mGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  mGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mGrid->verticalHeader()->hide();
  mGrid->horizontalHeader()->setStretchLastSection(true);
  mGrid->setMinimumHeight(240);
  // Runs once for the columns the dataset has now. After this, each reset runs it again, since a
  // new query may bring a new set of columns.
  showOnlyNames();
  // The reset handler is connected before any search runs, so the first opening of the list also
  // gets its columns hidden and its first row made current.
  connect(proxy, &QAbstractItemModel::modelReset, this, [this] {
    showOnlyNames();
    // Like a data-aware grid, the list starts on its first row.
    if (mGrid->model()->rowCount() > 0) mGrid->setCurrentIndex(mGrid->model()->index(0, nameColumn()));
  });
  mDelete = button(tx::kDelete, this);
  auto *gridRow = new QHBoxLayout;
  gridRow->addWidget(mGrid, 1);
  auto *gridSide = new QVBoxLayout;
  gridSide->addWidget(mDelete);
  gridSide->addStretch();
  gridRow->addLayout(gridSide);

  mChoose = button(tx::kChooseF2, this);
  mAdd = button(tx::kAddNewTemplate, this);
  // Enabled once the installer is given (setInstaller).
  mAdd->setEnabled(false);
  mExport = button(templates::packagescreen::kExportTemplate, this);
  mBack = button(tx::kBackESC, this);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mChoose);
  buttons->addWidget(mAdd);
  buttons->addWidget(mExport);
  buttons->addStretch();
  buttons->addWidget(mBack);

  auto *root = new QVBoxLayout(this);
  root->addWidget(group);
  root->addLayout(gridRow, 1);
  root->addLayout(buttons);
  resize(460, 420);

  // Every edit of the text runs the query again. The button runs it again with the same text.
  connect(mSearch, &QLineEdit::textChanged, this, &TCheckEditor::search);
  connect(mSearchButton, &QPushButton::clicked, this, &TCheckEditor::search);
  connect(mGrid, &QTableView::doubleClicked, this, &TCheckEditor::choose);
  connect(mDelete, &QPushButton::clicked, this, &TCheckEditor::deleteSelected);
  connect(mChoose, &QPushButton::clicked, this, &TCheckEditor::choose);
  connect(mAdd, &QPushButton::clicked, this, &TCheckEditor::addTemplate);
  connect(mExport, &QPushButton::clicked, this, &TCheckEditor::exportSelected);
  connect(mBack, &QPushButton::clicked, this, &QDialog::reject);

  // Only the children created above get the filter. A control added after the constructor would
  // reach handleKey only through its own parents.
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);
}

TCheckEditor::~TCheckEditor() = default;

int TCheckEditor::exec() {
  // ChooseBK is cleared only after the modal loop ends. The designer shown from choose() inside
  // that loop still sees the value the cheque screen set.
  const int result = QDialog::exec();
  mDesigner.ChooseBK = 0;
  return result;
}

void TCheckEditor::showOnlyNames() {
  // The cast holds because the constructor gave the grid a NameHeading. If no column matches,
  // every column is hidden.
  auto *proxy = static_cast<NameHeading *>(mGrid->model());
  for (int c = 0; c < proxy->columnCount(); ++c)
    mGrid->setColumnHidden(c, !proxy->isName(c));
}

void TCheckEditor::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  {
    // Clearing the text must not search twice; the search below opens the list.
    const QSignalBlocker block(mSearch);
    // With signals blocked, textChanged does not fire here, so search() runs once, below, and not
    // twice.
    mSearch->clear();
  }
  search();
  mSearch->setFocus();
}

void TCheckEditor::search() {
  // The search text goes to templateSearchStatement rather than being bound, so any parameters
  // left from the dataset's last query are cleared. The close, set, open sequence runs inside
  // ui::guarded, and its result is ignored here.
  Dataset *list = mDm.DBLookbank2();
  const QString sql = templates::templateSearchStatement(mDm.Connection().engine(), mSearch->text());
  ui::guarded(this, [&] {
    list->close();
    list->setSql(sql);
    list->setParams({});
    list->open();
  });
}

int TCheckEditor::nameColumn() const {
  auto *proxy = static_cast<NameHeading *>(mGrid->model());
  // Returns -1 when no column is the name. An index at column -1 is invalid, so selectRow then
  // sets no usable cell and selectedName gives an empty string.
  for (int c = 0; c < proxy->columnCount(); ++c)
    if (proxy->isName(c)) return c;
  return -1;
}

void TCheckEditor::selectRow(int row) {
  mGrid->setCurrentIndex(mGrid->model()->index(row, nameColumn()));
}

QString TCheckEditor::selectedName() const {
  const QModelIndex current = mGrid->currentIndex();
  if (!current.isValid()) return {};
  // Reads the current cell's row at the name column, so a current cell in any column still yields
  // the name.
  return mGrid->model()->index(current.row(), nameColumn()).data().toString();
}

void TCheckEditor::choose() {
  Dataset *list = mDm.DBLookbank2();
  bool empty = true;
  // If the guarded check fails, the method stops without the "no templates" message.
  if (!ui::guarded(this, [&] { empty = !list->isOpen() || list->isEmpty(); })) return;
  if (empty) {
    ui::inform(this, tx::kNoTemplates);
    return;
  }
  QString name = selectedName();
  // With no current grid cell, the name comes from the dataset's current record instead.
  if (name.isEmpty()) ui::guarded(this, [&] { name = list->field(kNameColumn); });
  // Templates may have been added or deleted since the designer last read
  // its list; it must offer what is stored now.
  mDesigner.reloadTemplateNames();
  mDesigner.setTemplateName(name);
  mDesigner.in_editor_ch = true;
  if (showDesigner)
    showDesigner(mDesigner);
  else
    mDesigner.exec();
  // accept() runs only after the designer has closed, or after showDesigner has returned.
  accept();
}

void TCheckEditor::deleteSelected() {
  const QModelIndex cell = mGrid->currentIndex();
  if (!cell.isValid() || selectedName().isEmpty()) return;
  if (!ui::ask(this, tx::kDeleteTitle, tx::kDeleteQuestion)) return;
  Dataset *list = mDm.DBLookbank2();
  ui::guarded(this, [&] {
    // The grid row is used as the dataset row. NameHeading is an identity proxy, so both count
    // rows the same way. Closing and reopening then reads the list again without the deleted row.
    list->moveTo(cell.row());
    list->remove();
    list->close();
    list->open();
  });
}

void TCheckEditor::setInstaller(TFChIn *installer) {
  mInstaller = installer;
  // A null installer disables the add button again.
  mAdd->setEnabled(mInstaller != nullptr);
}

void TCheckEditor::addTemplate() {
  if (!mInstaller) return;
  // reject() hides the chooser before the installer is shown. The chooser's exec returns Rejected
  // only after the installer's exec has returned and this slot ends.
  reject();
  mInstaller->exec();
}

bool TCheckEditor::exportSelected() {
  Dataset *list = mDm.DBLookbank2();
  bool empty = true;
  if (!ui::guarded(this, [&] { empty = !list->isOpen() || list->isEmpty(); })) return false;
  QString name = selectedName();
  // The same message covers a closed or empty list and a row without a name.
  if (empty || name.isEmpty()) {
    ui::inform(this, tx::kNoTemplates);
    return false;
  }
  // For example, the template "Melli" suggests "Melli.zip".
  const QString suggested = name + QStringLiteral(".zip");
  QString path = askExportPath
                     ? askExportPath(suggested)
                     : QFileDialog::getSaveFileName(
                           this, templates::packagescreen::kExportTemplate, suggested,
                           templates::packagescreen::kPackageFilter.section(QLatin1Char('|'), 0, 0));
  if (path.isEmpty()) return false;
  // Installers find the package's database by the archive's name, so the
  // archive always ends in zip.
  if (QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
    path += QStringLiteral(".zip");
  const bool written = ui::guarded(this, [&] {
    // The password is read from the install settings at each export. An empty one makes
    // exportPackage throw, which guarded catches, so nothing is written.
    templates::exportPackage(mDm.Connection(), name, path, InstallSettings::load().packagePassword);
  });
  if (written) alertWindow().showMessage(templates::packagescreen::kExported);
  return written;
}

bool TCheckEditor::handleKey(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_F2:
    mChoose->click();
    return true;
  case Qt::Key_Escape:
    mBack->click();
    return true;
  // Return and Enter move focus to the next control, as Tab would, and are consumed, so no button
  // is pressed.
  case Qt::Key_Return:
  case Qt::Key_Enter:
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
