/*
 * Keeps an append-only trail of actions in the register, where each row's hash covers its content
 * and the previous row's hash, and reads and checks that trail. Writes go through GuardedWrite, or
 * through RowWrite, which derives the right from the changed columns with rightFor. The
 * GuardedWrite constructor probes the catalog, finds the actor and checks the right, and opens a
 * transaction only when the trail table exists. record() then calls append, which takes the last
 * Seq and Hash from the head table (or from the trail's last row), builds and hashes the next Row,
 * and writes both the row and the head. forEach, list and verify first require ReadAudit; verify
 * recomputes every hash in Seq order and compares the head with the last row.
 */
#include "data/audit_trail.h"

#include "core/error.h"
#include "data/users.h"
#include "data/users_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSysInfo>
#include <sodium.h>

namespace tarvand::audit {

namespace ut = users_texts;

namespace {

// 32 bytes is the BLAKE2b-256 size asked of crypto_generichash; its hex form is 64 characters, the
// width of Prev and Hash on SQLite.
constexpr int kHashBytes = 32;
// Any fixed number: the key of the server's lock that orders the appenders.
constexpr qint64 kAppendLockKey = 0x74765f6175646974LL;

// Read once and kept in a function-local static, so every row this process appends names the same
// computer.
QString computerName() {
  static const QString name = QSysInfo::machineHostName();
  return name;
}

// Compact JSON is the exact text stored in ValuesBefore and ValuesAfter and then hashed by
// rowHash, so the stored string must stay byte for byte as produced here.
QString jsonText(const QJsonObject &object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString hexHash(const QByteArray &content) {
  // sodium_init returns 0 on the first call and 1 on later ones, so only a negative result is a
  // failure, and calling it before every hash costs little.
  if (sodium_init() < 0) throw Error(QStringLiteral("libsodium could not be initialised"));
  unsigned char out[kHashBytes];
  // No key is passed, so the hash depends on the content alone and verify can recompute it from
  // the stored columns.
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(content.constData()),
                     static_cast<unsigned long long>(content.size()), nullptr, 0);
  // 32 bytes give 64 hex characters; hex is ASCII, so Latin-1 decoding is enough.
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), kHashBytes).toHex());
}

// The trail's columns in the order every statement here names them.
const QString kColumns = QStringLiteral("Seq, AtUtc, UserName, Computer, ActionKey, TableName, RowRef, "
                                        "Subject, ValuesBefore, ValuesAfter, Prev, Hash");

// Reads by position, so the query must select kColumns in that order: index 0 is Seq and index 11
// is Hash.
Row readTrailRow(const QSqlQuery &q) {
  Row r;
  r.seq = q.value(0).toLongLong();
  r.at = q.value(1).toString();
  r.user = q.value(2).toString();
  r.computer = q.value(3).toString();
  r.action = q.value(4).toString();
  r.table = q.value(5).toString();
  r.rowRef = q.value(6).toString();
  r.subject = q.value(7).toString();
  r.before = q.value(8).toString();
  r.after = q.value(9).toString();
  r.prev = q.value(10).toString();
  r.hash = q.value(11).toString();
  return r;
}

// The column that names a row of each table in the trail.
QString subjectColumn(const QString &table) {
  // Matched without letter case, in list order. A table not listed gets an empty name, so rowEntry
  // finds no subject column and leaves the subject empty.
  static const QList<QPair<QString, QString>> subjects = {
      {QStringLiteral("D_Pardakht"), QStringLiteral("Sh_Cheek")},
      {QStringLiteral("CheekIn"), QStringLiteral("Sh_Ch")},
      {QStringLiteral("XY"), QStringLiteral("Name_Bank")},
      {QStringLiteral("Skin"), QStringLiteral("skin")},
      {QStringLiteral("OldBank"), QStringLiteral("Name_bank")},
      {QStringLiteral("babat"), QStringLiteral("Sharh")},
      {QStringLiteral("Logo"), QStringLiteral("ComanyN")},
      {QStringLiteral("SMS_Send"), QStringLiteral("Darvajh")},
  };
  for (const auto &s : subjects)
    if (s.first.compare(table, Qt::CaseInsensitive) == 0) return s.second;
  return QString();
}

