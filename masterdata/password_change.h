#pragma once

#include <QString>

namespace tarvand {

class Dataset;

// The login password change of the settings screen.
enum class PasswordChange {
  MissingInput, // the current or the new field is empty
  WrongCurrent, // the current field is not the stored password; nothing changed
  Changed,      // the new password is stored (as its salted hash)
};

// Checks `current` against the password stored in Pass (an older database's
// clear value counts) and stores `newPassword` hashed. The clear value, if
// there was one, is gone afterwards.
PasswordChange changePassword(Dataset &ADOlogin, const QString &current, const QString &newPassword);

// The message the screen shows for an outcome (the success notice for Changed).
QString passwordChangeMessage(PasswordChange outcome);

} // namespace tarvand
