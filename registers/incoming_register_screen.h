// The register of received cheques (TSearch_Ch_Out), as the main window opens it.
#pragma once

#include "registers/register_list_screen.h"
#include "registers/register_search_row_widget.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tarvand {

// The register of received cheques: a month search on the due date and a
// search by deliverer, the count and total of what is shown, deletion and
// the list printout. Rows come in the table's own order.
class TSearch_Ch_Out final : public registers::RegisterListScreen {
  Q_OBJECT

public:
  explicit TSearch_Ch_Out(Database &db, QWidget *parent = nullptr);
  ~TSearch_Ch_Out() override;

  void searchMonth();
  void searchGiver();
  // Deletes the current row after the question; the shown search is read again.
  void deleteCurrent();
  // Reads the shown search again, keeping the current row's place.
  void refresh() override;

  QComboBox *monthList() const { return mMonthSearch.month; }
  QSpinBox *yearBox() const { return mMonthSearch.year; }
  QLineEdit *giverText() const { return mGiver; }
  QLineEdit *totalField() const { return mTotal; }
  QLineEdit *countField() const { return mCount; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  void showResult(bool keepCountWhenEmpty);

  registers::MonthSearch mMonthSearch;
  QLineEdit *mGiver = nullptr;
  QLineEdit *mTotal = nullptr;
  QLineEdit *mCount = nullptr;
  bool mLoaded = false;
};

} // namespace tarvand
