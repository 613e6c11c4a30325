#pragma once

#include <QString>

namespace tarvand {
class Database;
}

namespace tarvand::rights {

// What a user of the register may do. A register without users has one user,
// «مدير», who may do everything, exactly as before users existed.
enum class Role { Manager, Clerk, Viewer };

// The kinds of work the data layer refuses to a role that lacks them. Reading
// the registers is everyone's; everything that writes, prints or replaces the
// register is one of these.
enum class Right {
  PrintCheque,     // compose and print a cheque leaf
  RecordCheque,    // record an issued cheque in the register
  PrintForm,       // receipts, payment orders, cash receipts
  RecordReceived,  // record a received cheque
  ChangeStatus,    // a cheque's status, its Sayad registration, its message mark
  EditCheque,      // change a recorded cheque's date, amount, payee, purpose or number
  DeleteCheque,    // delete a recorded cheque (issued or received)
  ChangeTemplates, // design, add, change or delete a cheque template
  InstallPackage,  // install a template package
  ChangeSettings,  // company details and the other shared settings
  MasterLists,     // accounts, ready-made descriptions, customers
  SendMessages,    // cheque messages and their log
  Restore,         // restore a backup over the register
  SwitchDatabase,  // connect the program to another register
  ManageUsers,     // add, rename, deactivate users, set roles, reset passwords
  ReadAudit,       // read and check the trail
  PrintReport,     // print or export a register's list
};

// The stored key of a role ("manager", "clerk", "viewer") and back; an
// unknown key is no role (nullopt is avoided: it reads as a viewer, the role
// that can change nothing).
QString roleKey(Role role);
Role roleFromKey(const QString &key);
bool isRoleKey(const QString &key);
// The role as the screens name it.
QString roleName(Role role);
// The right as a refusal names it.
QString rightName(Right right);

bool allows(Role role, Right right);

// Who works in this program. A program has one user at a time: the one who
// logged in (or tarvandctl's --user); every connection it opens acts for that
// user, so a restore or a copy that opens connections of its own is checked
// the same way. An empty name is no one: on a register without users that is
// the single manager; on a register with users nothing is written for no one.
struct Actor {
  QString name;
  Role role = Role::Manager;
  bool named() const { return !name.isEmpty(); }
};

const Actor &currentActor();
void setCurrentActor(const Actor &actor);
void clearCurrentActor();

// tarvandctl's --user and its password: checked against a register's users
// the first time a register with users is worked on (see users::actFor).
struct Claim {
  QString name;
  QString password;
};
void setClaim(const Claim &claim);
const Claim &claim();

// Refuses `right` to `actor` with a Persian sentence that names the user, the
// role and the right missing; nothing has been written when it throws.
void require(const Actor &actor, Right right);

// The refusal for a register with users when nobody has logged in.
QString nobodyLoggedIn();

} // namespace tarvand::rights
