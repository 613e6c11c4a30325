#pragma once

#include <QString>
#include <QStringList>

namespace tarvand::schema {

// Statements whose text depends on the engine (SQLite here). The messages
// table keeps the columns, order and declared types of the original
// statement; only its running number is written the engine's way.
QString createMessagesTable();
// Adds the two template columns to XY, one column per statement as SQLite
// requires; run them in one transaction so that XY gets both or neither.
QStringList addTemplateColumns();
// CREATE TABLE for every table of the current schema.
QStringList createAllTables();

// Makes a new, empty database at `path` with every table of the current
// schema, creating folders as needed. An existing file is never replaced:
// the database is written beside it under a temporary name and renamed into
// place, so a failure leaves no half-made file behind. Throws Error.
void createEmptyDatabase(const QString &path);

} // namespace tarvand::schema
