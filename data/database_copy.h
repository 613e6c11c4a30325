#pragma once

#include <QList>
#include <QString>

namespace tarvand {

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

} // namespace tarvand
