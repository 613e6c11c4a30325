/*
 * Presents a DatasetModel to a grid. Its own columns are mapped by field name, matched
 * case-insensitively, to source columns, and an optional tick column can come first, shifting
 * every other column by one. The source's reset, insert, remove and data-change signals are
 * forwarded as its own, so row n here is always row n of the source. Ticks are row numbers held in
 * mTicked. A reset clears them and rebuilds the column map, and a removal renumbers them.
 */
#include "messages/message_list_model.h"

#include "data/dataset_model.h"

#include <algorithm>

namespace tarvand {

MessageListModel::MessageListModel(DatasetModel *source, QList<Column> columns, bool tickColumn,
                                   QObject *parent)
    : QAbstractTableModel(parent), mSource(source), mColumns(std::move(columns)), mTicks(tickColumn) {
  // Mapped now and again on every source reset, since a new selection may bring a different set of
  // columns.
  mapColumns();
  connect(mSource, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  // Ticks are cleared and the map rebuilt between begin and end, so views only ever see the new
  // state.
  connect(mSource, &QAbstractItemModel::modelReset, this, [this] {
    mTicked.clear();
    mapColumns();
    endResetModel();
  });
  connect(mSource, &QAbstractItemModel::rowsAboutToBeInserted, this,
          [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
  connect(mSource, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
  connect(mSource, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex &, int first, int last) {
            beginRemoveRows({}, first, last);
            // Ticks stay with their rows: the ones below move up.
            QSet<int> kept;
            for (int r : std::as_const(mTicked)) {
              if (r < first)
                kept.insert(r);
              else if (r > last)
                kept.insert(r - (last - first + 1));
            }
            mTicked = kept;
          });
  connect(mSource, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
  // Widened to the full row width because source column positions differ from ours. The roles are
  // not passed on, so views treat every role as changed.
  connect(mSource, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            if (columnCount() > 0)
              emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
          });
}

// A field the source lacks maps to -1. If two source names differ only in case, the later column
// wins, since insert replaces.
void MessageListModel::mapColumns() {
  mMap.clear();
  QHash<QString, int> byName;
  for (int c = 0; c < mSource->columnCount(); ++c)
    byName.insert(mSource->fieldName(c).toLower(), c);
  for (const Column &col : std::as_const(mColumns))
    mMap << byName.value(col.field.toLower(), -1);
}

int MessageListModel::sourceColumn(int column) const {
  // Example: with the tick column shown, column 1 reads mMap[0] and column 0 gives -1.
  const int c = mTicks ? column - 1 : column;
  return c >= 0 && c < mMap.size() ? mMap.at(c) : -1;
}

void MessageListModel::setTicked(int row, bool on) {
  // Out-of-range rows are ignored. The change signal goes out only while the tick column is shown.
  if (row < 0 || row >= rowCount()) return;
  if (on)
    mTicked.insert(row);
  else
    mTicked.remove(row);
  if (mTicks) emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

QList<int> MessageListModel::tickedRows() const {
  // QSet has no order, so the rows are sorted to give list order.
  QList<int> rows(mTicked.cbegin(), mTicked.cend());
  std::sort(rows.begin(), rows.end());
  return rows;
}

int MessageListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : mSource->rowCount();
}

int MessageListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(mColumns.size()) + (mTicks ? 1 : 0);
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  if (mTicks && index.column() == 0) {
    if (role == Qt::CheckStateRole) return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  const int c = sourceColumn(index.column());
  if (c < 0) return {};
  const QVariant value = mSource->data(mSource->index(index.row(), c), role);
  // When the source has no tooltip, the cell's display text serves as one, so a text cut at the
  // end can still be read in full.
  if (role == Qt::ToolTipRole && !value.isValid())
    return mSource->data(mSource->index(index.row(), c), Qt::DisplayRole);
  return value;
}

bool MessageListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  // Only the tick cell under CheckStateRole accepts a change; the false return leaves every other
  // cell unchanged.
  if (!mTicks || index.column() != 0 || role != Qt::CheckStateRole) return false;
  setTicked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (mTicks && section == 0) return QString();
  const int c = mTicks ? section - 1 : section;
  return c >= 0 && c < mColumns.size() ? QVariant(mColumns.at(c).label) : QVariant();
}

Qt::ItemFlags MessageListModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // ItemIsEditable is never set, so field cells stay read-only and only the tick box can be
  // toggled.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (mTicks && index.column() == 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool MessageListModel::canFetchMore(const QModelIndex &parent) const {
  // Lazy loading passes straight to the source's top level. Rows it fetches arrive here through
  // the forwarded insert signals.
  return !parent.isValid() && mSource->canFetchMore({});
}

void MessageListModel::fetchMore(const QModelIndex &parent) {
  if (!parent.isValid()) mSource->fetchMore({});
}

} // namespace tarvand
