#pragma once

#include <QString>

namespace tarvand {

// The login password is stored as a salted Argon2id hash in at most 50
// characters (the width of the Pass column): "$a2$" + 22 characters of salt +
// "$" + 22 characters of hash, both unpadded base64.
QString hashPassword(const QString &password);

// True when `stored` has the hashed form above. Anything else in the column is
// a password an older database kept in clear.
bool isPasswordHash(const QString &stored);

struct PasswordCheck {
  bool matches = false;
  // The stored value was in clear: write hashPassword(typed) back.
  bool needsRehash = false;
};

PasswordCheck checkPassword(const QString &stored, const QString &typed);

} // namespace tarvand
