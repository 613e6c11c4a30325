#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tarvand {
class Database;
}

namespace tarvand::registers {

struct RegisterRow;

// Fills the Sayad fields of issued cheques read by the register's query
// (which leaves them out, so that a database without the columns, a
// read-only file of an older version, still opens its register; its rows
// stay without them). Throws Error with the database layer's text.
void readSayadFields(Database &db, QList<RegisterRow> &rows);

// Marks the issued cheques with the row ids `rowIds` as registered with
// Sayad on `date` (Sayad_Date), or as not registered (the date emptied).
// One transaction: all rows change or none. Throws Error with the database
// layer's text.
void setRegistration(Database &db, const QList<qint64> &rowIds, bool registered, const QString &date);

// The registration date an edited cheque keeps: a cheque that becomes
// registered gets `today`, one that stays registered keeps its date, one
// that is not registered has none.
QString registrationDateFor(const RegisterRow &before, const QString &status, const QString &today);

// Writes the Sayad ID, national ID, registration status and date of `row`
// into its issued cheque. Throws Error with the database layer's text.
void writeSayadFields(Database &db, const RegisterRow &row);

// The days an unregistered cheque is watched before it falls due: from
// `today` to `days` days later, both included, as date texts (they compare
// as dates). `days` below 0 watches nothing (both empty).
struct DueWindow {
  QString first;
  QString last;
  bool contains(const QString &date) const { return !first.isEmpty() && date >= first && date <= last; }
};
DueWindow dueWindow(const QString &today, int days);

// Whether a cheque dated `date` with the registration status `registration`
// is one to warn about: not registered (empty counts as not registered) and
// due inside `window`.
bool dueUnregistered(const QString &date, const QString &registration, const DueWindow &window);

// The background of such a cheque's registration cell: a light blue, apart
// from the green, peach and cream of the cheque statuses.
QColor dueUnregisteredColour();

} // namespace tarvand::registers