// A case-insensitive table test, so "d_pardakht" and "D_PARDAKHT" select the same rules in
// rightFor and rowEntry.
bool is(const QString &table, const char *name) {
  return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// SQLite creates the tables in this mixed case and the server in lower case; unquoted names fold
// to lower case on PostgreSQL, so the same statements reach both.
QString tableName() {
  return QStringLiteral("Tv_Audit");
}

QString headTableName() {
  return QStringLiteral("Tv_AuditHead");
}

bool isTrailTable(const QString &table) {
  return table.compare(tableName(), Qt::CaseInsensitive) == 0 ||
         table.compare(headTableName(), Qt::CaseInsensitive) == 0;
}

// The keys in the order they are offered; actionName turns each into its screen name.
QStringList actionKeys() {
  return {kLogin,   kLoginFailed, kPrintCheque,    kPrintForm, kRecord,   kEdit,
          kStatus,  kDelete,      kTemplate,       kPackage,   kSettings, kMasterList,
          kMessage, kRestore,     kSwitchDatabase, kUsers,     kPassword};
}

QString actionName(const QString &key) {
  static const QHash<QString, QString> names = {
      {kLogin, QStringLiteral("ورود")},
      {kLoginFailed, QStringLiteral("ورود ناموفق")},
      {kPrintCheque, QStringLiteral("چاپ چک")},
      {kPrintForm, QStringLiteral("چاپ فرم")},
      {kRecord, QStringLiteral("ثبت")},
      {kEdit, QStringLiteral("ويرايش")},
      {kStatus, QStringLiteral("تغيير وضعيت")},
      {kDelete, QStringLiteral("حذف")},
      {kTemplate, QStringLiteral("تغيير قالب")},
      {kPackage, QStringLiteral("نصب قالب")},
      {kSettings, QStringLiteral("تغيير تنظيمات")},
      {kMasterList, QStringLiteral("تغيير فهرست ها")},
      {kMessage, QStringLiteral("پيامک")},
      {kRestore, QStringLiteral("بازيابي")},
      {kSwitchDatabase, QStringLiteral("تغيير بانک اطلاعاتي")},
      {kUsers, QStringLiteral("کاربران")},
      {kPassword, QStringLiteral("تغيير رمز عبور")},
  };
  // An unknown key is shown as the key itself rather than as empty text.
  return names.value(key, key);
}

RegisterKind probe(Database &db) {
  RegisterKind kind;
  // to_regclass gives NULL for a missing relation, so each flag is true only when its table
  // exists; with no result row, both stay false.
  if (db.engine() == Database::Engine::PostgreSQL) {
    QSqlQuery q = db.query(QStringLiteral("SELECT to_regclass('tv_users') IS NOT NULL, "
                                          "to_regclass('tv_audit') IS NOT NULL"));
    if (q.next()) {
      kind.users = q.value(0).toBool();
      kind.trail = q.value(1).toBool();
    }
    return kind;
  }
  // Names are lowered on both sides, so a table created in any letter case is found.
  QSqlQuery q = db.query(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND "
                                        "lower(name) IN ('tv_users', 'tv_audit')"));
  while (q.next()) {
    const QString name = q.value(0).toString();
    if (name == QLatin1String("tv_users")) kind.users = true;
    if (name == QLatin1String("tv_audit")) kind.trail = true;
  }
  return kind;
}

