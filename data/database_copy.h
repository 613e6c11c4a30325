#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tarvand {

class Database;

// Told how far a copy has come (bytes of a file, or rows of a register) of
// `total` (first with none done, so a progress bar gets its range at once);
// returning false stops the copy and leaves the previous target as it was.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// The message of a copy stopped through its progress.
QString copyStoppedText();

// Moving a register between engines (a SQLite file, a PostgreSQL server) or
// out of an old Access file.
struct CopiedTable {
  QString name;
  qint64 rows = 0;
};

// Copies every table and every row of the database `from` into `to`, in one
// transaction on `to`: either all of it arrives or nothing changes there.
//
// `from` is a database of ours (a path or a postgresql:// address) or an
// Access file, which is first imported into a temporary file. `to` is a path
// that does not exist yet (a new database is made there), or an existing
// database of ours holding every table of `from`. An existing `to` that holds
// any row is refused unless `replace` is set; then it is emptied first, inside
// the same transaction.
//
// Rows keep their order and their running numbers. After the copy each
// table's rows are counted on both sides; a difference undoes the whole copy.
// Returns the tables with their row counts. Throws Error.
QList<CopiedTable> copyDatabase(const QString &from, const QString &to, bool replace);

// Replaces the rows of every table of `dest` (a connection to a file of ours)
// by those of the database of ours at `from`, inside the transaction the
// caller holds on `dest`, so that a reader of that file sees the old rows or
// the new ones, and a failure or a stop (see CopyProgress, told the rows done
// of all rows) leaves the old ones when the caller's transaction is undone. A
// table of `from` that `dest` lacks is made as `from` declares it; a table
// `from` lacks is left empty. Rows keep their order and running numbers and
// are counted on both sides. Throws Error.
QList<CopiedTable> replaceAllRows(const QString &from, Database &dest, const CopyProgress &progress = {});

} // namespace tarvand
