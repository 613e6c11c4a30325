#pragma once

#include <QString>

namespace tarvand {
class Database;
}

namespace tarvand::templates {

// Writes the template `name` of `db` as a package that any installer of
// packages takes: a zip archive holding, under the archive's own name with
// ".mdb", a database whose table XY has the template's values at the
// positions installers read them from (the picture at the last one). The
// columns installers do not read carry the rest of the row under their own
// names, so nothing of the template is lost on the way. The database is
// SQLite and the entry AES-256 encrypted with `password`.
//
// The archive is made under a temporary name in the target's folder, flushed
// and renamed over `zipPath`, so a failure never leaves half a package under
// that name. Throws Error (the template missing, a folder that cannot be
// written).
void exportPackage(Database &db, const QString &name, const QString &zipPath, const QString &password);

} // namespace tarvand::templates
