#pragma once

#include "data/database.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tarvand::schema {

// Statements whose text depends on the engine. The messages table keeps the
// columns, order and declared types of the original statement; only its
// running number is written the engine's way. On PostgreSQL a table is made
// by several statements (its columns' comments), joined by ";\n" here.
QString createMessagesTable(Database::Engine engine = Database::Engine::SQLite);
// Adds the two template columns to XY, one column per statement as SQLite
// requires; run them in one transaction so that XY gets both or neither.
QStringList addTemplateColumns(Database::Engine engine = Database::Engine::SQLite);
// CREATE TABLE for every table of the current schema.
QStringList createAllTables(Database::Engine engine = Database::Engine::SQLite);
// The statements that add to `table` the later columns of the current schema
// (catalog::Column::added) that `present` lacks (compared without case), one
// per column; empty when nothing is missing or the table is unknown.
QStringList addMissingColumns(const QString &table, const QStringList &present,
                              Database::Engine engine = Database::Engine::SQLite);
// CREATE TABLE for the later tables of the current schema
// (catalog::Table::added) that `present` lacks (compared without case); empty
// when none is missing.
QStringList createMissingTables(const QStringList &present,
                                Database::Engine engine = Database::Engine::SQLite);
// The indexes the registers' searches and sorts need (by date, cheque number
// and status of issued cheques, by due date of received ones), each made only
// when missing.
QStringList createRegisterIndexes();

// On a server's address (see Database::isServerAddress) the tables are made
// in that existing database instead, refused when it already holds any of
// ours; `fill` then gets the address.
// Makes a new database at `path` with every table of the current schema,
// creating folders as needed; `fill` then puts the first rows into it (it gets
// the file's temporary path and must close what it opens). The whole database
// is made under a temporary name in the same folder and renamed into place at
// the end, readable by its owner only: a failure or a kill never leaves a
// half-made file under `path`, and a failure removes the temporary file. An
// existing file is never replaced. Throws Error.
void createEmptyDatabase(const QString &path, const std::function<void(const QString &)> &fill = {});

} // namespace tarvand::schema
