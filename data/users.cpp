#include "data/users.h"

#include "core/error.h"
#include "core/password_hash.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "data/users_texts.h"

#include <QDateTime>
#include <QSqlQuery>

namespace tarvand::users {

namespace ut = users_texts;
using rights::Actor;
using rights::Role;

namespace {

constexpr qsizetype kNameWidth = 50;

QString nowUtc() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

const QString kSelect = QStringLiteral("SELECT rowid, Name, Role, Active, Created, Changed FROM Tv_Users");

User readUser(const QSqlQuery &q) {
  User u;
  u.id = q.value(0).toLongLong();
  u.name = q.value(1).toString();
  u.role = rights::roleFromKey(q.value(2).toString());
  u.active = q.value(3).toInt() != 0;
  u.created = q.value(4).toString();
  u.changed = q.value(5).toString();
  return u;
}

std::optional<User> byId(Database &db, qint64 id) {
  QSqlQuery q = db.query(kSelect + QStringLiteral(" WHERE rowid = ?"), {id});
  if (!q.next()) return std::nullopt;
  return readUser(q);
}

QString storedHash(Database &db, qint64 id) {
  QSqlQuery q = db.query(QStringLiteral("SELECT Password FROM Tv_Users WHERE rowid = ?"), {id});
  return q.next() ? q.value(0).toString() : QString();
}

QJsonObject userValues(const User &u) {
  return QJsonObject{{QStringLiteral("Name"), u.name},
                     {QStringLiteral("Role"), rights::roleKey(u.role)},
                     {QStringLiteral("Active"), u.active ? 1 : 0}};
}

audit::Entry usersEntry(const User &subject) {
  audit::Entry e;
  e.action = audit::kUsers;
  e.table = tableName();
  e.rowRef = QString::number(subject.id);
  e.subject = subject.name;
  return e;
}

QString checkedName(const QString &name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) throw Error(ut::kNameEmpty);
  if (trimmed.size() > kNameWidth) throw Error(ut::kNameTooLong);
  return trimmed;
}

void requirePassword(const QString &password) {
  if (password.isEmpty()) throw Error(ut::kPasswordEmpty);
}

// The first row of Pass, where a register without users keeps «مدير»'s
// password; its rowid with it.
std::optional<QPair<qint64, QString>> passRow(Database &db) {
  QSqlQuery q = db.query(QStringLiteral("SELECT rowid, %1 FROM Pass ORDER BY rowid LIMIT 1")
                             .arg(db.quote(QStringLiteral("User"))));
  if (!q.next()) return std::nullopt;
  return qMakePair(q.value(0).toLongLong(), q.value(1).toString());
}

// The one working, allowed to manage users, for a change made in `db`'s
// transaction.
Actor manager(Database &db) {
  const Actor actor = actFor(db, audit::probe(db).users);
  rights::require(actor, rights::Right::ManageUsers);
  return actor;
}

QString nameOf(const Actor &actor) {
  return actor.named() ? actor.name : ut::kManagerName;
}

// Whether another active manager than `id` remains.
bool otherActiveManager(Database &db, qint64 id) {
  QSqlQuery q = db.query(
      QStringLiteral("SELECT COUNT(*) FROM Tv_Users WHERE Role = 'manager' AND Active <> 0 AND rowid <> ?"),
      {id});
  return q.next() && q.value(0).toLongLong() > 0;
}

User existing(Database &db, qint64 id) {
  const std::optional<User> u = byId(db, id);
  if (!u) throw Error(ut::kNoSuchUser.arg(QString::number(id)));
  return *u;
}

void refuseTaken(Database &db, const QString &name, qint64 exceptId) {
  QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM Tv_Users WHERE Name = ? AND rowid <> ?"),
                         {name, exceptId});
  if (q.next() && q.value(0).toLongLong() > 0) throw Error(ut::kNameTaken.arg(name));
}

// A change to one user's row, with its trail row, under the write lock.
template <typename Change> void changeUser(Database &db, qint64 id, Change change) {
  const Actor actor = manager(db);
  Transaction t(db);
  const User before = existing(db, id);
  User after = before;
  QJsonObject extraAfter;
  change(before, after, extraAfter);
  audit::Entry e = usersEntry(before);
  e.before = userValues(before);
  e.after = userValues(after);
  for (auto it = extraAfter.begin(); it != extraAfter.end(); ++it)
    e.after.insert(it.key(), it.value());
  audit::append(db, e, nameOf(actor));
  t.commit();
  if (rights::currentActor().name == before.name && after.name != before.name)
    rights::setCurrentActor({after.name, after.role});
}

} // namespace

QString tableName() {
  return QStringLiteral("Tv_Users");
}

