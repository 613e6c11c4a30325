#pragma once

#include "masterdata/list_targets.h"
#include "masterdata/master_list.h"

#include "widgets/key_first_dialog.h"

class QGroupBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSoundEffect;
class QTableView;

namespace tarvand {

class Dataset;
class TDM_1;

// The one design of the three small lists (accounts, descriptions,
// customers): a search over one column, a grid that can be edited in place,
// new rows typed below it, and a pick that hands the current row to the
// screen the list's target number names. Created once and shown modally,
// from the main window for upkeep or from an input screen to pick a row.
// The screen sees keys before its controls: F2 picks, F3 saves, Delete
// deletes (also from an input field), Enter moves on, Esc goes back.
class TMasterList : public KeyFirstDialog {
  Q_OBJECT

public:
  TMasterList(TDM_1 &dm, MasterListConfig config, QWidget *parent = nullptr);
  ~TMasterList() override;

  const MasterListConfig &config() const { return mConfig; }
  Dataset *dataset() const { return mDataset; }

  // The receiving screens (see ListTargets) and the target number.
  ListTargets &targets() { return mTargets; }
  int IR() const { return mTargets.IR(); }
  void setIR(int number) { mTargets.setIR(number); }

  // Copies `text` into the first new-row input, so that what the opener's
  // field holds can be saved as a new row (the cheque screen's "+" buttons).
  void prefillNewRow(const QString &text);

  QTableView *grid() const { return mGrid; }
  QLineEdit *searchField() const { return mSearch; }
  QList<QLineEdit *> inputs() const { return mInputs; }

public Q_SLOTS:
  void search();
  void saveNewRow();
  // Hands the current row over and closes; from an empty list shows the
  // list's message (if it has one).
  void pick();
  void deleteCurrent();

Q_SIGNALS:
  // A row went to target `number` and the list closed.
  void picked(int number);

protected:
  void showEvent(QShowEvent *event) override;

private:
  bool handleKey(QKeyEvent *event) override;
  void pickRow(bool silentWhenEmpty);
  void followCurrentCell(const QModelIndex &current);
  void showDatasetRow();
  void hideForeignColumns();
  void playSaved();

  MasterListConfig mConfig;
  Dataset *mDataset;
  ListTargets mTargets;
  QLineEdit *mSearch = nullptr;
  QTableView *mGrid = nullptr;
  QList<QLineEdit *> mInputs;
  QPushButton *mSearchButton = nullptr;
  QPushButton *mDeleteButton = nullptr;
  QPushButton *mPickButton = nullptr;
  QPushButton *mBackButton = nullptr;
  QPushButton *mRefreshButton = nullptr; // reads the list again (F5)
  QPushButton *mSaveButton = nullptr;
  QSoundEffect *mSound = nullptr;
};

// The user's bank accounts (OldBank).
class TDefOldBank final : public TMasterList {
  Q_OBJECT
public:
  explicit TDefOldBank(TDM_1 &dm, QWidget *parent = nullptr);
};

// Ready-made descriptions of payments (babat).
class TBabat final : public TMasterList {
  Q_OBJECT
public:
  explicit TBabat(TDM_1 &dm, QWidget *parent = nullptr);
};

// Customers, the payees of cheques (Skin).
class Tmoshtari final : public TMasterList {
  Q_OBJECT
public:
  explicit Tmoshtari(TDM_1 &dm, QWidget *parent = nullptr);
};

} // namespace tarvand