QStringList createStatements(Database::Engine engine) {
  // The SQLite trail has no trigger or privileges; only the unique index on Seq stops two rows
  // from sharing a number.
  if (engine == Database::Engine::SQLite)
    return {QStringLiteral(
                "CREATE TABLE Tv_Audit (Seq integer NOT NULL, AtUtc nvarchar(30), UserName nvarchar(50), "
                "Computer nvarchar(255), ActionKey nvarchar(30), TableName nvarchar(50), RowRef "
                "nvarchar(30), Subject nvarchar(255), ValuesBefore text, ValuesAfter text, Prev "
                "nvarchar(64), Hash nvarchar(64))"),
            QStringLiteral("CREATE UNIQUE INDEX ux_Tv_Audit_Seq ON Tv_Audit (Seq)"),
            QStringLiteral("CREATE TABLE Tv_AuditHead (Seq integer NOT NULL, Hash nvarchar(64) NOT NULL)")};
  // COLLATE "C" compares bytes, so equality filters and ordering on these texts do not depend on
  // the server's locale.
  const QString text = QStringLiteral("text COLLATE \"C\"");
  // Each server table gets an identity rowid as its primary key; that column is not in kColumns
  // and is never hashed.
  const QString rowid = QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
  return {
      QStringLiteral(
          "CREATE TABLE tv_audit (seq bigint NOT NULL, atutc %1, username %1, computer %1, actionkey %1, "
          "tablename %1, rowref %1, subject %1, valuesbefore %1, valuesafter %1, prev %1, hash %1, %2)")
          .arg(text, rowid),
      QStringLiteral("CREATE UNIQUE INDEX ux_tv_audit_seq ON tv_audit (seq)"),
      QStringLiteral("CREATE TABLE tv_audithead (seq bigint NOT NULL, hash %1 NOT NULL, %2)")
          .arg(text, rowid),
      // Whoever connects, the owner included, only appends: a row changed
      // or taken away on the server is refused, not only found out later.
      QStringLiteral("CREATE OR REPLACE FUNCTION tv_audit_append_only() RETURNS trigger LANGUAGE plpgsql AS "
                     "$$BEGIN RAISE EXCEPTION 'the trail (tv_audit) only takes new rows'; END$$"),
      QStringLiteral("CREATE TRIGGER tv_audit_no_change BEFORE UPDATE OR DELETE ON tv_audit FOR EACH ROW "
                     "EXECUTE FUNCTION tv_audit_append_only()"),
      QStringLiteral("CREATE TRIGGER tv_audit_no_truncate BEFORE TRUNCATE ON tv_audit FOR EACH STATEMENT "
                     "EXECUTE FUNCTION tv_audit_append_only()"),
      QStringLiteral("REVOKE ALL ON tv_audit FROM PUBLIC"),
      QStringLiteral("REVOKE UPDATE, DELETE, TRUNCATE ON tv_audit FROM CURRENT_USER"),
      QStringLiteral("GRANT SELECT, INSERT ON tv_audit TO PUBLIC"),
      QStringLiteral("GRANT SELECT, INSERT, UPDATE ON tv_audithead TO PUBLIC"),
  };
}

// Only the trail table is probed, so the head table is made here only together with it.
void ensureTrail(Database &db) {
  if (probe(db).trail) return;
  db.execAll(createStatements(db.engine()));
}

