#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tarvand {
class Database;
}

namespace tarvand::registers {

// Which register: the issued cheques (D_Pardakht) or the received ones
// (CheekIn).
enum class Register { Outgoing, Incoming };

enum class SearchKind {
  All,       // every row
  MonthYear, // the date column from year/MM/01 to year/MM/31
  DateRange, // from and/or to, each blank when it sets no limit
  Text,      // one of the text fields below
  Status,    // the status equals the text exactly (issued cheques only)
};

enum class TextField {
  Payee,        // Darvajh contains the text
  Purpose,      // Babat contains the text
  ChequeNumber, // Sh_Cheek equals the text
  Bank,         // Bank contains the text
  Deliverer,    // CheekIn.TakeCh contains the text
};

enum class SortOrder { TableOrder, ByDate, ByChequeNumber };

// One search of a register, as the screens and the command line describe it.
// Values are only ever bound, never written into the SQL text.
struct RegisterSearch {
  Register reg = Register::Outgoing;
  SearchKind kind = SearchKind::All;
  int year = 0;
  int month = 12; // 1..12; anything else counts as 12, as the month list does
  QString from;   // "yyyy/mm/dd", or blank ("" or "    /  /  ") for no limit
  QString to;
  TextField field = TextField::Payee;
  QString text;
  QString status; // compared exactly, trailing blank included
  SortOrder sort = SortOrder::TableOrder;
  // Issued cheques only, on top of the search above: the Sayad registration
  // status must be this one (see registrationCondition).
  std::optional<QString> registration;
};

// The status texts of an issued cheque, and the status list's entry that
// shows every cheque when no cheque carries it as a status.
QString statusAll();
QString statusUnsettled();
QString statusCashed(); // ends in one blank
QString statusReturned();
QString statusVoid();

struct BoundSql {
  QString sql;
  QVariantList binds;
};

// The Sayad registration statuses of an issued cheque (D_Pardakht.Sayad_Sabt).
// A cheque recorded before the column existed, or never marked, has none and
// counts as unregistered.
QString registrationNone();
QString registrationDone();
// The condition "the registration status is `status`", without WHERE, with
// its bound values: the unregistered status also takes in an empty or NULL
// status; any other is compared exactly.
BoundSql registrationCondition(const QString &status);
// The recorded issued cheques not yet registered. A database whose issued
// cheques have no registration column (a read-only file of an older version)
// has registered none of them.
qint64 unregisteredCount(Database &db);

// The condition of a search: " WHERE ..." (or empty) with its bound values.
BoundSql whereClause(const RegisterSearch &search);
// " ORDER BY ..." for the search's sort (empty for the table's own order).
QString orderClause(const RegisterSearch &search);
// The rows, with the engine's row id first and the columns of RegisterRow
// after it (see readRow), in the search's order. `withSayad` adds the Sayad
// registration columns of issued cheques after those (hasSayadColumns must
// hold; the received cheques have none).
BoundSql selectSql(const RegisterSearch &search, bool withSayad = false);
// One row with two values: the number of rows and the total amount (NULL
// when no row matches), on `db`'s engine.
BoundSql totalsSql(const Database &db, const RegisterSearch &search);

// The search that actually runs: the status search for "همه چک ها" that finds
// no cheque carrying that status becomes a search of every row in the chosen
// order. On issued cheques without a registration column, the unregistered
// filter is dropped (every cheque is unregistered there).
RegisterSearch effectiveSearch(Database &db, const RegisterSearch &search);

struct RegisterTotals {
  qint64 count = 0;
  qint64 amount = 0; // rials; 0 when no row matches
};
// Count and total amount of what `search` shows (after effectiveSearch).
RegisterTotals totals(Database &db, const RegisterSearch &search);
// The totals over the whole table (the register's top totals).
RegisterTotals tableTotals(Database &db, Register reg);

// One row as a register shows it. Issued cheques fill the first block;
// received cheques fill what the receipt recorded.
struct RegisterRow {
  qint64 rowId = 0;
  QString date;        // DateSodorCheek / tarikhsodor
  QString number;      // Sh_Cheek / Sh_Ch
  QString purpose;     // Babat / babate
  QString payee;       // Darvajh / Vajh
  QString status;      // Condition (issued only)
  QString bank;        // Bank / bank
  QString amountShown; // Mablagh_S / mablagh_St, grouped in threes
  QString amount;      // Mablagh / mablagh_St without its separators
  // Issued cheques' Sayad registration (filled by readSayadFields).
  QString sayadId;          // Sayad_ID
  QString nationalId;       // CodeMelli, the payee's
  QString registration;     // Sayad_Sabt; empty counts as not registered
  QString registrationDate; // Sayad_Date
  // Received cheques only.
  QString deliverer;   // TakeCh: who delivered the cheque to us, the payer
  QString receiver;    // GiveCh: who took delivery of it
  QString branch;      // Shobe
  QString ip;          // IP
  QString receiptDate; // Datacheek
};

// The row at the query's current position, for a query made from selectSql
// of the same register (and the same `withSayad`).
RegisterRow readRow(const QSqlQuery &query, Register reg, bool withSayad = false);

// Whether the issued cheques carry the Sayad registration columns (a
// read-only file of an older version does not).
bool hasSayadColumns(Database &db);

// Every row of a search, in its order, without the Sayad fields (the screens
// fetch rows as they are shown instead).
QList<RegisterRow> allRows(Database &db, const RegisterSearch &search);

// Every row of a search, in its order, issued cheques with their Sayad
// fields where the table has them, read in one statement and handed to
// `each` one at a time as they are read: an export of any size holds one row.
void forEachRow(Database &db, const RegisterSearch &search,
                const std::function<void(const RegisterRow &)> &each);

// Changes that hold only if nobody else changed the row since it was read:
// the row is located by its id together with every value `read` carries, so
// a row another program changed or deleted meanwhile is left as it is. The
// outcome says which; nothing is written unless it is Written.
enum class WriteOutcome { Written, ChangedElsewhere, DeletedElsewhere };
// The issued cheque's date, amount, payee, purpose, status and number.
WriteOutcome updateIssuedCheque(Database &db, const RegisterRow &read, const RegisterRow &changed);
WriteOutcome deleteRegisterRow(Database &db, Register reg, const RegisterRow &read);
// The row with `rowId` as it is now; nothing when it is gone.
std::optional<RegisterRow> rereadRow(Database &db, Register reg, qint64 rowId);

// The amount as the footer shows it: grouped in threes, no decimals.
QString groupedAmount(qint64 amount);

} // namespace tarvand::registers
