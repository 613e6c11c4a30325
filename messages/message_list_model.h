#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>

namespace tarvand {

class DatasetModel;

// The grids of the message screens: chosen columns of a shared dataset's
// model, in the screen's order and under the screen's captions, optionally
// after a tick box that belongs to the grid alone (ticks are per showing of
// the rows and never stored). Rows follow the dataset's model one to one, so
// row n here is row n of the dataset; a new selection clears the ticks.
class MessageListModel final : public QAbstractTableModel {
  Q_OBJECT

public:
  struct Column {
    QString field; // the dataset's column name, or "Num"
    QString label;
  };

  MessageListModel(DatasetModel *source, QList<Column> columns, bool tickColumn, QObject *parent = nullptr);

  bool hasTickColumn() const { return mTicks; }
  bool isTicked(int row) const { return mTicked.contains(row); }
  void setTicked(int row, bool on);
  // Ticked rows in list order.
  QList<int> tickedRows() const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

private:
  void mapColumns();
  // The source column of our column, -1 for the tick box or a missing field.
  int sourceColumn(int column) const;

  DatasetModel *mSource;
  QList<Column> mColumns;
  bool mTicks;
  QList<int> mMap;
  QSet<int> mTicked;
};

} // namespace tarvand
