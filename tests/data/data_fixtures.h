#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarvand::test {

class TempHome;

// Database files for the data tests, written without going through the
// code under test where the point is to build a particular old state.

// TARVAND_TEST_ENGINE=postgresql: the test binary runs against the test
// server (see EngineDatabase) instead of SQLite files.
bool onServer();

// A new empty database at Date/Cheek.mdb of the working folder, or a fresh
// database of its own on the test server when onServer().
QString freshDatabase(const TempHome &home);

// A database as an older version left it: no SMS_Send, XY without M_A_Align
// and M_A_Size, and Darvajh, Babat, skin, Sharh declared nvarchar(50). It
// holds one template row "Melli", one issued cheque and one customer.
QString legacyDatabase(const TempHome &home);

// Runs statements on the file with a connection of its own.
void rawExec(const QString &path, const QStringList &statements, const QVariantList &binds = {});
// The declared type of a column ("" when missing) and the column names in order.
QString declaredType(const QString &path, const QString &table, const QString &column);
QStringList rawColumns(const QString &path, const QString &table);
// First column of every row of `sql`, as text.
QStringList rawColumnValues(const QString &path, const QString &sql);

} // namespace tarvand::test
