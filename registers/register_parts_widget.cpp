/*
 * Builds the widgets both register screens share: month and year pickers, the read-only grid, a
 * row selector, a one-row footer for the sums, and the print preview for a list. The footer copies
 * the grid's column order, widths, hidden columns and horizontal scroll whenever the grid's header
 * or scroll bar changes. setSums writes the count and the total into the footer's number and
 * amount cells.
 */
#include "registers/register_parts_widget.h"

#include "forms/form_preview_window.h"
#include "registers/register_model.h"
#include "text/solar_calendar.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>

namespace tarvand::registers {

QComboBox *makeMonthList(QWidget *parent) {
  auto *list = new QComboBox(parent);
  // The calendar's names end in " ماه"; the list shows the month alone.
  const QString suffix = QStringLiteral(" ") + solar::monthName(1).section(u' ', -1);
  for (int m = 1; m <= 12; ++m) {
    QString name = solar::monthName(m);
    if (name.endsWith(suffix)) name.chop(suffix.size());
    // Each item carries its month number 1..12 as data, which selectedMonth reads back.
    list->addItem(name, m);
  }
  list->setEditable(false);
  return list;
}

int selectedMonth(const QComboBox *list) {
  const int m = list->currentData().toInt();
  // A missing or non-numeric item makes currentData give 0, which falls back to 12.
  return m >= 1 && m <= 12 ? m : 12;
}

QSpinBox *makeYearBox(QWidget *parent) {
  auto *box = new QSpinBox(parent);
  const int year = solar::solarToday().year;
  // The upper bound moves with the current Solar year, and the start value is that year.
  box->setRange(1390, year + 5);
  box->setSingleStep(1);
  box->setValue(year);
  // With the editor read-only, the arrows and arrow keys are the only way to change the year.
  box->findChild<QLineEdit *>()->setReadOnly(true);
  box->setLayoutDirection(Qt::LeftToRight);
  return box;
}

QTableView *makeGrid(RegisterModel *model, QWidget *parent) {
  auto *grid = new QTableView(parent);
  grid->setModel(model);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->setVisible(false);
  // Each row is the font's height plus 8 pixels, and the footer copies this height.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid->setLayoutDirection(Qt::RightToLeft);
  return grid;
}

void selectGridRow(QTableView *grid, int row) {
  const QModelIndex index = grid->model()->index(row, 0);
  // An index outside the model's range is invalid, so an empty grid or a row past the end changes
  // nothing.
  if (!index.isValid()) return;
  // ClearAndSelect with Rows leaves exactly the one whole row selected and makes it current.
  grid->selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid->scrollTo(index);
}

RegisterFooterView::RegisterFooterView(QTableView *grid, int numColumn, int amountColumn, int statusColumn,
                                       QWidget *parent)
    : QTableView(parent), mNum(numColumn), mAmount(amountColumn) {
  const int columns = grid->model()->columnCount();
  auto *model = new QStandardItemModel(1, columns, this);
  // Every cell gets an item up front, so setSums and the text getters find an item in whichever
  // column they use.
  for (int c = 0; c < columns; ++c)
    model->setItem(0, c, new QStandardItem);
  setModel(model);
  Q_UNUSED(statusColumn); // the footer has no status, so its status cell keeps the grid's colour
  horizontalHeader()->setVisible(false);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLayoutDirection(Qt::RightToLeft);
  const int h = grid->verticalHeader()->defaultSectionSize();
  verticalHeader()->setDefaultSectionSize(h);
  // The footer is one row high plus its top and bottom frame.
  setFixedHeight(h + 2 * frameWidth());
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  // Each sum stays under its column: the same widths, the same order (a
  // clerk may drag a column elsewhere), the same hidden columns, the same
  // scrolling.
  auto follow = [this, grid] {
    QHeaderView *mine = horizontalHeader();
    const QHeaderView *theirs = grid->horizontalHeader();
    for (int visual = 0; visual < theirs->count(); ++visual) {
      // For each visual place in the grid's header, the footer moves its matching logical section
      // there. For example, if the grid shows column 3 first, the footer's section 3 is moved to
      // visual place 0.
      const int logical = theirs->logicalIndex(visual);
      if (mine->visualIndex(logical) != visual) mine->moveSection(mine->visualIndex(logical), visual);
    }
    for (int c = 0; c < this->model()->columnCount(); ++c) {
      setColumnHidden(c, grid->isColumnHidden(c));
      setColumnWidth(c, grid->columnWidth(c));
    }
    // The scroll position is copied here as well, and the connection below keeps it in step
    // afterwards.
    horizontalScrollBar()->setValue(grid->horizontalScrollBar()->value());
  };
  connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, follow);
  connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, follow);
  connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, follow);
  connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(),
          &QScrollBar::setValue);
  // This first call makes the footer match the grid before any signal fires.
  follow();
}

void RegisterFooterView::setSums(qint64 count, const QString &total) {
  auto *m = static_cast<QStandardItemModel *>(model());
  m->item(0, mNum)->setText(QString::number(count));
  m->item(0, mAmount)->setText(total);
  viewport()->update();
}

QString RegisterFooterView::countText() const {
  return static_cast<QStandardItemModel *>(model())->item(0, mNum)->text();
}

QString RegisterFooterView::totalText() const {
  return static_cast<QStandardItemModel *>(model())->item(0, mAmount)->text();
}

void showListPreview(QWidget *parent, const forms::Report &report, const forms::RowSource &rows) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  // The page is A4 with no margins, landscape or portrait as the report's page says. setFullPage
  // lets drawing start at the paper's edge.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                    report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF()));
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName(QStringLiteral("listPreview"));
  preview.setLayoutDirection(Qt::RightToLeft);
  // The preview asks for a repaint each time it lays out its pages. The references the lambda
  // captures stay valid because exec blocks until the dialog closes, and each rendering runs
  // through ui::guarded with parent.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *p) {
    ui::guarded(parent, [&] { forms::printReportOn(*p, report, &rows, 1); });
  });
  preview.exec();
}

} // namespace tarvand::registers