// Hashes every column except Hash itself, in a fixed order, so Prev ties this row to the one
// before. Changing a field, the order or the JSON form changes every hash, and verify then rejects
// the rows already stored.
QString rowHash(const Row &r) {
  const QJsonArray content{QJsonValue(r.seq), r.at,      r.user,   r.computer, r.action, r.table,
                           r.rowRef,          r.subject, r.before, r.after,    r.prev};
  return hexHash(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

void append(Database &db, const Entry &entry, const QString &user) {
  // Refusing to append outside a transaction makes the trail row commit or roll back together with
  // the change it records.
  if (!db.inTransaction()) throw Error(QStringLiteral("رويداد بيرون از تراکنش ثبت نمي شود؛ چيزي ثبت نشد."));
  const bool server = db.engine() == Database::Engine::PostgreSQL;
  // The head is read under the write lock: SQLite's (BEGIN IMMEDIATE) on a
  // file, a lock of the transaction's own on the server. So two programs
  // appending at once come one after the other and never both follow the
  // same row.
  if (server) db.query(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kAppendLockKey));
  // r starts with seq 0 and an empty prev, so the very first row gets Seq 1 and an empty Prev,
  // which is what verify expects.
  Row r;
  bool haveHead = false;
  {
    // Only the first head row returned is used; the head is kept to a single row.
    QSqlQuery head = db.query(QStringLiteral("SELECT Seq, Hash FROM Tv_AuditHead"));
    if (head.next()) {
      haveHead = true;
      r.seq = head.value(0).toLongLong();
      r.prev = head.value(1).toString();
    }
  }
  // Without a head row, the trail's last row is continued instead; on an empty trail r keeps Seq 0
  // and an empty Prev.
  if (!haveHead) {
    QSqlQuery last = db.query(QStringLiteral("SELECT Seq, Hash FROM Tv_Audit ORDER BY Seq DESC LIMIT 1"));
    if (last.next()) {
      r.seq = last.value(0).toLongLong();
      r.prev = last.value(1).toString();
    }
  }
  // Example: a head with Seq 41 makes this row Seq 42, with Prev set to the head's Hash.
  r.seq += 1;
  // UTC with milliseconds in ISO form sorts in time order as text, which filterSql's string
  // comparisons on AtUtc rely on.
  r.at = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  r.user = user;
  r.computer = computerName();
  r.action = entry.action;
  r.table = entry.table;
  r.rowRef = entry.rowRef;
  r.subject = entry.subject;
  // An empty object is stored as empty text rather than "{}", and is hashed that way, so an insert
  // has no before and a delete no after.
  r.before = entry.before.isEmpty() ? QString() : jsonText(entry.before);
  r.after = entry.after.isEmpty() ? QString() : jsonText(entry.after);
  // Computed before r.hash is set; rowHash never reads r.hash.
  r.hash = rowHash(r);
  // Texts go in as texts, never NULL: the filters compare them, and they
  // read back as the hash read them.
  const auto text = [](const QString &s) { return s.isNull() ? QStringLiteral("") : s; };
  db.exec(
      QStringLiteral("INSERT INTO Tv_Audit (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(kColumns),
      {r.seq, text(r.at), text(r.user), text(r.computer), text(r.action), text(r.table), text(r.rowRef),
       text(r.subject), text(r.before), text(r.after), text(r.prev), text(r.hash)});
  // The head is updated in place when it existed and inserted otherwise, so it stays one row, as
  // verify requires.
  if (haveHead)
    db.exec(QStringLiteral("UPDATE Tv_AuditHead SET Seq = ?, Hash = ?"), {r.seq, r.hash});
  else
    db.exec(QStringLiteral("INSERT INTO Tv_AuditHead (Seq, Hash) VALUES (?, ?)"), {r.seq, r.hash});
}

// The right is checked before any transaction is opened, so a refused write throws with nothing
// written. On a register without a trail no transaction is opened, and record() and commit() then
// do nothing.
GuardedWrite::GuardedWrite(Database &db, rights::Right right) : mDb(db) {
  const RegisterKind kind = probe(db);
  mActor = users::actFor(db, kind.users);
  rights::require(mActor, right);
  // Whether mTransaction holds a value is exactly what recording() reports.
  if (kind.trail) mTransaction.emplace(db);
}

GuardedWrite::~GuardedWrite() = default;

void GuardedWrite::record(const Entry &entry) {
  if (!mTransaction) return;
  // An actor without a name is recorded under ut::kManagerName.
  append(mDb, entry, mActor.named() ? mActor.name : ut::kManagerName);
}

void GuardedWrite::commit() {
  // Resetting after the commit makes a second commit(), or a record() after commit(), do nothing.
  if (mTransaction) mTransaction->commit();
  mTransaction.reset();
}

// On a register without a trail, this only checks the right.
void recordAction(Database &db, rights::Right right, const Entry &entry) {
  GuardedWrite write(db, right);
  write.record(entry);
  write.commit();
}

void recordActionOn(const QString &location, rights::Right right, const Entry &entry) {
  Database db;
  try {
    db.open(location);
  } catch (const Error &) {
    // A register that cannot be opened is skipped silently: the right is not checked and nothing
    // is recorded.
    return;
  }
  recordAction(db, right, entry);
}

void requireOn(const QString &location, rights::Right right) {
  Database db;
  try {
    // Opened read-only, since this only asks who the actor is and checks the right.
    db.open(location, Database::Mode::ReadOnly);
  } catch (const Error &) {
    // A register that cannot be opened has no users to ask: the one who
    // works decides alone.
    rights::require(rights::currentActor(), right);
    return;
  }
  rights::require(users::actFor(db, probe(db).users), right);
}

rights::Right rightFor(const QString &table, RowChange change, const QStringList &changedColumns) {
  using rights::Right;
  if (is(table, "D_Pardakht")) {
    if (change == RowChange::Insert) return Right::RecordCheque;
    if (change == RowChange::Delete) return Right::DeleteCheque;
    // A D_Pardakht update needs only ChangeStatus when every changed column is in this list
    // (compared without case). Example: changing Taeed alone gives ChangeStatus, while Taeed
    // together with any unlisted column gives EditCheque; an empty change list also gives
    // ChangeStatus.
    static const QStringList status = {QStringLiteral("Condition"),  QStringLiteral("Taeed"),
                                       QStringLiteral("Chapshod"),   QStringLiteral("Sayad_ID"),
                                       QStringLiteral("Sayad_Sabt"), QStringLiteral("Sayad_Date"),
                                       QStringLiteral("CodeMelli")};
    for (const QString &c : changedColumns)
      if (!status.contains(c, Qt::CaseInsensitive)) return Right::EditCheque;
    return Right::ChangeStatus;
  }
  if (is(table, "CheekIn")) {
    if (change == RowChange::Insert) return Right::RecordReceived;
    // Deleting or editing a CheekIn row needs the same rights as a D_Pardakht row.
    return change == RowChange::Delete ? Right::DeleteCheque : Right::EditCheque;
  }
  if (is(table, "XY")) return Right::ChangeTemplates;
  if (is(table, "OldBank") || is(table, "babat") || is(table, "Skin")) return Right::MasterLists;
  if (is(table, "SMS_Send")) return Right::SendMessages;
  // Any table not named above, Logo and Pass among them, needs ChangeSettings.
  return Right::ChangeSettings;
}

namespace {

QStringList changedColumns(const QStringList &columns, const QVariantList &before,
                           const QVariantList &after) {
  QStringList changed;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const QVariant was = i < before.size() ? before.at(i) : QVariant();
    const QVariant now = i < after.size() ? after.at(i) : QVariant();
    // A column counts as changed when exactly one side is null or their texts differ, so 5 and "5"
    // are equal. A missing position reads as null, so on an insert every non-null value counts as
    // changed.
    if (was.isNull() != now.isNull() || was.toString() != now.toString()) changed << columns.at(i);
  }
  return changed;
}

} // namespace

// mWrite is declared last and so initialised last; the right is derived and checked there, after
// the values have been copied for done().
RowWrite::RowWrite(Database &db, const QString &table, RowChange change, const QStringList &columns,
                   const QVariantList &before, const QVariantList &after)
    : mTable(table), mChange(change), mColumns(columns), mBefore(before), mAfter(after),
      mWrite(db, rightFor(table, change, changedColumns(columns, before, after))) {}

void RowWrite::done(qint64 rowId) {
  // The row id is known only after the dataset's write, so the entry is built here, and only while
  // the write is recording.
  if (mWrite.recording()) mWrite.record(rowEntry(mTable, mChange, rowId, mColumns, mBefore, mAfter));
  mWrite.commit();
}

QJsonValue jsonValue(const QVariant &value) {
  // An invalid value and a null value both become JSON null.
  if (!value.isValid() || value.isNull()) return QJsonValue(QJsonValue::Null);
  switch (value.typeId()) {
  case QMetaType::QByteArray: {
    const QByteArray bytes = value.toByteArray();
    // Binary values are not stored: only their size and the first 16 hex digits of their hash,
    // e.g. 2048 bytes give "bytes:2048:" followed by 16 hex digits.
    return QStringLiteral("bytes:%1:%2").arg(bytes.size()).arg(hexHash(bytes).left(16));
  }
  // Every integer type is stored as a JSON number through qint64.
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::UInt:
  case QMetaType::ULongLong:
    return QJsonValue(value.toLongLong());
  case QMetaType::Double:
    return QJsonValue(value.toDouble());
  case QMetaType::Bool:
    return QJsonValue(value.toBool());
  default:
    // Any type not listed above, dates included, is kept as its text form.
    return QJsonValue(value.toString());
  }
}

Entry rowEntry(const QString &table, RowChange change, qint64 rowId, const QStringList &columns,
               const QVariantList &before, const QVariantList &after) {
  Entry e;
  e.table = table;
  e.rowRef = QString::number(rowId);
  const bool cheques = is(table, "D_Pardakht") || is(table, "CheekIn");
  QStringList changed;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const QVariant was = i < before.size() ? before.at(i) : QVariant();
    const QVariant now = i < after.size() ? after.at(i) : QVariant();
    if (change == RowChange::Update) {
      // Only what changed; values read and typed may differ in kind alone.
      if (was.isNull() == now.isNull() && was.toString() == now.toString()) continue;
      changed << columns.at(i);
    }
    // An insert keeps only after values and a delete only before values; an update keeps both, for
    // the changed columns only.
    if (change != RowChange::Insert) e.before.insert(columns.at(i), jsonValue(was));
    if (change != RowChange::Delete) e.after.insert(columns.at(i), jsonValue(now));
  }
  const QString subject = subjectColumn(table);
  const qsizetype at = columns.indexOf(subject);
  if (at >= 0) {
    // The subject comes from the new values on an insert and from the old ones otherwise, so an
    // edit that changes the cheque number is recorded under the old number.
    const QVariantList &named = change == RowChange::Insert ? after : before;
    if (at < named.size()) e.subject = named.at(at).toString();
  }
  switch (change) {
  case RowChange::Insert:
    e.action = cheques ? kRecord : QString();
    break;
  case RowChange::Delete:
    e.action = cheques ? kDelete : QString();
    break;
  case RowChange::Update:
    // rightFor is reused on the changed columns: a D_Pardakht update touching only status columns
    // is kStatus. rightFor never gives ChangeStatus for CheekIn, so its updates are always kEdit.
    e.action = cheques ? (rightFor(table, change, changed) == rights::Right::ChangeStatus ? kStatus : kEdit)
                       : QString();
    break;
  }
  // Non-cheque tables take their action from the table; an unlisted table falls back to kDelete on
  // a delete and kEdit otherwise, including on an insert.
  if (e.action.isEmpty()) {
    if (is(table, "XY"))
      e.action = kTemplate;
    else if (is(table, "Logo"))
      e.action = kSettings;
    else if (is(table, "Pass"))
      e.action = kPassword;
    else if (is(table, "OldBank") || is(table, "babat") || is(table, "Skin"))
      e.action = kMasterList;
    else if (is(table, "SMS_Send"))
      e.action = kMessage;
    else
      e.action = change == RowChange::Delete ? kDelete : kEdit;
  }
  // The login password is never written into the trail, not even hashed.
  if (is(table, "Pass")) {
    e.before = {};
    e.after = {};
  }
  return e;
}

