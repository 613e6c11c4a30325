#pragma once

#include "data/database_copy.h"
#include "data/legacy_import.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarvand {

// Asked before a restore puts in the register's place one that holds none of
// a kind (issued cheques, received cheques, templates) the register holds:
// given the sentence that says what would go, true goes on. It may throw
// Error to refuse with its own words.
using ConfirmLoss = std::function<bool(const QString &whatGoes)>;

// The name a backup always has.
QString backupFileName();

// Copies the database at `database` to `folder`/Cheek.mdb and gives that path.
// `progress` hears bytes.
// The copy is a consistent state of the database even while the program
// writes to it (the engine's online backup, never a byte copy of a file in
// use), made under a temporary name in `folder`, flushed to disk and renamed
// over the old backup: a copy that fails or is stopped part-way leaves the old
// backup whole. A folder that holds the database itself is refused before
// anything is written.
//
// `database` may be a server's address (postgresql://...): its register is
// then copied table by table into a new file of ours in one read, made in a
// private folder in `folder` and renamed over the old backup likewise, so the
// backup restores into a file or a server alike. That copy has no byte
// progress: `progress` hears (0, 1) at the start and (1, 1) at the end.
// Throws Error.
QString backupDatabase(const QString &database, const QString &folder, const CopyProgress &progress = {});

// What a restore did.
struct Restore {
  bool imported = false; // the chosen file was an Access database
  LegacyImport import;   // its tables, when imported
  QString keptAs;        // where the register that was replaced is kept; empty when there was none
};

// Puts the chosen file `chosen` (a database of ours, or an Access database,
// which is imported first) in the place of the register `target`. The chosen
// file is checked whole before `target` is touched, and a refusal or a failure
// leaves `target` as it was. Refused: `chosen` being `target` itself, a
// missing file, a file that is not a database of ours, and (unless
// `confirmLoss` agrees) a file that holds none of a kind the register holds.
//
// A sound register of ours at `target` keeps its file: its rows are replaced
// by the chosen ones in one transaction, so another program that has the file
// open goes on with it and sees the restored rows when it reads again, and a
// journal that a killed writer left there is played back into the old rows
// first (the engine does it on opening) rather than into the new ones. The
// register as it was is copied beside it first (keptCopyPath, "before-restore")
// while the write lock keeps others out; `progress` hears rows. Only where
// there is no register of ours (no file, a damaged one, something else) does
// a new file take the name, that old file kept beside it the same way
// (replaceDatabaseFile); `progress` then hears bytes. A symbolic link at
// `target` stays: the file it names is restored.
//
// `target` may be a server's address: its rows are then replaced by those of
// `chosen` (an Access file imported into a temporary file first) in one
// transaction on the server, so a refusal or a failure leaves them as they
// were; `progress` hears a start and an end only. Throws Error.
Restore restoreDatabase(const QString &chosen, const QString &target, const CopyProgress &progress = {},
                        const ConfirmLoss &confirmLoss = {});

// The checks of the connect button before the connection is touched: a
// missing file and a file not named exactly Cheek.mdb are refused with the
// texts the user knows; an Access file there is imported in place (its
// original kept beside it) and what came over is given back. Throws Error.
std::optional<LegacyImport> prepareConnect(const QString &path);

// Throws Error unless `path` is an SQLite file that passes the engine's own
// check and holds the register's tables.
void checkOurDatabase(const QString &path);

} // namespace tarvand
