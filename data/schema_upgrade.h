#pragma once

#include <QString>

namespace tarvand {

class Database;
class Dataset;
class TDM_1;

// Brings a connected database up to the current schema. There is no version
// number in the file: each step decides from what it finds, except the
// widening, which runs once per installation while Update_db is 0.

// Creates the messages table (through the sent-messages dataset).
void creat_Table(TDM_1 &dm);
// Widens D_Pardakht.Darvajh, D_Pardakht.Babat, Skin.skin and babat.Sharh to
// nvarchar(255), then sets Update_db to 1. Throws, leaving Update_db as it was.
void alter_Table(TDM_1 &dm, int &Update_db);
// Adds XY.M_A_Align and XY.M_A_Size and reopens the template dataset.
void alter_Table2(TDM_1 &dm);
// Makes the registers' indexes that are missing. Only speed depends on them,
// so a database that refuses them (read-only) is used without.
void addRegisterIndexes(TDM_1 &dm);
// Adds the later columns of the current schema that a table lacks (the Sayad
// registration of issued cheques, the customers' national ID and its place
// on the templates), all in one transaction. Nothing is written when every
// column is there; a file that refuses them (read-only, locked) is used with
// its older column set, which the datasets accept.
void addLaterColumns(TDM_1 &dm);
// Makes the later tables of the current schema that the register lacks (the
// bank statements' mappings and applied lines), all in one transaction; a
// file that refuses them (read-only, locked) is used without, as with the
// later columns.
void addLaterTables(TDM_1 &dm);
// On a server, makes the table of the counter the clerks share (see
// DocumentCounter) when it is missing; nothing on a file, and nothing but a
// later try when the server refuses it (a read-only connection).
void addSharedCounter(TDM_1 &dm);
// True when the dataset's current column list holds `column` (without case).
bool FindCulemn(const Dataset &dataset, const QString &column);

// The steps, in order, right after connecting and before the datasets are
// opened: the messages table when missing; the widening when Update_db is 0;
// the template columns when XY lacks M_A_Size; the later columns; the later
// tables; the registers' indexes; the shared counter. A failure of the first two throws (the later steps are
// then skipped); a failure of the template step is ignored, and opening the
// template dataset then names the missing field; so is a failure of the later
// columns and of the indexes.
//
// Nothing is written to a file that has not passed the engine's check first
// (the widening rebuilds whole tables: on a damaged file it would copy what
// it could read and leave the rest behind): a file that fails it throws, and
// stays byte for byte as it was. The check runs only when a step has
// something to write, so an up-to-date register opens without reading all
// its pages. A connection that can only read writes nothing: a missing
// messages table is stood in for by an empty one of the connection's own
// (TEMP), the widening waits for a start that may write (Update_db stays),
// and the later steps are left out.
void upgradeSchema(TDM_1 &dm, int &Update_db);

// True when `db` is a file connection that cannot write: opened read-only, or
// a file the system lets this user only read.
bool isReadOnlyConnection(Database &db);

} // namespace tarvand
