#pragma once

#include "data/rights.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvand {
class Database;
}

namespace tarvand::users {

// The register's users, in Tv_Users: Name (unique), Role ("manager",
// "clerk", "viewer"), Password (the salted Argon2id hash of the login
// password, as Pass keeps it), Active (1 or 0), Created and Changed (ISO
// 8601, UTC). A user's id is the row's rowid on both engines.
//
// A register without this table has no users but «مدير», whose password is
// Pass's, and works as it always did. The first user a manager adds makes the
// table (with the trail beside it): «مدير» comes into it first, with Pass's
// password, then the new user.
QString tableName();
QStringList createStatements(bool server);
// Makes the users' table and the trail beside it when missing, in one
// transaction (the caller's when one is open). A register that has them is
// upgraded no further: they hold what they held.
void addUserTables(Database &db);
// Before a copy: makes in `dest` the users' table and the trail that `src`
// has and `dest` lacks, as `dest`'s engine makes them (a copy between a file
// and a server keeps them both ways).
void addUserTablesLike(Database &src, Database &dest);

struct User {
  qint64 id = 0;
  QString name;
  rights::Role role = rights::Role::Viewer;
  bool active = true;
  QString created;
  QString changed;
};

bool hasUserTable(Database &db);
// Every user, in the order they were added; empty without the table.
QList<User> list(Database &db);
// The names the login window offers: the active users'. A register without
// users, or with «مدير» alone, offers «مدير» only.
QStringList loginNames(Database &db);
std::optional<User> find(Database &db, const QString &name);

// The user working now, read from the register (role and active flag as
// stored): rights::currentActor() when named, else tarvandctl's claim, which
// is checked here once and then held as the current actor. A register
// without users gives the current actor, or «مدير» as manager for no one.
// Throws Error when the register has users and nobody (or a user who is no
// longer active) works.
rights::Actor actFor(Database &db, bool registerHasUsers);

// Checks `name` and `password` against the register. On a register without
// users only «مدير» and Pass's password log in (a password Pass kept in
// clear is replaced by its hash). Appends a login or a failed login row to
// the trail (when the register keeps one) and, on success, makes the user
// the current actor. Gives the user, or nothing when refused.
std::optional<rights::Actor> signIn(Database &db, const QString &name, const QString &password);

// The manager screen's actions; each needs rights::Right::ManageUsers and
// appends a "users" row to the trail with the values before and after
// (never a password or its hash: only that it was set).
qint64 addUser(Database &db, const QString &name, rights::Role role, const QString &password);
void rename(Database &db, qint64 id, const QString &newName);
void setRole(Database &db, qint64 id, rights::Role role);
void setActive(Database &db, qint64 id, bool active);
void resetPassword(Database &db, qint64 id, const QString &password);

// The user working now changes their own password; false (nothing changed)
// when `current` is not their password. Any role may.
bool changeOwnPassword(Database &db, const QString &current, const QString &newPassword);
// Its two halves, for the settings screen's check and store.
bool isOwnPassword(Database &db, const QString &typed);
void setOwnPassword(Database &db, const QString &newPassword);

} // namespace tarvand::users