QStringList createStatements(bool server) {
  if (!server)
    return {
        QStringLiteral("CREATE TABLE Tv_Users (Name nvarchar(50) NOT NULL, Role nvarchar(10) NOT NULL, "
                       "Password nvarchar(50), Active int NOT NULL DEFAULT 1, Created nvarchar(30), Changed "
                       "nvarchar(30))"),
        QStringLiteral("CREATE UNIQUE INDEX ux_Tv_Users_Name ON Tv_Users (Name)")};
  const QString text = QStringLiteral("text COLLATE \"C\"");
  return {QStringLiteral(
              "CREATE TABLE tv_users (name %1 NOT NULL, role %1 NOT NULL, password %1, active integer NOT "
              "NULL DEFAULT 1, created %1, changed %1, rowid bigint GENERATED BY DEFAULT AS IDENTITY "
              "PRIMARY KEY)")
              .arg(text),
          QStringLiteral("CREATE UNIQUE INDEX ux_tv_users_name ON tv_users (name)")};
}

void addUserTables(Database &db) {
  const audit::RegisterKind kind = audit::probe(db);
  Transaction t(db);
  if (!kind.users)
    for (const QString &statement : createStatements(db.engine() == Database::Engine::PostgreSQL))
      db.exec(statement);
  if (!kind.trail)
    for (const QString &statement : audit::createStatements(db.engine()))
      db.exec(statement);
  t.commit();
}

void addUserTablesLike(Database &src, Database &dest) {
  const audit::RegisterKind from = audit::probe(src);
  const audit::RegisterKind to = audit::probe(dest);
  const bool server = dest.engine() == Database::Engine::PostgreSQL;
  if (from.users && !to.users)
    for (const QString &statement : createStatements(server))
      dest.exec(statement);
  if (from.trail && !to.trail)
    for (const QString &statement : audit::createStatements(dest.engine()))
      dest.exec(statement);
}

bool hasUserTable(Database &db) {
  return audit::probe(db).users;
}

QList<User> list(Database &db) {
  QList<User> users;
  if (!hasUserTable(db)) return users;
  QSqlQuery q = db.query(kSelect + QStringLiteral(" ORDER BY rowid"));
  while (q.next())
    users.append(readUser(q));
  return users;
}

QStringList loginNames(Database &db) {
  QStringList names;
  for (const User &u : list(db))
    if (u.active) names << u.name;
  if (names.isEmpty()) names << ut::kManagerName;
  return names;
}

std::optional<User> find(Database &db, const QString &name) {
  if (!hasUserTable(db)) return std::nullopt;
  QSqlQuery q = db.query(kSelect + QStringLiteral(" WHERE Name = ?"), {name});
  if (!q.next()) return std::nullopt;
  return readUser(q);
}

Actor actFor(Database &db, bool registerHasUsers) {
  const Actor &current = rights::currentActor();
  if (!registerHasUsers) return current.named() ? current : Actor{QString(), Role::Manager};
  QString name = current.name;
  if (name.isEmpty()) {
    const rights::Claim &claim = rights::claim();
    if (claim.name.isEmpty()) throw Error(rights::nobodyLoggedIn());
    if (!signIn(db, claim.name, claim.password)) throw Error(ut::kWrongCredentials);
    name = claim.name;
  }
  // Read each time: a role changed or a user deactivated by the manager
  // holds from the next write on, in every program.
  QSqlQuery q = db.query(QStringLiteral("SELECT Role, Active FROM Tv_Users WHERE Name = ?"), {name});
  if (!q.next() || q.value(1).toInt() == 0) throw Error(rights::nobodyLoggedIn());
  return Actor{name, rights::roleFromKey(q.value(0).toString())};
}

std::optional<Actor> signIn(Database &db, const QString &name, const QString &password) {
  const audit::RegisterKind kind = audit::probe(db);
  std::optional<Actor> actor;
  std::optional<QPair<qint64, QString>> pass;
  if (!kind.users) {
    if (name == ut::kManagerName && !password.isEmpty()) {
      pass = passRow(db);
      if (pass) {
        const PasswordCheck check = tarvand::checkPassword(pass->second, password);
        if (check.matches) actor = Actor{ut::kManagerName, Role::Manager};
        // A password an older register kept in clear is kept hashed from now on.
        if (check.matches && check.needsRehash)
          db.exec(
              QStringLiteral("UPDATE Pass SET %1 = ? WHERE rowid = ?").arg(db.quote(QStringLiteral("User"))),
              {hashPassword(password), pass->first});
      }
    }
  } else if (!password.isEmpty()) {
    QSqlQuery q =
        db.query(QStringLiteral("SELECT Password, Role, Active FROM Tv_Users WHERE Name = ?"), {name});
    if (q.next() && q.value(2).toInt() != 0 &&
        tarvand::checkPassword(q.value(0).toString(), password).matches)
      actor = Actor{name, rights::roleFromKey(q.value(1).toString())};
  }
  if (kind.trail) {
    Transaction t(db);
    audit::Entry e;
    e.action = actor ? audit::kLogin : audit::kLoginFailed;
    e.subject = name;
    audit::append(db, e, name);
    t.commit();
  }
  if (actor) rights::setCurrentActor(*actor);
  return actor;
}

