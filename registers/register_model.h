#pragma once

#include "data/database.h"
#include "registers/register_query.h"
#include "registers/sayad_registration.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>

namespace tarvand::registers {

// The rows of one register search for a grid. The number of rows and their
// total are read when the search is set; the rows themselves are read a page
// at a time as the grid shows them, from the nearer end of the result, so a
// register of a million cheques opens, and jumps to its last row, without
// reading the rows in between.
//
// No statement stays open between pages, so another program may write to the
// file while the register is shown. A page read after the database changed
// (another program's commit, seen through SQLite's data_version, or a write
// of this program) would not fit the count and the pages read before, so the
// model says so once (changedSinceRead, queued); the screen reads the search
// again.
class RegisterModel final : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Role {
    RowIdRole = Qt::UserRole + 1, // qint64: the row's id in its table
    DueUnregisteredRole,          // bool: not registered with Sayad and due soon
  };

  RegisterModel(Database &db, Register reg, QObject *parent = nullptr);

  Register registerKind() const { return mReg; }
  // Runs `search` (its register is this model's): the count and the total
  // are read now, rows when shown.
  void setSearch(const RegisterSearch &search);
  RegisterSearch search() const { return mSearch; }
  // Reads the current search again (after a row changed or went).
  void reload();

  qint64 resultCount() const { return mTotals.count; }
  qint64 resultAmount() const { return mTotals.amount; }

  // The row at `row` (0-based), read if it is not yet.
  RegisterRow rowAt(int row) const;
  // Shows `changed` at `row` after an edit, without searching again: the
  // row stays where it is, the count and total as they were.
  void replaceRow(int row, const RegisterRow &changed);
  // The column a field is shown in; -1 when this register does not show it.
  int statusColumn() const;
  int amountColumn() const;
  int registrationColumn() const;
  // The days in which an unregistered cheque is coloured (the due reminder's
  // days from today); an empty window colours none.
  void setDueWindow(const DueWindow &window);
  DueWindow dueWindow() const { return mDueWindow; }
  bool isDueUnregistered(const RegisterRow &row) const;
  int numColumn() const { return 0; }
  // What column `column` shows of `row` (the row-number column: ""); the
  // export writes rows it read in one go through this.
  QString cellText(const RegisterRow &row, int column) const;

  // The status cell's background, invalid for a status without a colour.
  static QColor statusColour(const QString &status);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Pages kept in memory; the rest are read again when shown again.
  static constexpr int kPageSize = 200;
  static constexpr int kKeptPages = 64;
  // How many pages were read from the database since the last search
  // (tells tests and benchmarks that rows are read as shown).
  int pagesRead() const { return mPagesRead; }

signals:
  // The database changed since the search was read (see above); sent once
  // per search, from the event loop.
  void changedSinceRead();

private:
  const QList<RegisterRow> &page(int number) const;

  Database &mDb;
  Register mReg;
  RegisterSearch mSearch;
  RegisterSearch mEffective;
  RegisterTotals mTotals;
  DueWindow mDueWindow;
  mutable QHash<int, QList<RegisterRow>> mPages;
  mutable QList<int> mPageOrder; // least recently read first
  mutable int mPagesRead = 0;
  Database::ChangeStamp mStamp; // when the search was read
  mutable bool mChangeTold = false;
};

} // namespace tarvand::registers