namespace {

// Each placeholder is added together with its bind, in the same order. from is inclusive and to
// exclusive, both in UTC ISO text of the form append writes, so string comparison follows time.
QString filterSql(const Filter &f, QVariantList &binds) {
  QStringList where;
  if (f.from.isValid()) {
    where << QStringLiteral("AtUtc >= ?");
    binds << f.from.toUTC().toString(Qt::ISODateWithMs);
  }
  if (f.to.isValid()) {
    where << QStringLiteral("AtUtc < ?");
    binds << f.to.toUTC().toString(Qt::ISODateWithMs);
  }
  if (!f.user.isEmpty()) {
    where << QStringLiteral("UserName = ?");
    binds << f.user;
  }
  if (!f.action.isEmpty()) {
    where << QStringLiteral("ActionKey = ?");
    binds << f.action;
  }
  if (!f.chequeNumber.isEmpty()) {
    where << QStringLiteral("Subject = ? AND TableName IN ('D_Pardakht', 'CheekIn', '')");
    binds << f.chequeNumber;
  }
  // With no conditions the result is empty, and the query then reads the whole trail.
  return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

void requireReader(Database &db) {
  rights::require(users::actFor(db, probe(db).users), rights::Right::ReadAudit);
}

} // namespace

void forEach(Database &db, const Filter &filter, const std::function<void(const Row &)> &each) {
  // The right is checked before the trail's presence, so a reader without ReadAudit is refused
  // even on a register without a trail.
  requireReader(db);
  if (!probe(db).trail) return;
  QVariantList binds;
  const QString where = filterSql(filter, binds);
  QSqlQuery q =
      db.query(QStringLiteral("SELECT %1 FROM Tv_Audit%2 ORDER BY Seq").arg(kColumns, where), binds);
  while (q.next())
    each(readTrailRow(q));
}

QList<Row> list(Database &db, const Filter &filter) {
  QList<Row> rows;
  forEach(db, filter, [&](const Row &r) { rows.append(r); });
  return rows;
}

QString Verdict::text() const {
  if (whole) return ut::kChainWhole;
  return ut::kChainBroken.arg(firstBroken).arg(reason);
}

Verdict verify(Database &db) {
  requireReader(db);
  Verdict v;
  if (!probe(db).trail) return v;
  // Seq must run 1, 2, 3 ... without gaps, and the first row's Prev must be empty.
  qint64 expected = 1;
  QString prev;
  // Records only the first fault, then returns a copy of v; v.rows counts just the rows that held
  // before it.
  auto broken = [&v](qint64 seq, const QString &reason) {
    v.whole = false;
    v.firstBroken = seq;
    v.reason = reason;
    return v;
  };
  {
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM Tv_Audit ORDER BY Seq").arg(kColumns));
    while (q.next()) {
      const Row r = readTrailRow(q);
      // Example: Seq values 1, 2, 4 stop at expected 3, which is reported missing.
      if (r.seq != expected) return broken(expected, ut::kRowMissing.arg(expected));
      if (rowHash(r) != r.hash) return broken(r.seq, ut::kRowAltered);
      if (r.prev != prev) return broken(r.seq, ut::kRowUnlinked);
      prev = r.hash;
      ++expected;
      ++v.rows;
    }
  }
  QSqlQuery head = db.query(QStringLiteral("SELECT Seq, Hash FROM Tv_AuditHead"));
  qint64 headSeq = 0;
  QString headHash;
  int heads = 0;
  while (head.next()) {
    ++heads;
    headSeq = head.value(0).toLongLong();
    headHash = head.value(1).toString();
  }
  // An empty trail with no head row is whole.
  if (heads == 0 && v.rows == 0) return v;
  // Once rows exist, having no head row or more than one is a head mismatch, reported at the last
  // good row.
  if (heads != 1) return broken(v.rows, ut::kHeadMismatch);
  // Rows taken off the end leave the head pointing past the last one.
  if (headSeq > v.rows) return broken(v.rows + 1, ut::kRowMissing.arg(v.rows + 1));
  // Example: with 10 rows, the head must have Seq 10 and the 10th row's hash; a head of Seq 9, or
  // another hash, is a mismatch at row 10, or at row 1 when the trail is empty.
  if (headSeq != v.rows || headHash != prev) return broken(std::max<qint64>(v.rows, 1), ut::kHeadMismatch);
  return v;
}

} // namespace tarvand::audit
