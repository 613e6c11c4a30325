// The search fields above a register's grid, as both registers lay them out:
// a titled group of fields in a row that ends in the magnifier button running
// its search, and the month-and-year search the two registers share.
#pragma once

#include "registers/register_query.h"

#include <QString>
#include <functional>

class QComboBox;
class QGroupBox;
class QObject;
class QSpinBox;
class QToolButton;
class QWidget;

namespace tarvand::registers {

// A group box titled `title` (no title when empty) that lays its fields out
// in a row.
QGroupBox *makeSearchGroup(const QString &title, QWidget *parent);

// Adds the magnifier button named `name` at the end of `group`'s row; a
// click runs `search` (for as long as `context` lives).
QToolButton *addSearchButton(QGroupBox *group, const QString &name, QObject *context,
                             std::function<void()> search);

// «ماه و سال»: the month list, the year box and their button.
struct MonthSearch {
  QGroupBox *group = nullptr;
  QComboBox *month = nullptr;
  QSpinBox *year = nullptr;

  // The search of the chosen month's dates, in the register's own order.
  RegisterSearch chosen() const;
};
MonthSearch makeMonthSearch(QWidget *parent, QObject *context, std::function<void()> search);

} // namespace tarvand::registers
