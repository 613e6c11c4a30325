/*
 * Implements the password change as one function over the Pass dataset and maps each outcome to
 * the text the settings screen shows.
 */
#include "masterdata/password_change.h"

#include "data/login_check.h"
#include "core/common_texts.h"
#include "masterdata/master_texts.h"

namespace tarvand {

PasswordChange changePassword(Dataset &ADOlogin, const QString &current, const QString &newPassword) {
  // Empty fields are refused before the dataset is touched.
  if (newPassword.isEmpty() || current.isEmpty()) return PasswordChange::MissingInput;
  if (!checkLogin(ADOlogin, current)) return PasswordChange::WrongCurrent;
  storePassword(ADOlogin, newPassword);
  return PasswordChange::Changed;
}

QString passwordChangeMessage(PasswordChange outcome) {
  switch (outcome) {
  case PasswordChange::MissingInput:
    return mdtexts::kFillCarefullyPolite;
  case PasswordChange::WrongCurrent:
    return mdtexts::kWrongPassword;
  case PasswordChange::Changed:
    return texts::kSaved;
  }
  // Reached only with a value outside the three outcomes, and gives an empty text.
  return {};
}

} // namespace tarvand
