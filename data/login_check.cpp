/*
 * Keeps the login password in one of two places. On a register with a user table, every call goes
 * to users::. Otherwise the password is the first row of Pass, read or written through the shared
 * dataset, and each call reopens that dataset with reloadPass before touching it. logIn always
 * goes through users::signIn.
 */
#include "data/login_check.h"

#include "core/password_hash.h"
#include "data/audit_trail.h"
#include "data/dataset.h"
#include "data/users.h"

namespace tarvand {

namespace {

const QString kColumn = QStringLiteral("User");

// Drops any parameters left by the dataset's previous statement, and leaves the cursor on Pass's
// first row for field() and edit().
void reloadPass(Dataset &ADOlogin) {
  ADOlogin.close();
  ADOlogin.setParams({});
  ADOlogin.setSql(QStringLiteral("select * from Pass"));
  ADOlogin.open();
  ADOlogin.first();
}

// Relies on reloadPass having put the cursor on the first row. With no rows, append() creates that
// first row.
void writeFirstRow(Dataset &ADOlogin, const QString &stored) {
  if (ADOlogin.isEmpty())
    ADOlogin.append();
  else
    ADOlogin.edit();
  ADOlogin.setField(kColumn, stored);
  ADOlogin.post();
}

} // namespace

void ensureStoredPassword(Dataset &ADOlogin, const QString &initialHash) {
  if (users::hasUserTable(ADOlogin.database())) return;
  reloadPass(ADOlogin);
  if (!ADOlogin.isEmpty() && !ADOlogin.field(kColumn).isEmpty()) return;
  if (initialHash.isEmpty()) return;
  writeFirstRow(ADOlogin, initialHash);
}

bool checkLogin(Dataset &ADOlogin, const QString &typed) {
  if (users::hasUserTable(ADOlogin.database())) return users::isOwnPassword(ADOlogin.database(), typed);
  reloadPass(ADOlogin);
  if (ADOlogin.isEmpty()) return false;
  const PasswordCheck check = checkPassword(ADOlogin.field(kColumn), typed);
  // Only a password that matched is rewritten, with a fresh hash of what was typed.
  if (check.matches && check.needsRehash) writeFirstRow(ADOlogin, hashPassword(typed));
  return check.matches;
}

void storePassword(Dataset &ADOlogin, const QString &password) {
  if (users::hasUserTable(ADOlogin.database())) {
    users::setOwnPassword(ADOlogin.database(), password);
    return;
  }
  reloadPass(ADOlogin);
  writeFirstRow(ADOlogin, hashPassword(password));
}

bool logIn(Dataset &ADOlogin, const QString &name, const QString &typed) {
  return users::signIn(ADOlogin.database(), name, typed).has_value();
}

} // namespace tarvand
