#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tarvand {
class Database;
}

namespace tarvand::registers {

class RegisterModel;

// The registers' export button: asks for a file (.xlsx or .csv) and writes
// what `model` shows, in its order, under the register's caption. Errors are
// shown in the standard box; nothing is thrown.
void exportRegisterDialog(QWidget *parent, Database &db, const RegisterModel &model, const QString &caption);

// The due-date chart beside a register, in a window of its own that stays
// open while the register is used; shown again (and read again) on each
// call. `onPeriod` gets the from/to dates of a clicked bar.
void showDueChartDialog(QWidget *parent, Database &db,
                        const std::function<void(const QString &from, const QString &to)> &onPeriod);

} // namespace tarvand::registers
