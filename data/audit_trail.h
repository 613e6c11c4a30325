#pragma once

#include "data/database.h"
#include "data/rights.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace tarvand::audit {

// The trail: one row for every print, record, edit, status change, deletion,
// template change, package install, settings change, restore, database switch,
// login and failed login, appended in the same transaction as the change it
// tells of. Rows are only ever added. Each row carries a BLAKE2b hash over its
// content and the hash of the row before it, and a one-row head table holds
// the last number and hash, so that a row edited, deleted or taken off the
// end breaks the chain where it was.
//
// Tv_Audit: Seq (1, 2, 3 ... without gaps), AtUtc (ISO 8601, UTC, with
// milliseconds), UserName, Computer, ActionKey (see the k* keys), TableName,
// RowRef (the row's id in its table), Subject (the cheque number, the
// template's or the user's name), ValuesBefore and ValuesAfter (JSON objects
// of column to value), Prev and Hash (hex).
// Tv_AuditHead: Seq, Hash of the last row.
QString tableName();
QString headTableName();
// True for the trail's two tables (without case): a restore leaves them as
// they are, since the trail goes on across it.
bool isTrailTable(const QString &table);

// The action keys.
inline const QString kLogin = QStringLiteral("login");
inline const QString kLoginFailed = QStringLiteral("login-failed");
inline const QString kPrintCheque = QStringLiteral("print-cheque");
inline const QString kPrintForm = QStringLiteral("print-form");
inline const QString kRecord = QStringLiteral("record");
inline const QString kEdit = QStringLiteral("edit");
inline const QString kStatus = QStringLiteral("status");
inline const QString kDelete = QStringLiteral("delete");
inline const QString kTemplate = QStringLiteral("template");
inline const QString kPackage = QStringLiteral("package");
inline const QString kSettings = QStringLiteral("settings");
inline const QString kMasterList = QStringLiteral("master-list");
inline const QString kMessage = QStringLiteral("message");
inline const QString kRestore = QStringLiteral("restore");
inline const QString kSwitchDatabase = QStringLiteral("switch-db");
inline const QString kUsers = QStringLiteral("users");
inline const QString kPassword = QStringLiteral("password");
QStringList actionKeys();
// The action as the trail screen names it.
QString actionName(const QString &key);

// What the register keeps: users (Tv_Users) and a trail (Tv_Audit). Read in
// one look at the catalog.
struct RegisterKind {
  bool users = false;
  bool trail = false;
};
RegisterKind probe(Database &db);

// The statements that make the trail's tables on `engine`. On a server the
// trail refuses UPDATE, DELETE and TRUNCATE by a trigger, whoever asks, and
// its privileges let roles SELECT and INSERT only.
QStringList createStatements(Database::Engine engine);
// Makes the trail's tables when missing, in one transaction.
void ensureTrail(Database &db);

struct Entry {
  QString action;
  QString table;
  QString rowRef;
  QString subject;
  QJsonObject before;
  QJsonObject after;
};

// Appends `entry` for `user` inside the transaction `db` has open (its write
// lock held, so no other program appends between the head read and the row
// written). Throws Error when no transaction is open.
void append(Database &db, const Entry &entry, const QString &user);

// The write of a change: who works (rights::currentActor(), or on a register
// with users tarvandctl's claim, signed in on first use) must hold `right`,
// else Error names the right missing before anything is written. On a
// register with a trail the write and its trail row go in one transaction,
// opened here: the change is made, record() appends its row, commit() ends
// it; leaving without commit() rolls both back.
class GuardedWrite final {
public:
  GuardedWrite(Database &db, rights::Right right);
  ~GuardedWrite();
  GuardedWrite(const GuardedWrite &) = delete;
  GuardedWrite &operator=(const GuardedWrite &) = delete;

  bool recording() const { return mTransaction.has_value(); }
  const rights::Actor &actor() const { return mActor; }
  void record(const Entry &entry);
  void commit();

private:
  Database &mDb;
  rights::Actor mActor;
  std::optional<Transaction> mTransaction;
};

// Checks `right` and appends one row for an action that writes nothing else
// (a print, a login, a database switch), in a transaction of its own.
void recordAction(Database &db, rights::Right right, const Entry &entry);
// The same on the register at `location` (a file's path or a server's
// address), through a connection of its own; nothing when it cannot be
// opened.
void recordActionOn(const QString &location, rights::Right right, const Entry &entry);
// Checks `right` on the register at `location` before it is replaced or left.
void requireOn(const QString &location, rights::Right right);

// A row of a dataset written: the right it needs, and its trail entry with
// the columns that changed (before and after) and its subject.
enum class RowChange { Insert, Update, Delete };
rights::Right rightFor(const QString &table, RowChange change, const QStringList &changedColumns);
Entry rowEntry(const QString &table, RowChange change, qint64 rowId, const QStringList &columns,
               const QVariantList &before, const QVariantList &after);
// A dataset's write of one row: checks the right the change needs (from the
// columns whose values differ) before anything is written, then done()
// appends the row's trail entry in the write's transaction and commits.
// Leaving without done() rolls back.
class RowWrite final {
public:
  RowWrite(Database &db, const QString &table, RowChange change, const QStringList &columns,
           const QVariantList &before, const QVariantList &after);
  void done(qint64 rowId);

private:
  QString mTable;
  RowChange mChange;
  QStringList mColumns;
  QVariantList mBefore, mAfter;
  GuardedWrite mWrite;
};

// A value as the trail keeps it: texts and numbers as they are, a picture as
// its size and a short hash.
QJsonValue jsonValue(const QVariant &value);

// One row as read back.
struct Row {
  qint64 seq = 0;
  QString at; // ISO 8601 UTC
  QString user;
  QString computer;
  QString action;
  QString table;
  QString rowRef;
  QString subject;
  QString before; // JSON text
  QString after;
  QString prev;
  QString hash;
};

struct Filter {
  QDateTime from; // invalid: no limit; compared in UTC
  QDateTime to;   // exclusive
  QString user;
  QString action;
  QString chequeNumber; // the subject, exactly
};

// The rows that match, in the trail's order. Needs rights::Right::ReadAudit.
QList<Row> list(Database &db, const Filter &filter);
void forEach(Database &db, const Filter &filter, const std::function<void(const Row &)> &each);

struct Verdict {
  bool whole = true;
  qint64 rows = 0;
  qint64 firstBroken = 0; // the first row that does not hold (or is missing)
  QString reason;
  // «زنجيره سالم است» or the first broken row and why.
  QString text() const;
};
// Walks the whole chain. Needs rights::Right::ReadAudit.
Verdict verify(Database &db);

// The hash of a row's content with the hash before it (hex of BLAKE2b-256).
QString rowHash(const Row &row);

} // namespace tarvand::audit
