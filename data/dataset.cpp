#include "data/dataset.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "data/dataset_model.h"
#include "data/table_catalog.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvand {

namespace {

QString asText(const QVariant &v) {
  return v.isNull() ? QString() : v.toString();
}

// The server gives a name back folded to lower case unless the query named
// it otherwise; screens and grids know the schema's spelling. Tables spell
// one name differently (XY's Name_Bank, OldBank's Name_bank), so the
// queried table's own spelling comes first.
QString schemaSpelling(const Database &db, const QString &table, const QString &name) {
  if (db.engine() != Database::Engine::PostgreSQL) return name;
  if (const catalog::Table *own = catalog::table(table))
    if (const catalog::Column *c = own->column(name)) return c->name;
  for (const catalog::Table &t : catalog::tables())
    if (const catalog::Column *c = t.column(name)) return c->name;
  return name;
}

bool isNum(const QString &column) {
  return column.compare(QLatin1String("Num"), Qt::CaseInsensitive) == 0;
}

// " AND c1 IS ? AND c2 IS ? ..." over `columns`: true only while each still
// holds the value bound for it, NULL included (a plain "=" is never true for
// NULL). PostgreSQL spells SQLite's IS as IS NOT DISTINCT FROM.
QString unchangedCondition(const Database &db, const QStringList &columns) {
  const bool postgres = db.engine() == Database::Engine::PostgreSQL;
  const QString same = postgres ? QStringLiteral(" IS NOT DISTINCT FROM ?") : QStringLiteral(" IS ?");
  QString sql;
  for (const QString &c : columns)
    sql += QStringLiteral(" AND ") + db.quote(c) + same;
  return sql;
}

// The values a row was read with, to be bound again: an empty text or blob
// came back as a null QString or QByteArray, which the drivers would bind as
// NULL, so it is made a plain empty one; a NULL stays NULL.
QVariantList asRead(QVariantList values) {
  for (QVariant &v : values) {
    if (v.isNull()) continue;
    if (v.typeId() == QMetaType::QString && v.toString().isNull()) v = QStringLiteral("");
    if (v.typeId() == QMetaType::QByteArray && v.toByteArray().isNull()) v = QByteArray("", 0);
  }
  return values;
}

} // namespace

Dataset::Dataset(const QString &name, Database &db, QObject *parent) : QObject(parent), mDb(db) {
  setObjectName(name);
  // A write anywhere on the connection could be seen half-way by a cursor
  // still reading; finishing the read first keeps the snapshot whole (and
  // lets the engine alter or drop the table).
  connect(&mDb, &Database::aboutToModify, this, [this] {
    if (mCursor) fetchAll();
  });
  connect(&mDb, &Database::aboutToClose, this, [this] { close(); });
}

Dataset::~Dataset() = default;

void Dataset::setSql(const QString &sql) {
  mSql = sql;
}

void Dataset::setLabels(const QHash<QString, ColumnLabel> &labels) {
  mLabels.clear();
  for (auto it = labels.begin(); it != labels.end(); ++it)
    mLabels.insert(it.key().toLower(), it.value());
}

void Dataset::addLookup(const Lookup &lookup) {
  mLookups.append(lookup);
}

void Dataset::checkOpen() const {
  if (mState == State::Inactive)
    throw Error(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name()));
}

void Dataset::dropCursor() {
  if (mCursor) {
    mCursor->finish();
    mCursor.reset();
  }
}

