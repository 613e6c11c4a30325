#include "data/dataset.h"

#include "core/common_texts.h"
#include "core/error.h"
#include "data/audit_trail.h"
#include "data/database.h"
#include "data/dataset_model.h"
#include "data/table_catalog.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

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

// The first page; later pages are as large as what was read before them, so
// reading a long list to its end takes a few statements, not one per screen.
constexpr qint64 kFirstPage = 256;
// How far before its old place the last row read is looked for when rows
// before it came or went between two pages.
constexpr qint64 kSeamSlack = 64;
// "All the rest": more rows than a list can hold.
constexpr qint64 kNoLimit = std::numeric_limits<qint32>::max();

// The statement's words without its quoted texts (a typed search may hold
// "order by" or "limit"), for telling what clauses it has.
QString withoutLiterals(const QString &sql) {
  QString out = sql;
  bool quoted = false;
  for (QChar &c : out) {
    if (c == u'\'') {
      quoted = !quoted; // a doubled quote closes and opens again
      continue;
    }
    if (quoted) c = u' ';
  }
  return out;
}

bool hasOrder(const QString &sql) {
  static const QRegularExpression ordered(QStringLiteral(R"(\border\s+by\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return withoutLiterals(sql).contains(ordered);
}

// `sql` with a page's limit and offset as its last two bound values, or
// empty when the statement cannot take them: not a plain SELECT, a limit of
// its own, or a comment that would swallow what is added.
QString pagedSql(const QString &sql) {
  static const QRegularExpression select(QStringLiteral(R"(^\s*select\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression limit(QStringLiteral(R"(\b(limit|offset|fetch)\b|--|/\*)"),
                                        QRegularExpression::CaseInsensitiveOption);
  QString text = sql.trimmed();
  while (text.endsWith(u';'))
    text = text.chopped(1).trimmed();
  const QString words = withoutLiterals(text);
  if (!select.match(words).hasMatch() || limit.match(words).hasMatch() || words.contains(u';'))
    return QString();
  return text + QStringLiteral(" LIMIT ? OFFSET ?");
}

} // namespace

Dataset::Dataset(const QString &name, Database &db, QObject *parent) : QObject(parent), mDb(db) {
  setObjectName(name);
  // A write anywhere on the connection could be seen half-way by a cursor
  // still reading; finishing the read first keeps the snapshot whole (and
  // lets the engine alter or drop the table).
  // (A file's pages hold nothing open, and the seam check of the next page
  // finds what moved.)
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
  const bool server = mDb.engine() == Database::Engine::PostgreSQL;
  if (identified && server && !hasOrder(mSql)) sql += QStringLiteral(" ORDER BY rowid");
  // Pages must agree on one order: equal keys are told apart by row id.
  if (identified && !server && hasOrder(mSql)) sql += QStringLiteral(", rowid");
  mPageSql = server ? QString() : pagedSql(sql);
  mMorePages = false;
  auto cursor = std::make_unique<QSqlQuery>(mPageSql.isEmpty()
                                                ? mDb.query(sql, mParams)
                                                : mDb.query(mPageSql, mParams + QVariantList{kFirstPage, 0}));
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
  if (!server) {
    // A file: the first page (or, for a statement that takes no page, every
    // row) now, and the statement finished, so that no lock stays behind.
    const qint64 limit = mPageSql.isEmpty() ? kNoLimit : kFirstPage;
    while (mRows.size() < limit && mCursor->next()) {
      QVariantList values;
      values.reserve(mCursorColumns);
      for (int i = 0; i < mCursorColumns; ++i)
        values.append(mCursor->value(i));
      mRows.append(std::move(values));
    }
    mMorePages = !mPageSql.isEmpty() && mRows.size() == limit;
    dropCursor();
  }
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
  mMorePages = false;
  mReadBefore.clear();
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

QList<QVariantList> Dataset::readPage(qint64 offset, qint64 limit) {
  QSqlQuery q = mDb.query(mPageSql, mParams + QVariantList{limit, offset});
  QList<QVariantList> rows;
  while (q.next()) {
    QVariantList values;
    values.reserve(mCursorColumns);
    for (int i = 0; i < mCursorColumns; ++i)
      values.append(q.value(i));
    rows.append(std::move(values));
  }
  return rows;
}

QVariant Dataset::rowKey(const QVariantList &row) const {
  // A table's row is the same row while its id is, whatever was changed in
  // it; a row of any other query is known only by all it holds.
  return mTable ? row.at(mColumnCount) : QVariant(row);
}

void Dataset::readPages(qint64 count) {
  if (!mMorePages) return;
  const qint64 have = mRows.size();
  count = std::max(count, std::max(kFirstPage, have));
  if (have == 0) {
    const QList<QVariantList> rows = readPage(0, count);
    mRows.append(rows);
    mMorePages = rows.size() == count;
    return;
  }
  // The page starts at the last row read: where it is not that row as it
  // was read, rows before it came, went or changed since.
  qint64 limit = count + 1;
  QList<QVariantList> rows = readPage(have - 1, limit);
  qsizetype from = 1;
  if (rows.isEmpty() || rows.first() != mRows.last()) {
    // The rows around its old place: the page goes on after the latest row
    // read that is there unchanged. The rows read after that one were
    // changed or went; changed, they may come again further on, and are
    // kept out then.
    const qint64 start = std::max<qint64>(0, have - 1 - kSeamSlack);
    limit = (have - start) + kSeamSlack + count;
    rows = readPage(start, limit);
    from = std::min<qsizetype>(have - start, rows.size()); // none left: on at the old place
    for (qint64 back = have - 1; back >= start; --back) {
      const qsizetype at = rows.indexOf(mRows.at(back));
      if (at >= 0) {
        from = at + 1;
        break;
      }
      mReadBefore.append(rowKey(mRows.at(back)));
    }
  }
  mMorePages = rows.size() == limit;
  for (qsizetype i = from; i < rows.size(); ++i)
    if (mReadBefore.isEmpty() || !mReadBefore.removeOne(rowKey(rows.at(i)))) mRows.append(rows.at(i));
}

bool Dataset::ensureFetched(int row) {
  if (mMorePages && row >= mRows.size()) readPages(row - mRows.size() + 1);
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
  if (!canFetchMore()) return;
  const int before = static_cast<int>(mRows.size());
  if (mMorePages) readPages(kNoLimit);
  ensureFetched(std::numeric_limits<int>::max() - 1);
  if (mRows.size() > before) emit rowsFetched(before, static_cast<int>(mRows.size()) - 1);
}

void Dataset::fetchMore(int count) {
  if (!canFetchMore()) return;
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
  QStringList names, marks, touched;
  QVariantList binds;
  for (int i = 0; i < mColumnCount; ++i) {
    if (!mTouched.at(i)) continue;
    names << mDb.quote(mFieldNames.at(i));
    touched << mFieldNames.at(i);
    binds << mBuffer.at(i);
  }
  const QString table = mDb.quote(*mTable);
  if (mState == State::Edit) {
    if (!names.isEmpty()) {
      const qint64 rowId = mRows.at(mPos).at(mColumnCount).toLongLong();
      QStringList sets;
      for (const QString &n : names)
        sets << n + QStringLiteral(" = ?");
      // The one working must hold the change's right; the trail's row goes
      // in the same transaction.
      audit::RowWrite audited(mDb, *mTable, audit::RowChange::Update, mFieldNames.mid(0, mColumnCount),
                              mRows.at(mPos).mid(0, mColumnCount), mBuffer);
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
      audited.done(rowId);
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
    // The rows not read yet come first, read before the insert: a page read
    // after it would bring the new row as well, and it would show twice.
    fetchAll();
    audit::RowWrite audited(mDb, *mTable, audit::RowChange::Insert, touched, {}, binds);
    const qint64 rowId = mDb.insertRow(sql, binds);
    audited.done(rowId);
    const QVariantList row = readRow(rowId);
    mState = State::Browse;
    if (!row.isEmpty()) {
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
  audit::RowWrite audited(mDb, *mTable, audit::RowChange::Delete, mFieldNames.mid(0, mColumnCount),
                          mRows.at(mPos).mid(0, mColumnCount), {});
  emit mDb.aboutToModify();
  QSqlQuery q =
      mDb.query(QStringLiteral("DELETE FROM %1 WHERE rowid = ?%2")
                    .arg(mDb.quote(*mTable), unchangedCondition(mDb, mFieldNames.mid(0, mColumnCount))),
                QVariantList{rowId} + asRead(mRows.at(mPos).mid(0, mColumnCount)));
  const bool deleted = q.numRowsAffected() > 0;
  q.finish();
  if (!deleted) takeChangedElsewhere(rowId);
  audited.done(rowId);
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
