#include "messages/message_grid_view.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace tarvand {

QTableView *makeMessageGrid(QAbstractItemModel *model, QWidget *parent) {
  auto *grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("DBAdvGrid1"));
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setAlternatingRowColors(true);
  grid->setTextElideMode(Qt::ElideRight);
  grid->verticalHeader()->hide();
  QHeaderView *header = grid->horizontalHeader();
  header->setStretchLastSection(true);
  // Every heading whole («تاريخ درخواست ارسال» is wider than a default
  // column): a column is at least as wide as its heading, also after the
  // list is read again.
  const auto fitHeadings = [header] {
    for (int i = 0; i < header->count(); ++i)
      header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
  };
  QObject::connect(model, &QAbstractItemModel::modelReset, grid, fitHeadings);
  QObject::connect(model, &QAbstractItemModel::headerDataChanged, grid, fitHeadings);
  fitHeadings();
  return grid;
}

} // namespace tarvand
