#pragma once

#include <QString>
#include <QStringList>

namespace tarvand {

// SQLite keeps beside a database file, under its name and a suffix, the
// rollback journal of a write under way (and a database browser may have left
// a write-ahead log with its index there). When it opens a file it takes a
// journal it finds under that name for the file's own and plays it back into
// it, whatever file that now is: a journal left by a writer killed on the old
// register, played into a restored one, cuts it back to the old size and
// writes old pages over it. So whoever gives a database's name to another
// file deals with these first.
QStringList databaseCompanions(const QString &path);

// The file a register's path stands for: the file a symbolic link names (so
// that the link stays and the file behind it is replaced), else `path`
// itself, absolute.
QString databaseFileBehind(const QString &path);

// The free name a copy of `path` is kept under beside it: Cheek.mdb with
// "before-restore" gives Cheek.before-restore.mdb, then
// Cheek.before-restore-2.mdb and on when that name is taken.
QString keptCopyPath(const QString &path, const QString &what);

// Gives the finished database file `made`, in the folder of `target`, the name
// `target` in one rename, the file that had that name taken out of use first:
// - an SQLite file there gets the journal of a writer killed on it played back
//   into it, under an exclusive lock that is held until the rename; a file
//   another program is writing is refused;
// - with `keepAs` (a free name beside it, see keptCopyPath) the old file stays
//   under that name, with what is left of its journal; without, it goes and
//   its journal with it;
// - a journal beside a file that is not SQLite, or beside no file, is nobody's
//   now: it is set aside under its name with ".stale", never removed, since it
//   may be all that mends a register moved away without it.
// `target` is a file's path, a link already followed (databaseFileBehind).
// On failure `target` and its journal are as they were and `made` is left
// where it was. Throws Error.
void replaceDatabaseFile(const QString &made, const QString &target, const QString &keepAs = QString());

// The companions of a file that is gone or no database (see above) set aside
// before a new database takes its name. Throws Error when one cannot be moved.
void setAsideStaleCompanions(const QString &path);

} // namespace tarvand
