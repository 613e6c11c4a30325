/*
 * Reads and writes the Sayad columns of D_Pardakht for register rows, and picks out unregistered
 * cheques that fall due soon. readSayadFields fills rows in place after the register's query has
 * built them, matching result rows to list positions by rowid. setRegistration and
 * writeSayadFields update rows by rowid; setRegistration does so inside one transaction.
 * registrationDateFor chooses the date to store, and dueWindow builds the window that
 * dueUnregistered tests against.
 */
#include "registers/sayad_registration.h"

#include "data/database.h"
#include "registers/register_query.h"
#include "text/solar_calendar.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

namespace tarvand::registers {

void readSayadFields(Database &db, QList<RegisterRow> &rows) {
  // Only Sayad_Sabt is looked for (case-insensitively); without it the rows stay unchanged and no
  // query runs. An empty list also returns at once.
  if (rows.isEmpty() ||
      !db.columns(QStringLiteral("D_Pardakht")).contains(QStringLiteral("Sayad_Sabt"), Qt::CaseInsensitive))
    return;
  // Maps each rowid to its list position, so results update the right row in whatever order the
  // engine returns them. A repeated rowid keeps its last position.
  QHash<qint64, qsizetype> at;
  for (qsizetype i = 0; i < rows.size(); ++i)
    at.insert(rows.at(i).rowId, i);
  // A few hundred ids a statement: far below any engine's limit of values.
  constexpr qsizetype kChunk = 400;
  // For example, 950 rows give three statements of 400, 400 and 150 ids.
  for (qsizetype from = 0; from < rows.size(); from += kChunk) {
    const qsizetype count = std::min(kChunk, rows.size() - from);
    QVariantList ids;
    for (qsizetype i = from; i < from + count; ++i)
      ids << rows.at(i).rowId;
    // One placeholder per id, joined as "?,?,?", bound in order from `ids`.
    QStringList marks(count, QStringLiteral("?"));
    QSqlQuery q = db.query(QStringLiteral("SELECT rowid, Sayad_ID, CodeMelli, Sayad_Sabt, Sayad_Date FROM "
                                          "D_Pardakht WHERE rowid IN (%1)")
                               .arg(marks.join(QLatin1Char(','))),
                           ids);
    while (q.next()) {
      const auto it = at.constFind(q.value(0).toLongLong());
      // A rowid that is not in the map is skipped rather than written.
      if (it == at.cend()) continue;
      RegisterRow &r = rows[*it];
      r.sayadId = q.value(1).toString();
      r.nationalId = q.value(2).toString();
      r.registration = q.value(3).toString();
      r.registrationDate = q.value(4).toString();
    }
  }
}

// Unregistered rows get an empty date whatever `date` holds. If an exec throws, commit is never
// reached.
void setRegistration(Database &db, const QList<qint64> &rowIds, bool registered, const QString &date) {
  const QString status = registered ? registrationDone() : registrationNone();
  const QString when = registered ? date : QString();
  Transaction transaction(db);
  for (qint64 id : rowIds)
    db.exec(QStringLiteral("UPDATE D_Pardakht SET Sayad_Sabt = ?, Sayad_Date = ? WHERE rowid = ?"),
            {status, when, id});
  transaction.commit();
}

// If `before` is registered with date D and `status` is done, D is kept. If it was not registered,
// `today` is used. Any other status gives empty.
QString registrationDateFor(const RegisterRow &before, const QString &status, const QString &today) {
  if (status != registrationDone()) return {};
  if (before.registration == registrationDone() && !before.registrationDate.isEmpty())
    return before.registrationDate;
  return today;
}

void writeSayadFields(Database &db, const RegisterRow &row) {
  db.exec(QStringLiteral("UPDATE D_Pardakht SET Sayad_ID = ?, CodeMelli = ?, Sayad_Sabt = ?, Sayad_Date = ? "
                         "WHERE rowid = ?"),
          {row.sayadId, row.nationalId, row.registration, row.registrationDate, row.rowId});
}

// An unparsable `today` or a negative `days` gives an empty window, whose contains() is always
// false. With days 0, first and last are both `today`.
DueWindow dueWindow(const QString &today, int days) {
  const std::optional<SolarDate> start = solar::parse(today);
  if (!start || days < 0) return {};
  return {today, solar::toText(solar::addDays(*start, days))};
}

// The date test is a text comparison through DueWindow::contains.
bool dueUnregistered(const QString &date, const QString &registration, const DueWindow &window) {
  const bool unregistered = registration.isEmpty() || registration == registrationNone();
  return unregistered && window.contains(date);
}

QColor dueUnregisteredColour() {
  return QColor(0xC6, 0xD9, 0xFF);
}

} // namespace tarvand::registers
