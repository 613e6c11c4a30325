#include "data/document_counter.h"

#include "core/error.h"
#include "data/database.h"

#include <QSqlQuery>

namespace tarvand {

namespace {

const QString kName = QStringLiteral("shsanad");

// A file's table: SQLite has no collation named "C"; its own compares by
// code point already.
const QString kCreateInFile =
    QStringLiteral("CREATE TABLE IF NOT EXISTS Tv_Setting (Name text PRIMARY KEY, Value bigint NOT NULL)");

} // namespace

DocumentCounter::DocumentCounter(Database &db, qint64 *local) : mDb(db), mLocal(local) {}

QString DocumentCounter::tableName() {
  return QStringLiteral("Tv_Setting");
}

QString DocumentCounter::createTable() {
  return QStringLiteral("CREATE TABLE IF NOT EXISTS Tv_Setting (Name text COLLATE \"C\" PRIMARY KEY, "
                        "Value bigint NOT NULL)");
}

bool DocumentCounter::onFile() const {
  return mDb.engine() == Database::Engine::SQLite;
}

bool DocumentCounter::shared() const {
  return !onFile() || mDb.mode() == Database::Mode::ReadWrite;
}

qint64 DocumentCounter::stored() const {
  // A database made before the counter moved there, not yet upgraded.
  if (!mDb.hasTable(tableName())) return 0;
  QSqlQuery q = mDb.query(QStringLiteral("SELECT Value FROM Tv_Setting WHERE Name = ?"), {kName});
  return q.next() ? q.value(0).toLongLong() : 0;
}

void DocumentCounter::raiseLocal(qint64 next) {
  if (mLocal && *mLocal < next) *mLocal = next;
}

qint64 DocumentCounter::next() const {
  const qint64 local = mLocal ? *mLocal : 0;
  if (!onFile()) return stored();
  return std::max(local, stored());
}

qint64 DocumentCounter::claim(qint64 shown) {
  if (!shared()) return shown;
  if (onFile()) {
    // The transaction holds the file's write lock from its start: the other
    // program's claim waits for this one and then sees the counter it left.
    Transaction t(mDb);
    mDb.exec(kCreateInFile);
    const qint64 claimed = std::max({stored(), shown, mLocal ? *mLocal : 0});
    mDb.exec(QStringLiteral("INSERT OR REPLACE INTO Tv_Setting (Name, Value) VALUES (?, ?)"),
             {kName, claimed + 1});
    t.commit();
    raiseLocal(claimed + 1);
    return claimed;
  }
  // One statement: the row lock it takes makes a second clerk's claim wait
  // for this one and then see the counter it left. A missing row is made.
  emit mDb.aboutToModify();
  QSqlQuery q = mDb.query(
      QStringLiteral(
          "INSERT INTO Tv_Setting AS s (Name, Value) VALUES (?, CAST(? AS bigint) + 1) ON CONFLICT (Name) DO "
          "UPDATE SET Value = GREATEST(s.Value, EXCLUDED.Value - 1) + 1 RETURNING s.Value - 1"),
      {kName, shown});
  if (!q.next()) throw Error(QStringLiteral("شماره سند گرفته نشد؛ چيزي ثبت نشد."));
  return q.value(0).toLongLong();
}

void DocumentCounter::giveBack(qint64 claimed) {
  if (!shared()) return;
  mDb.exec(QStringLiteral("UPDATE Tv_Setting SET Value = ? WHERE Name = ? AND Value = ?"),
           {claimed, kName, claimed + 1});
  if (onFile() && mLocal && *mLocal == claimed + 1) *mLocal = claimed;
}

void DocumentCounter::raiseTo(qint64 next) {
  if (!shared()) return;
  if (onFile()) {
    Transaction t(mDb);
    mDb.exec(kCreateInFile);
    if (stored() < next)
      mDb.exec(QStringLiteral("INSERT OR REPLACE INTO Tv_Setting (Name, Value) VALUES (?, ?)"),
               {kName, next});
    t.commit();
    raiseLocal(next);
    return;
  }
  mDb.exec(QStringLiteral("INSERT INTO Tv_Setting AS s (Name, Value) VALUES (?, ?) ON CONFLICT (Name) DO "
                          "UPDATE SET Value = GREATEST(s.Value, EXCLUDED.Value)"),
           {kName, next});
}

} // namespace tarvand
