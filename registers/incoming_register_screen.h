#pragma once

#include "forms/report.h"
#include "registers/register_search_row_widget.h"
#include "widgets/key_first_dialog.h"

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace tarvand {

class Database;

namespace forms {
class RowSource;
}

namespace registers {
class RegisterModel;
}

// The register of received cheques: a month search on the due date and a
// search by deliverer, the count and total of what is shown, deletion and
// the list printout. Rows come in the table's own order.
class TSearch_Ch_Out final : public KeyFirstDialog {
  Q_OBJECT

public:
  explicit TSearch_Ch_Out(Database &db, QWidget *parent = nullptr);
  ~TSearch_Ch_Out() override;

  void searchMonth();
  void searchGiver();
  void deleteCurrent();
  // Reads the shown search again, keeping the current row's place.
  void refresh();
  void printList();

  forms::Report listReport() const;
  std::unique_ptr<forms::RowSource> listRows() const;
  std::function<void(const forms::Report &, const forms::RowSource &)> previewer;

  registers::RegisterModel *model() const { return mModel; }
  QTableView *grid() const { return mGrid; }
  QComboBox *monthList() const { return mMonthSearch.month; }
  QSpinBox *yearBox() const { return mMonthSearch.year; }
  QLineEdit *giverText() const { return mGiver; }
  QLineEdit *totalField() const { return mTotal; }
  QLineEdit *countField() const { return mCount; }

protected:
  bool handleKey(QKeyEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void showResult(bool keepCountWhenEmpty);

  Database &mDb;
  registers::RegisterModel *mModel = nullptr;
  QTableView *mGrid = nullptr;
  registers::MonthSearch mMonthSearch;
  QLineEdit *mGiver = nullptr;
  QLineEdit *mTotal = nullptr;
  QLineEdit *mCount = nullptr;
  bool mLoaded = false;
};

} // namespace tarvand
