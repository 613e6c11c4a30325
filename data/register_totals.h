#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvand {

class Database;

// The whole-table count and amount total of the two cheque registers, kept by
// a server as rows are written, so a register of a million cheques opens
// without summing them all (a file sums them from its covering index).
//
// On a server: the table Tv_Totals (Tbl text primary key, Cnt bigint,
// Amount numeric), one row per register table, kept by statement triggers on
// D_Pardakht and CheekIn (insert, update, delete, truncate) that add what the
// statement changed. Nothing on a file.
namespace register_totals {

// The amount of a row as a number, for totals, as the server reads it: it
// refuses '' (and blanks around digits) as a number, so an empty amount
// counts as nothing. The received cheques keep only the grouped amount, whose
// number is the text without the separators.
inline constexpr const char *kIssuedAmount = "CAST(NULLIF(TRIM(Mablagh), '') AS BIGINT)";
inline constexpr const char *kReceivedAmount =
    "CAST(NULLIF(TRIM(REPLACE(mablagh_St, ',', '')), '') AS BIGINT)";

// The same amounts on the connection's engine. SQLite reads '' as 0 and
// skips the blanks by itself, giving the same totals, and sums the bare cast
// straight from its covering index in well under half the time (a register
// of a million cheques opens in 100 ms instead of 200).
QString issuedAmount(const Database &db);
QString receivedAmount(const Database &db);

QString tableName();

// The table, its triggers and its first figures, for a server database that
// holds both register tables. Run in one transaction: the register tables are
// locked against writers first, so no row goes in between the first figures
// and the triggers.
QStringList createStatements();

// Adds the totals to a server database that lacks them (the start-up upgrade);
// nothing on a file or when they are there. A connection that may not write
// leaves them to the first that may: until then the totals are summed.
void ensure(Database &db);

// A write of many rows in one transaction (a copy of a whole register): a
// trigger moving the figures once per inserted row would make it crawl, so
// for the rest of the transaction the triggers stand aside, the register
// tables are locked against other writers (readers go on), and
// endBulkWrite() counts the figures afresh before the commit. Both run inside
// the caller's transaction; beginBulkWrite() says whether there is anything
// to end (nothing on a file or on a server without the figures).
bool beginBulkWrite(Database &db);
void endBulkWrite(Database &db);

struct Figures {
  qint64 count = 0;
  qint64 amount = 0;
};

// The kept figures of `table` (D_Pardakht or CheekIn), or nothing on a file,
// or on a server without them.
std::optional<Figures> read(Database &db, const QString &table);

} // namespace register_totals

} // namespace tarvand