qint64 addUser(Database &db, const QString &name, Role role, const QString &password) {
  const QString checked = checkedName(name);
  requirePassword(password);
  const Actor actor = manager(db);
  Transaction t(db);
  const QString now = nowUtc();
  if (!audit::probe(db).users) {
    // The first user: the table comes, with «مدير» in it first, who keeps
    // the password he logs in with today.
    addUserTables(db);
    const std::optional<QPair<qint64, QString>> pass = passRow(db);
    QString stored = pass ? pass->second : QString();
    if (!stored.isEmpty() && !isPasswordHash(stored)) stored = hashPassword(stored);
    db.exec(QStringLiteral("INSERT INTO Tv_Users (Name, Role, Password, Active, Created, Changed) VALUES (?, "
                           "'manager', ?, 1, ?, ?)"),
            {ut::kManagerName, stored, now, now});
    const std::optional<User> first = find(db, ut::kManagerName);
    audit::Entry e = usersEntry(*first);
    e.after = userValues(*first);
    audit::append(db, e, nameOf(actor));
  }
  refuseTaken(db, checked, -1);
  const qint64 id = db.insertRow(
      QStringLiteral("INSERT INTO Tv_Users (Name, Role, Password, Active, Created, Changed) VALUES "
                     "(?, ?, ?, 1, ?, ?)"),
      {checked, rights::roleKey(role), hashPassword(password), now, now});
  const User added = existing(db, id);
  audit::Entry e = usersEntry(added);
  e.after = userValues(added);
  e.after.insert(QStringLiteral("Password"), QStringLiteral("set"));
  audit::append(db, e, nameOf(actor));
  t.commit();
  return id;
}

void rename(Database &db, qint64 id, const QString &newName) {
  const QString checked = checkedName(newName);
  changeUser(db, id, [&](const User &, User &after, QJsonObject &) {
    refuseTaken(db, checked, id);
    db.exec(QStringLiteral("UPDATE Tv_Users SET Name = ?, Changed = ? WHERE rowid = ?"),
            {checked, nowUtc(), id});
    after.name = checked;
  });
}

void setRole(Database &db, qint64 id, Role role) {
  changeUser(db, id, [&](const User &before, User &after, QJsonObject &) {
    if (before.role == Role::Manager && role != Role::Manager && before.active && !otherActiveManager(db, id))
      throw Error(ut::kLastManager.arg(before.name));
    db.exec(QStringLiteral("UPDATE Tv_Users SET Role = ?, Changed = ? WHERE rowid = ?"),
            {rights::roleKey(role), nowUtc(), id});
    after.role = role;
  });
}

void setActive(Database &db, qint64 id, bool active) {
  changeUser(db, id, [&](const User &before, User &after, QJsonObject &) {
    if (!active && before.role == Role::Manager && before.active && !otherActiveManager(db, id))
      throw Error(ut::kLastManager.arg(before.name));
    db.exec(QStringLiteral("UPDATE Tv_Users SET Active = ?, Changed = ? WHERE rowid = ?"),
            {active ? 1 : 0, nowUtc(), id});
    after.active = active;
  });
}

void resetPassword(Database &db, qint64 id, const QString &password) {
  requirePassword(password);
  const QString hash = hashPassword(password);
  changeUser(db, id, [&](const User &, User &, QJsonObject &extra) {
    db.exec(QStringLiteral("UPDATE Tv_Users SET Password = ?, Changed = ? WHERE rowid = ?"),
            {hash, nowUtc(), id});
    extra.insert(QStringLiteral("Password"), QStringLiteral("reset"));
  });
}

bool isOwnPassword(Database &db, const QString &typed) {
  const Actor actor = actFor(db, true);
  const std::optional<User> me = find(db, actor.name);
  if (!me) throw Error(rights::nobodyLoggedIn());
  return tarvand::checkPassword(storedHash(db, me->id), typed).matches;
}

void setOwnPassword(Database &db, const QString &newPassword) {
  requirePassword(newPassword);
  const Actor actor = actFor(db, true);
  const std::optional<User> me = find(db, actor.name);
  if (!me) throw Error(rights::nobodyLoggedIn());
  const QString hash = hashPassword(newPassword);
  Transaction t(db);
  db.exec(QStringLiteral("UPDATE Tv_Users SET Password = ?, Changed = ? WHERE rowid = ?"),
          {hash, nowUtc(), me->id});
  if (audit::probe(db).trail) {
    audit::Entry e = usersEntry(*me);
    e.action = audit::kPassword;
    e.after = QJsonObject{{QStringLiteral("Password"), QStringLiteral("changed")}};
    audit::append(db, e, actor.name);
  }
  t.commit();
}

bool changeOwnPassword(Database &db, const QString &current, const QString &newPassword) {
  requirePassword(newPassword);
  if (!isOwnPassword(db, current)) return false;
  setOwnPassword(db, newPassword);
  return true;
}

} // namespace tarvand::users
