#pragma once

#include <QString>

namespace tarvand {

class Dataset;

// The login password lives in the first row of Pass (column User) in its
// protected form. These work on the shared login dataset. A register with
// users (see data/users.h) keeps each user's password in Tv_Users instead:
// there the same calls work on the password of the user logged in.

// When no password is stored yet, stores `initialHash` (Install.ini), in a new
// row when the table is empty. Does nothing when `initialHash` is empty, or
// on a register with users.
void ensureStoredPassword(Dataset &ADOlogin, const QString &initialHash);

// Checks `typed` against the stored password. A password an older database
// kept in clear is accepted and replaced by its hash at once.
bool checkLogin(Dataset &ADOlogin, const QString &typed);

// Stores `password` (hashed) as the login password.
void storePassword(Dataset &ADOlogin, const QString &password);

// The login window: `name` with `typed`. On a register without users only
// «مدير» logs in, with Pass's password. The one who logs in works from now
// on (rights::currentActor); a login and a failed one are written to the
// trail where the register keeps one.
bool logIn(Dataset &ADOlogin, const QString &name, const QString &typed);

} // namespace tarvand
