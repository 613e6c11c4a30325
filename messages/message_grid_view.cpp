#include "messages/message_grid_view.h"

#include <QHeaderView>
#include <QTableView>

namespace tarvand {

QTableView *makeMessageGrid(QAbstractItemModel *model, QWidget *parent) {
  auto *grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("DBAdvGrid1"));
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setAlternatingRowColors(true);
  grid->setTextElideMode(Qt::ElideRight);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

} // namespace tarvand
