// The register of issued cheques (TSearchCh), as the main window opens it.
#pragma once

#include "registers/register_list_screen.h"
#include "registers/register_query.h"
#include "registers/register_search_row_widget.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tarvand {

class DateMaskEdit;
class TEdit;
class TMasterList;

namespace registers {
class RegisterFooterView;
} // namespace registers

// The register of issued cheques: five searches in the chosen order, the
// count and total of what is shown under the grid, the whole register's
// count and total beside them, status colours, deletion, editing through
// TEdit, the list printout, and handing the current row to the cheque,
// payment order and receipt screens.
class TSearchCh final : public registers::RegisterListScreen {
  Q_OBJECT

public:
  using HandOver = std::function<void(const registers::RegisterRow &)>;

  TSearchCh(Database &db, TMasterList *customers, TMasterList *descriptions, QWidget *parent = nullptr);
  ~TSearchCh() override;

  // The screens the current row can go to; an empty one leaves its menu
  // entry, button and key disabled (its screen is not there).
  void setHandOvers(HandOver cheque, HandOver paymentOrder, HandOver receipt);

  // The five searches, as their buttons run them.
  void searchMonth();
  void searchRange();
  void searchText();
  void searchStatus();
  // Opening: every row in the table's order, both totals from the table.
  void openRegister();
  // Deletes the current row after the question; every row is shown again.
  void deleteCurrent();
  // Reads the shown search again, keeping the current row's place.
  void refresh() override;
  void editCurrent();
  void handOver(int which); // 0 cheque, 1 payment order, 2 receipt

  // Writes the result total and the number of rows into the footer.
  void UpdateSums();

  // The Sayad registration. Unregistered cheques due within `days` days of
  // the day the register opens are coloured (the due reminder's days; below
  // 0 none).
  void setReminderDays(int days);
  // Opens the register (modally) showing only the unregistered cheques.
  void openUnregistered();
  // Marks the selected rows registered today, or not registered.
  void markSelected(bool registered);
  // Writes the selected rows' registration sheet to a file the user names.
  void writeSheet();
  // Where the sheet goes (a save dialog, unless a test names the file).
  std::function<QString()> sheetPathChooser;
  QList<qint64> selectedRowIds() const;
  QComboBox *registrationList() const { return mRegistration; }

  registers::RegisterFooterView *footer() const { return mFooter; }
  TEdit *editScreen() const { return mEdit; }
  QComboBox *textKind() const { return mTextKind; }
  QLineEdit *searchText_() const { return mText; }
  DateMaskEdit *fromField() const { return mFrom; }
  DateMaskEdit *toField() const { return mTo; }
  QComboBox *statusList() const { return mStatus; }
  QComboBox *monthList() const { return mMonthSearch.month; }
  QSpinBox *yearBox() const { return mMonthSearch.year; }
  QRadioButton *byDate() const { return mByDate; }
  QRadioButton *byNumber() const { return mByNumber; }
  QLabel *topCount() const { return mTopCount; }
  QLabel *topTotal() const { return mTopTotal; }
  QPushButton *handOverButton(int which) const { return mHandOverButtons[which]; }
  QMenu *gridMenu() const { return mMenu; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  // The total read with the search last shown: a search that failed leaves
  // it as it was, where the model's is cleared.
  qint64 printedTotal() const override { return mResultTotal.toLongLong(); }

private:
  QGroupBox *buildSearches();
  QGroupBox *buildRegister();
  registers::SortOrder sortOrder() const;
  void run(registers::RegisterSearch search);
  void setTopTotals(); // from the model showing every row
  void showTableTotals(const registers::RegisterTotals &all);
  // Shows `now` in its row if it still is the current one.
  void showEdited(const registers::RegisterRow &now);
  bool checkDateField(DateMaskEdit *field);
  void followTextKind();

  TEdit *mEdit = nullptr;
  registers::RegisterFooterView *mFooter = nullptr;
  QComboBox *mTextKind = nullptr;
  QLineEdit *mText = nullptr;
  DateMaskEdit *mFrom = nullptr;
  DateMaskEdit *mTo = nullptr;
  QComboBox *mStatus = nullptr;
  QComboBox *mRegistration = nullptr;
  int mReminderDays = -1;
  bool mOpenUnregistered = false;
  registers::MonthSearch mMonthSearch;
  QRadioButton *mByDate = nullptr;
  QRadioButton *mByNumber = nullptr;
  QLabel *mTopCount = nullptr;
  QLabel *mTopTotal = nullptr;
  QMenu *mMenu = nullptr;
  QPushButton *mHandOverButtons[3] = {};
  QAction *mHandOverActions[3] = {};
  HandOver mHandOvers[3];
  QString mResultTotal; // the last total read, as text
  bool mInDateCheck = false;
};

} // namespace tarvand
