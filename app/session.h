#pragma once

#include "data/legacy_import.h"

#include <QString>

#include <optional>

namespace tarvand {

class TDM_1;
struct Settings;

// The database the main window connects at start: the server's address when
// Config.ini's [Database] names PostgreSQL; else [Backup] BackFile when that
// file exists, else Date/Cheek.mdb of the working folder (full path, as the
// main window's path field shows it).
QString startupDatabasePath(const Settings &settings);

// Closes the connection, connects `path`, brings its schema up to date and
// opens the shared datasets in their start order. `Update_db` is the
// installation's widening flag; it becomes 1 once the widening has run.
// Throws Error with a Persian sentence naming the database that could not be
// opened, then the database layer's text; the steps after a failure do not
// run.
// A file this user may only read is connected read-only (see readOnlyNotice).
void connectDatabase(TDM_1 &dm, const QString &path, int &Update_db);

// What the user is told once a register that can only be read is connected
// (a read-only file or folder); empty when it can be written.
QString readOnlyNotice(TDM_1 &dm);

// The connect button: checks `path` before the connection is touched (missing
// file, a name not exactly Cheek.mdb, a file that is no register of ours; an
// Access register is imported in place), then connects it as above. When
// connecting fails after all, the database that was connected is connected
// again. Gives what an import brought over. Throws Error.
std::optional<LegacyImport> switchDatabase(TDM_1 &dm, const QString &path, int &Update_db);

} // namespace tarvand
