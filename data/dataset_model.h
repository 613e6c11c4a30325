#pragma once

#include <QAbstractTableModel>

namespace tarvand {

class Dataset;

// The item model that grids bind to: one row per row of the dataset read so
// far (more arrive through fetchMore, as a view scrolls), the row number
// `Num` first where the dataset carries it, then the query's columns in order
// under their display labels. Hidden columns stay in the model and say so
// through HiddenRole on the horizontal header, so a view decides. Edited
// cells are written through the dataset (edit, set, post); a refused write
// leaves the row as stored and reports the database's text through writeFailed.
class DatasetModel final : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Role {
    HiddenRole = Qt::UserRole + 1, // bool, horizontal header
    FieldNameRole,                 // QString, horizontal header: the column's name in the dataset
    ValueRole,                     // QVariant, cells: the stored value (pictures as bytes)
  };

  explicit DatasetModel(Dataset *dataset);

  Dataset *dataset() const { return mDataset; }
  bool isHidden(int column) const;
  // "Num" or the dataset's column name.
  QString fieldName(int column) const;
  bool isNumColumn(int column) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

signals:
  void writeFailed(const QString &message);

private:
  int dataColumn(int column) const; // -1 for Num

  Dataset *mDataset;
  int mShownRows = 0;
  bool mRemoving = false;
  bool mResetting = false;
};

} // namespace tarvand
