/*
 * Presents a Dataset's rows to Qt views as a flat table that grows only as the dataset reads more
 * rows. mShownRows counts the rows views have been told about, and the dataset's reset, fetched,
 * removed and updated signals become the matching model notifications. When the dataset carries
 * Num, column 0 is the row number and the other columns shift by one through dataColumn. Edits go
 * through moveTo, edit, setField and post; on an Error the edit is cancelled and writeFailed
 * reports the message.
 */
#include "data/dataset_model.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/table_catalog.h"

namespace tarvand {

namespace {
constexpr int kFetchBatch = 256;
}

DatasetModel::DatasetModel(Dataset *dataset) : QAbstractTableModel(dataset), mDataset(dataset) {
  // Tops the first batch up to kFetchBatch rows in total: with 40 rows already fetched, this asks
  // for 216 more.
  if (mDataset->isOpen() && mDataset->fetchedCount() < kFetchBatch)
    mDataset->fetchMore(kFetchBatch - mDataset->fetchedCount());
  mShownRows = mDataset->fetchedCount();
  connect(mDataset, &Dataset::rowsReset, this, [this] {
    // A grid shows the first screens of rows at once; more come as it scrolls.
    mResetting = true;
    if (mDataset->isOpen() && mDataset->fetchedCount() < kFetchBatch)
      mDataset->fetchMore(kFetchBatch - mDataset->fetchedCount());
    mResetting = false;
    beginResetModel();
    mShownRows = mDataset->fetchedCount();
    endResetModel();
  });
  connect(mDataset, &Dataset::rowsFetched, this, [this](int first, int last) {
    // Rows are announced from mShownRows rather than from `first`, so no gap opens: with 256 shown
    // and rows 250..511 fetched, rows 256..511 are inserted.
    if (mResetting || last < mShownRows) return;
    beginInsertRows({}, mShownRows, last);
    mShownRows = last + 1;
    endInsertRows();
  });
  connect(mDataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
    if (row >= mShownRows) return;
    // Remembers that beginRemoveRows was called, so rowRemoved ends only a removal that was begun;
    // rows not yet shown are dropped without notification.
    mRemoving = true;
    beginRemoveRows({}, row, row);
  });
  connect(mDataset, &Dataset::rowRemoved, this, [this](int) {
    if (!mRemoving) return;
    --mShownRows;
    mRemoving = false;
    endRemoveRows();
  });
  connect(mDataset, &Dataset::rowUpdated, this, [this](int row) {
    if (row < mShownRows) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  });
}

bool DatasetModel::isNumColumn(int column) const {
  return mDataset->hasNum() && column == 0;
}

int DatasetModel::dataColumn(int column) const {
  return mDataset->hasNum() ? column - 1 : column;
}

QString DatasetModel::fieldName(int column) const {
  if (isNumColumn(column)) return QStringLiteral("Num");
  const int c = dataColumn(column);
  const QStringList names = mDataset->fieldNames();
  return c >= 0 && c < names.size() ? names.at(c) : QString();
}

bool DatasetModel::isHidden(int column) const {
  return !isNumColumn(column) && mDataset->columnLabel(fieldName(column)).hidden;
}

int DatasetModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : mShownRows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const {
  if (parent.isValid() || !mDataset->isOpen()) return 0;
  return static_cast<int>(mDataset->fieldNames().size()) + (mDataset->hasNum() ? 1 : 0);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= mShownRows) return {};
  if (isNumColumn(index.column())) {
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == ValueRole)
      return QString::number(index.row() + 1);
    return {};
  }
  const QVariant value = mDataset->valueAt(index.row(), dataColumn(index.column()));
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    // Null values show as empty text, while ValueRole keeps the raw value.
    return value.isNull() ? QString() : value.toString();
  case ValueRole:
    return value;
  default:
    return {};
  }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  switch (role) {
  case Qt::DisplayRole:
    return isNumColumn(section) ? catalog::numLabel() : mDataset->columnLabel(fieldName(section)).label;
  case HiddenRole:
    return isHidden(section);
  case FieldNameRole:
    return fieldName(section);
  default:
    return {};
  }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && mDataset->isUpdatable() && !isNumColumn(index.column()) &&
      !mDataset->columnLabel(fieldName(index.column())).readOnly)
    f |= Qt::ItemIsEditable;
  return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  // Going through flags also refuses the Num column, read-only columns and datasets that are not
  // updatable.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  try {
    mDataset->moveTo(index.row());
    mDataset->edit();
    mDataset->setField(fieldName(index.column()), value);
    mDataset->post();
    return true;
  } catch (const Error &e) {
    // Drops the pending edit, so the row stays as stored.
    mDataset->cancel();
    emit writeFailed(e.message());
    return false;
  }
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const {
  return !parent.isValid() && mDataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent) {
  // Each scroll asks for another kFetchBatch rows; the dataset returns fewer at the end.
  if (!parent.isValid()) mDataset->fetchMore(kFetchBatch);
}

} // namespace tarvand
