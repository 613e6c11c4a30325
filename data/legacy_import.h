#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvand {

// What an import brought over: each table of the register with its rows, in
// the order they were copied.
struct LegacyImport {
  struct Table {
    QString name;
    int rows = 0;
  };
  QList<Table> tables;
  QString keptOriginal;   // where the Access file now is, when it was replaced
  QStringList leftBehind; // tables of the file that are not the register's

  int rows(const QString &table) const; // -1 when the table was not in the file
  // One message for the user: where the original went and the rows of each table.
  QString message() const;
};

// Copies every table of the register and every row of an Access (Jet) file at
// `source` into a new database of ours at `target`, then brings it up to the
// current schema. Tables the file lacks are made empty; tables we do not know
// are left behind.
//
// With `target` the same file as `source`, the Access file is kept unchanged
// beside it (accessBackupPath) and the new database takes its name. Otherwise
// `target` must not exist and `source` is only read.
//
// The database is built under a temporary name in the target's folder and
// renamed at the end: a failure leaves `source` where and as it was and
// nothing under `target`. A journal found under the target's name belongs to
// an earlier register, never to the new one: it is set aside (see
// replaceDatabaseFile). In place, the Access file must still be at its name
// when the import is done: one that another program imported and replaced
// meanwhile is left to it. A file that lists none of the register's tables,
// or whose pages do not match the maps that name them, is refused as damaged
// rather than imported as an empty or short register. Throws Error.
LegacyImport importAccessDatabase(const QString &source, const QString &target);

// The name the Access original of `path` is kept under when its import
// replaces it: Cheek.mdb -> Cheek.access-backup.mdb, then
// Cheek.access-backup-2.mdb and on when that name is taken.
QString accessBackupPath(const QString &path);

} // namespace tarvand