void Dataset::open() {
  if (isOpen()) return;
  mFieldNames.clear();
  mFieldIndex.clear();
  mRows.clear();
  mTable.reset();
  const std::optional<Database::IdentifiedSelect> identified = mDb.withRowIdentity(mSql);
  QString sql = identified ? identified->sql : mSql;
  // SQLite reads a table in the order its rows were entered; the server has
  // no order of its own and moves a changed row to the end, so a list would
  // shuffle after every edit. A list without an order of its own gets the
  // entry order said out loud.
  static const QRegularExpression ordered(QStringLiteral(R"(\border\s+by\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (identified && mDb.engine() == Database::Engine::PostgreSQL && !mSql.contains(ordered))
    sql += QStringLiteral(" ORDER BY rowid");
  auto cursor = std::make_unique<QSqlQuery>(mDb.query(sql, mParams));
  if (!cursor->isSelect()) {
    cursor->finish();
    throw Error(QStringLiteral("%1: CommandText does not return a result set").arg(name()));
  }
  const QSqlRecord record = cursor->record();
  mColumnCount = record.count() - (identified ? 1 : 0);
  for (int i = 0; i < mColumnCount; ++i) {
    mFieldNames << schemaSpelling(mDb, identified ? identified->table : QString(), record.fieldName(i));
    mFieldIndex.insert(record.fieldName(i).toLower(), i);
  }
  for (const QString &declared : mDeclared) {
    if (!mFieldIndex.contains(declared.toLower())) {
      cursor->finish();
      throw Error(QStringLiteral("%1: Field '%2' not found").arg(name(), declared));
    }
  }
  if (identified) mTable = identified->table;
  mCursorColumns = record.count();
  mCursor = std::move(cursor);
  mState = State::Browse;
  ensureFetched(0);
  mPos = mRows.isEmpty() ? -1 : 0;
  mBof = true;
  mEof = mRows.isEmpty();
  emit rowsReset();
  emit changed();
}

void Dataset::close() {
  if (mState == State::Inactive) return;
  dropCursor();
  mRows.clear();
  mBuffer.clear();
  mTouched.clear();
  mPos = -1;
  mBof = mEof = true;
  mState = State::Inactive;
  emit rowsReset();
  emit changed();
}

void Dataset::execSql() {
  close();
  mDb.exec(mSql, mParams);
}

void Dataset::refresh() {
  checkOpen();
  checkBrowsing();
  const int keep = mPos;
  close();
  open();
  if (keep > 0) moveTo(std::min(keep, rowCount() - 1));
}

bool Dataset::ensureFetched(int row) {
  while (row >= mRows.size() && mCursor) {
    if (!mCursor->next()) {
      dropCursor();
      break;
    }
    const int n = mCursorColumns;
    QVariantList values;
    values.reserve(n);
    for (int i = 0; i < n; ++i)
      values.append(mCursor->value(i));
    mRows.append(std::move(values));
  }
  return row < mRows.size();
}

void Dataset::fetchAll() {
  if (!mCursor) return;
  const int before = static_cast<int>(mRows.size());
  ensureFetched(std::numeric_limits<int>::max() - 1);
  if (mRows.size() > before) emit rowsFetched(before, static_cast<int>(mRows.size()) - 1);
}

void Dataset::fetchMore(int count) {
  if (!mCursor) return;
  const int before = static_cast<int>(mRows.size());
  ensureFetched(before + count - 1);
  if (mRows.size() > before) emit rowsFetched(before, static_cast<int>(mRows.size()) - 1);
}

int Dataset::rowCount() {
  if (!isOpen()) return 0;
  fetchAll();
  return static_cast<int>(mRows.size());
}

bool Dataset::isEmpty() {
  return !isOpen() || !ensureFetched(0);
}

void Dataset::checkBrowsing() {
  if (mState == State::Edit || mState == State::Insert) post();
}

void Dataset::first() {
  checkOpen();
  checkBrowsing();
  mPos = ensureFetched(0) ? 0 : -1;
  mBof = true;
  mEof = mPos < 0;
  emit changed();
}

void Dataset::next() {
  checkOpen();
  checkBrowsing();
  if (mPos >= 0 && ensureFetched(mPos + 1)) {
    ++mPos;
    mBof = false;
  } else {
    mEof = true;
  }
  emit changed();
}

void Dataset::prior() {
  checkOpen();
  checkBrowsing();
  if (mPos > 0) {
    --mPos;
    mEof = false;
  } else {
    mBof = true;
  }
  emit changed();
}

void Dataset::last() {
  checkOpen();
  checkBrowsing();
  fetchAll();
  mPos = static_cast<int>(mRows.size()) - 1;
  mBof = mPos <= 0;
  mEof = true;
  emit changed();
}

void Dataset::moveTo(int row) {
  checkOpen();
  checkBrowsing();
  if (row < 0) {
    first();
    return;
  }
  if (!ensureFetched(row)) {
    last();
    return;
  }
  mPos = row;
  mBof = mEof = false;
  emit changed();
}

bool Dataset::eof() {
  return !isOpen() || mEof;
}
bool Dataset::bof() {
  return !isOpen() || mBof;
}

int Dataset::recNo() {
  return (mState == State::Browse || mState == State::Edit) && mPos >= 0 ? mPos + 1 : 0;
}

int Dataset::columnIndex(const QString &column) const {
  return mFieldIndex.value(column.toLower(), -1);
}

bool Dataset::hasField(const QString &column) const {
  return columnIndex(column) >= 0;
}

Dataset::ColumnLabel Dataset::columnLabel(const QString &column) const {
  const auto it = mLabels.constFind(column.toLower());
  if (it != mLabels.constEnd()) return it.value();
  return {column, false, false};
}

int Dataset::fieldIndexOrThrow(const QString &column) const {
  const int i = columnIndex(column);
  if (i < 0) throw Error(QStringLiteral("%1: Field '%2' not found").arg(name(), column));
  return i;
}

QString Dataset::lookupText(const Lookup &lookup) {
  const QString key = field(lookup.keyField);
  Dataset *src = lookup.source;
  if (!src || !src->isOpen()) return QString();
  const int keyCol = src->columnIndex(lookup.sourceKey);
  const int resultCol = src->columnIndex(lookup.resultField);
  if (keyCol < 0 || resultCol < 0) return QString();
  src->fetchAll();
  for (const QVariantList &row : std::as_const(src->mRows))
    if (asText(row.at(keyCol)) == key) return asText(row.at(resultCol));
  return QString();
}

QString Dataset::field(const QString &column) {
  if (mHasNum && isNum(column) && !hasField(column)) {
    const int n = recNo();
    return n > 0 ? QString::number(n) : QStringLiteral("0");
  }
  for (const Lookup &l : std::as_const(mLookups))
    if (l.name.compare(column, Qt::CaseInsensitive) == 0) return lookupText(l);
  return asText(fieldValue(column));
}

QVariant Dataset::fieldValue(const QString &column) {
  checkOpen();
  const int i = fieldIndexOrThrow(column);
  if (mState == State::Edit || mState == State::Insert) return mBuffer.at(i);
  if (mPos < 0) return QVariant();
  return mRows.at(mPos).at(i);
}

QVariant Dataset::valueAt(int row, int column) const {
  return mRows.at(row).at(column);
}

void Dataset::append() {
  checkOpen();
  checkBrowsing();
  if (!mTable) throw Error(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
  mBuffer = QVariantList(mColumnCount);
  mTouched = QList<bool>(mColumnCount, false);
  mState = State::Insert;
  emit changed();
}

void Dataset::edit() {
  checkOpen();
  if (mState == State::Edit || mState == State::Insert) return;
  if (!mTable) throw Error(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
  if (mPos < 0)
    throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name()));
  mBuffer = mRows.at(mPos).mid(0, mColumnCount);
  mTouched = QList<bool>(mColumnCount, false);
  mState = State::Edit;
  emit changed();
}

void Dataset::setField(const QString &column, const QVariant &value) {
  checkOpen();
  if (mState != State::Edit && mState != State::Insert)
    throw Error(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name()));
  const int i = fieldIndexOrThrow(column);
  mBuffer[i] = value;
  mTouched[i] = true;
  emit changed();
}

QVariantList Dataset::readRow(qint64 rowId) {
  const QString sql = mDb.withRowIdentity(QStringLiteral("select * from %1").arg(*mTable))->sql +
                      QStringLiteral(" WHERE rowid = ?");
  QSqlQuery q = mDb.query(sql, {rowId});
  QVariantList values;
  if (q.next())
    for (int i = 0; i < q.record().count(); ++i)
      values.append(q.value(i));
  return values;
}

void Dataset::post() {
  checkOpen();
  if (mState != State::Edit && mState != State::Insert) return;
  // The buffer's writes go only to the columns that were set, so the engine
  // fills the running numbers and leaves untouched columns as they are.
  QStringList names, marks;
  QVariantList binds;
  for (int i = 0; i < mColumnCount; ++i) {
    if (!mTouched.at(i)) continue;
    names << mDb.quote(mFieldNames.at(i));
    binds << mBuffer.at(i);
  }
  const QString table = mDb.quote(*mTable);
  if (mState == State::Edit) {
    if (!names.isEmpty()) {
      const qint64 rowId = mRows.at(mPos).at(mColumnCount).toLongLong();
      QStringList sets;
      for (const QString &n : names)
        sets << n + QStringLiteral(" = ?");
      // Written only over the values this row was read with: another
      // program's change in between is not overwritten but shown.
      emit mDb.aboutToModify();
      QSqlQuery q = mDb.query(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                  .arg(table, sets.join(QStringLiteral(", ")),
                                       unchangedCondition(mDb, mFieldNames.mid(0, mColumnCount))),
                              binds << rowId << asRead(mRows.at(mPos).mid(0, mColumnCount)));
      const bool written = q.numRowsAffected() > 0;
      q.finish();
      if (!written) takeChangedElsewhere(rowId);
      const QVariantList row = readRow(rowId);
      if (!row.isEmpty()) {
        mRows[mPos] = row;
        emit rowUpdated(mPos);
      }
    }
    mState = State::Browse;
  } else {
    for (int i = 0; i < names.size(); ++i)
      marks << QStringLiteral("?");
    const QString sql =
        names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    const qint64 rowId = mDb.insertRow(sql, binds);
    const QVariantList row = readRow(rowId);
    mState = State::Browse;
    if (!row.isEmpty()) {
      fetchAll();
      mRows.append(row);
      mPos = static_cast<int>(mRows.size()) - 1;
      mBof = mEof = false;
      emit rowsFetched(mPos, mPos);
    }
  }
  mBuffer.clear();
  mTouched.clear();
  emit changed();
}

void Dataset::takeChangedElsewhere(qint64 rowId) {
  mState = State::Browse;
  mBuffer.clear();
  mTouched.clear();
  const QVariantList row = readRow(rowId);
  if (row.isEmpty()) {
    dropCurrentRow();
    throw Error(texts::kRowDeletedElsewhere);
  }
  mRows[mPos] = row;
  emit rowUpdated(mPos);
  emit changed();
  throw Error(texts::kRowChangedElsewhere);
}

void Dataset::cancel() {
  if (mState != State::Edit && mState != State::Insert) return;
  mState = State::Browse;
  mBuffer.clear();
  mTouched.clear();
  emit changed();
}

void Dataset::remove() {
  checkOpen();
  if (mState == State::Insert) {
    cancel();
    return;
  }
  if (!mTable) throw Error(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
  if (mPos < 0)
    throw Error(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name()));
  mState = State::Browse;
  const qint64 rowId = mRows.at(mPos).at(mColumnCount).toLongLong();
  emit mDb.aboutToModify();
  QSqlQuery q =
      mDb.query(QStringLiteral("DELETE FROM %1 WHERE rowid = ?%2")
                    .arg(mDb.quote(*mTable), unchangedCondition(mDb, mFieldNames.mid(0, mColumnCount))),
                QVariantList{rowId} + asRead(mRows.at(mPos).mid(0, mColumnCount)));
  const bool deleted = q.numRowsAffected() > 0;
  q.finish();
  if (!deleted) takeChangedElsewhere(rowId);
  dropCurrentRow();
}

void Dataset::dropCurrentRow() {
  const int removed = mPos;
  emit rowAboutToBeRemoved(removed);
  mRows.removeAt(removed);
  if (mPos >= mRows.size()) mPos = static_cast<int>(mRows.size()) - 1;
  mBof = mPos <= 0;
  mEof = mRows.isEmpty();
  emit rowRemoved(removed);
  emit changed();
}

DatasetModel *Dataset::model() {
  if (!mModel) mModel = new DatasetModel(this);
  return mModel;
}

} // namespace tarvand
