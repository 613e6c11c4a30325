#pragma once

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace tarvand {

// The grid both message screens show their rows in: whole rows selected,
// alternating colours, long texts cut at the end, no row numbers of the
// view's own (the lists carry theirs), the last column taking what is left.
QTableView *makeMessageGrid(QAbstractItemModel *model, QWidget *parent);

} // namespace tarvand
