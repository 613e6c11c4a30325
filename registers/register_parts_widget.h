#pragma once

#include "forms/report.h"
#include "forms/report_renderer.h"

#include <QTableView>

class QComboBox;
class QSpinBox;

namespace tarvand::registers {

class RegisterModel;

// The pieces both registers are made of.

// The month list "فروردين" .. "اسفند" (typing into it does nothing).
QComboBox *makeMonthList(QWidget *parent);
// The month a list's selection stands for: 1..12, anything else 12.
int selectedMonth(const QComboBox *list);
// The year box: 1390 to five years after the current Solar year, starting
// at the current year, changed by 1, not typed into.
QSpinBox *makeYearBox(QWidget *parent);

// The register's grid: read-only, whole rows selected, the row number first
// at the right.
QTableView *makeGrid(RegisterModel *model, QWidget *parent);
// Makes `row` the grid's current and selected row. (QTableView::selectRow
// finds no column on a right-to-left grid that is not laid out yet.)
void selectGridRow(QTableView *grid, int row);

// The footer row under a grid: the number of rows in the number column and
// the total in the amount column, its columns kept as wide as the grid's.
class RegisterFooterView final : public QTableView {
  Q_OBJECT

public:
  RegisterFooterView(QTableView *grid, int numColumn, int amountColumn, int statusColumn, QWidget *parent);
  void setSums(qint64 count, const QString &total);
  QString countText() const;
  QString totalText() const;

private:
  int mNum;
  int mAmount;
};

// Shows a list printout in the print preview, from which the user prints.
void showListPreview(QWidget *parent, const forms::Report &report, const forms::RowSource &rows);

} // namespace tarvand::registers
