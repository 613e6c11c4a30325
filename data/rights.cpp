/*
 * Names roles and rights, decides by role alone which rights each role has, and holds the
 * program-wide actor and claim. The actor and claim live in function-local statics that their
 * setters overwrite whole. require() combines allows() with the names to throw one refusal.
 */
#include "data/rights.h"

#include "core/error.h"
#include "data/users_texts.h"

namespace tarvand::rights {

namespace ut = users_texts;

namespace {

// Built on first use, so currentActor() can be read before anyone logs in. Until it is set, it
// holds Actor's defaults: an unnamed Manager.
Actor &actorSlot() {
  static Actor actor;
  return actor;
}

// Holds an empty name and password until setClaim() is called.
Claim &claimSlot() {
  static Claim c;
  return c;
}

} // namespace

QString roleKey(Role role) {
  switch (role) {
  case Role::Manager:
    return QStringLiteral("manager");
  case Role::Clerk:
    return QStringLiteral("clerk");
  case Role::Viewer:
    return QStringLiteral("viewer");
  }
  // Reached only for a value outside the enum. It falls to the viewer key, the role with the
  // fewest rights.
  return QStringLiteral("viewer");
}

// Only the exact lower-case keys count, so "Manager" or " clerk" is not a role.
bool isRoleKey(const QString &key) {
  return key == QLatin1String("manager") || key == QLatin1String("clerk") || key == QLatin1String("viewer");
}

// Any other key, including an empty or damaged one, yields Viewer. A bad stored key therefore
// never grants more than printing reports.
Role roleFromKey(const QString &key) {
  if (key == QLatin1String("manager")) return Role::Manager;
  if (key == QLatin1String("clerk")) return Role::Clerk;
  return Role::Viewer;
}

QString roleName(Role role) {
  switch (role) {
  case Role::Manager:
    return ut::kRoleManager;
  case Role::Clerk:
    return ut::kRoleClerk;
  case Role::Viewer:
    return ut::kRoleViewer;
  }
  return ut::kRoleViewer;
}

QString rightName(Right right) {
  switch (right) {
  case Right::PrintCheque:
    return ut::kRightPrintCheque;
  case Right::RecordCheque:
    return ut::kRightRecordCheque;
  case Right::PrintForm:
    return ut::kRightPrintForm;
  case Right::RecordReceived:
    return ut::kRightRecordReceived;
  case Right::ChangeStatus:
    return ut::kRightChangeStatus;
  case Right::EditCheque:
    return ut::kRightEditCheque;
  case Right::DeleteCheque:
    return ut::kRightDeleteCheque;
  case Right::ChangeTemplates:
    return ut::kRightChangeTemplates;
  case Right::InstallPackage:
    return ut::kRightInstallPackage;
  case Right::ChangeSettings:
    return ut::kRightChangeSettings;
  case Right::MasterLists:
    return ut::kRightMasterLists;
  case Right::SendMessages:
    return ut::kRightSendMessages;
  case Right::Restore:
    return ut::kRightRestore;
  case Right::SwitchDatabase:
    return ut::kRightSwitchDatabase;
  case Right::ManageUsers:
    return ut::kRightManageUsers;
  case Right::ReadAudit:
    return ut::kRightReadAudit;
  case Right::PrintReport:
    return ut::kRightPrintReport;
  }
  // A value outside the enum gets an empty name.
  return QString();
}

// The answer depends on the role only, never on who the user is. For example, a Clerk asking for
// DeleteCheque falls to the default case and is refused.
bool allows(Role role, Right right) {
  switch (role) {
  case Role::Manager:
    return true;
  case Role::Clerk:
    // The counter's daily work: cheques out and in, the forms that go with
    // them, a cheque's status; nothing that removes or rewrites what was
    // recorded, and nothing that changes how the office prints or where it
    // keeps its register.
    switch (right) {
    case Right::PrintCheque:
    case Right::RecordCheque:
    case Right::PrintForm:
    case Right::RecordReceived:
    case Right::ChangeStatus:
    case Right::MasterLists:
    case Right::SendMessages:
    case Right::PrintReport:
      return true;
    default:
      return false;
    }
  case Role::Viewer:
    return right == Right::PrintReport;
  }
  return false;
}

const Actor &currentActor() {
  return actorSlot();
}

void setCurrentActor(const Actor &actor) {
  actorSlot() = actor;
}

// Resets to Actor{}, an unnamed Manager, which callers read as no one.
void clearCurrentActor() {
  actorSlot() = Actor{};
}

void setClaim(const Claim &c) {
  claimSlot() = c;
}

const Claim &claim() {
  return claimSlot();
}

void require(const Actor &actor, Right right) {
  if (allows(actor.role, right)) return;
  // kRefused takes the actor's name, the role's name and the right's name, in that order. An
  // unnamed actor leaves the name empty in the sentence.
  throw Error(ut::kRefused.arg(actor.name, roleName(actor.role), rightName(right)));
}

QString nobodyLoggedIn() {
  // Joins the short refusal and its detail on two lines.
  return ut::kNobody + u'\n' + ut::kNobodyDetail;
}

} // namespace tarvand::rights
