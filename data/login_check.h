#pragma once

#include <QString>

namespace tarvand {

class Dataset;

// The login password lives in the first row of Pass (column User) in its
// protected form. These work on the shared login dataset.

// When no password is stored yet, stores `initialHash` (Install.ini), in a new
// row when the table is empty. Does nothing when `initialHash` is empty.
void ensureStoredPassword(Dataset &ADOlogin, const QString &initialHash);

// Checks `typed` against the stored password. A password an older database
// kept in clear is accepted and replaced by its hash at once.
bool checkLogin(Dataset &ADOlogin, const QString &typed);

// Stores `password` (hashed) as the login password.
void storePassword(Dataset &ADOlogin, const QString &password);

} // namespace tarvand
