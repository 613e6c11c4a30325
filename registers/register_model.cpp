/*
 * Serves one register's search to a Qt grid as a flat table whose columns depend on the register.
 * setSearch reads the change stamp, the effective search and its count and sum, then resets the
 * model. rowCount comes from that count, and data asks rowAt, which maps a row to a 200-row page.
 * page() fetches that page and caches it in mPages, evicting the least recently used through
 * mPageOrder. fieldsOf gives one Field order for each register, and headers, cell text and the
 * status, amount and registration column numbers all follow from it. A cache miss also compares
 * the change stamp and queues changedSinceRead at most once per search.
 */
#include "registers/register_model.h"

#include "data/database.h"
#include "registers/register_texts.h"
#include "registers/sayad_registration.h"
#include "registers/sayad_texts.h"

#include <QSqlQuery>
#include <algorithm>

namespace tarvand::registers {

namespace {

// Columns as the grids show them, the first at the right.
enum class Field {
  Num,
  Date,
  Number,
  Purpose,
  Payee,
  Status,
  Bank,
  AmountShown,
  Deliverer, // TakeCh
  Branch,
  Ip,
  Receiver, // GiveCh
  SayadId,
  NationalId,
  Registration
};

// A field's position in these lists is its column number. A field missing from a register's list
// makes indexOf return -1, which the column getters pass on.
const QList<Field> &fieldsOf(Register reg) {
  static const QList<Field> outgoing{
      Field::Num,  Field::Date,        Field::Number,       Field::Purpose, Field::Payee,     Field::Status,
      Field::Bank, Field::AmountShown, Field::Registration, Field::SayadId, Field::NationalId};
  static const QList<Field> incoming{Field::Num,     Field::Deliverer, Field::AmountShown, Field::Date,
                                     Field::Number,  Field::Bank,      Field::Branch,      Field::Ip,
                                     Field::Purpose, Field::Payee,     Field::Receiver};
  return reg == Register::Outgoing ? outgoing : incoming;
}

// The amount column is the only one whose heading differs between the two registers.
QString heading(Register reg, Field f) {
  switch (f) {
  case Field::Num:
    return texts::kHeadNum;
  case Field::Date:
    return texts::kHeadDate;
  case Field::Number:
    return texts::kChequeNumber;
  case Field::Purpose:
    return texts::kPurpose;
  case Field::Payee:
    return texts::kPayee;
  case Field::Status:
    return texts::kHeadStatus;
  case Field::Bank:
    return texts::kBank;
  case Field::AmountShown:
    return reg == Register::Outgoing ? texts::kHeadAmount : texts::kInAmount;
  case Field::Deliverer:
    return texts::kInDeliverer;
  case Field::Branch:
    return texts::kInBranch;
  case Field::Ip:
    return texts::kInAccount;
  case Field::Receiver:
    return texts::kInReceiver;
  case Field::SayadId:
    return sayadtexts::kHeadSayadId;
  case Field::NationalId:
    return sayadtexts::kHeadNationalId;
  case Field::Registration:
    return sayadtexts::kHeadRegistration;
  }
  return QString();
}

} // namespace

RegisterModel::RegisterModel(Database &db, Register reg, QObject *parent)
    : QAbstractTableModel(parent), mDb(db), mReg(reg) {
  // Both searches start out naming this model's register.
  mSearch.reg = reg;
  mEffective.reg = reg;
}

void RegisterModel::setSearch(const RegisterSearch &search) {
  beginResetModel();
  mSearch = search;
  // The register is forced back to the model's own, whatever the caller passed.
  mSearch.reg = mReg;
  // Every page read for the old search is dropped, and the page counter and the once-only change
  // notice start again.
  mPages.clear();
  mPageOrder.clear();
  mPagesRead = 0;
  mChangeTold = false;
  try {
    // The stamp is taken before the count and sum are read. A write that lands while they run
    // therefore shows up as a different stamp on the next page read.
    mStamp = mDb.changeStamp();
    mEffective = effectiveSearch(mDb, mSearch);
    mTotals = totals(mDb, mEffective);
  } catch (...) {
    mTotals = {};
    endResetModel();
    throw;
  }
  endResetModel();
}

void RegisterModel::reload() {
  setSearch(mSearch);
}

const QList<RegisterRow> &RegisterModel::page(int number) const {
  // A hit moves the page to the end of mPageOrder, which marks it as the most recently used.
  auto it = mPages.find(number);
  if (it != mPages.end()) {
    mPageOrder.removeOne(number);
    mPageOrder.append(number);
    return *it;
  }
  // Only a miss checks the stamp. The queued call delivers the signal from the event loop, after
  // the current lookup returns rather than inside it.
  if (!mChangeTold && mDb.changeStamp() != mStamp) {
    mChangeTold = true;
    QMetaObject::invokeMethod(const_cast<RegisterModel *>(this), &RegisterModel::changedSinceRead,
                              Qt::QueuedConnection);
  }
  // A page in the second half is read backwards from the end, so the last
  // rows cost as little as the first (the engine steps over an offset one
  // row at a time).
  const qint64 first = qint64(number) * kPageSize;
  // For a count of 1000, page 4 gives first 800 and last 999, and page 0 gives 0 and 199. A last
  // page shorter than kPageSize ends at count - 1.
  const qint64 last = std::min<qint64>(first + kPageSize, mTotals.count) - 1;
  const bool fromEnd = first > mTotals.count / 2;
  BoundSql sql = selectSql(mEffective);
  QList<RegisterRow> rows;
  if (fromEnd) {
    // Counting from the end for page 4 of 1000 rows: the offset is 1000 - 1 - 999 = 0 and the
    // limit is 200, so the query takes the last 200 rows in reverse order.
    const qint64 offset = mTotals.count - 1 - last;
    QString reversed = sql.sql.left(sql.sql.lastIndexOf(QLatin1String(" ORDER BY ")));
    // Each sort key of the order clause, the rowid tie-breaker included, is turned to DESC. The
    // reversed order is then the exact mirror of the forward one.
    QStringList keys = orderClause(mEffective).mid(int(qstrlen(" ORDER BY "))).split(QStringLiteral(", "));
    for (QString &k : keys)
      k += QStringLiteral(" DESC");
    sql.sql = reversed + QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")) +
              QStringLiteral(" LIMIT ? OFFSET ?");
    sql.binds << (last - first + 1) << offset;
    QSqlQuery q = mDb.query(sql.sql, sql.binds);
    // Prepending turns the descending rows back into ascending order, so both branches store a
    // page in the grid's order.
    while (q.next())
      rows.prepend(readRow(q, mReg));
  } else {
    sql.sql += QStringLiteral(" LIMIT ? OFFSET ?");
    sql.binds << (last - first + 1) << first;
    QSqlQuery q = mDb.query(sql.sql, sql.binds);
    while (q.next())
      rows.append(readRow(q, mReg));
  }
  // Issued rows get their Sayad fields through readSayadFields once the page is read.
  if (mReg == Register::Outgoing) readSayadFields(mDb, rows);
  ++mPagesRead;
  // Once kKeptPages pages are held, the least recently used one is evicted before the new one is
  // stored.
  if (mPageOrder.size() >= kKeptPages) mPages.remove(mPageOrder.takeFirst());
  mPageOrder.append(number);
  return *mPages.insert(number, rows);
}

RegisterRow RegisterModel::rowAt(int row) const {
  // Outside the count an empty row comes back, whose rowId is 0.
  if (row < 0 || row >= mTotals.count) return {};
  const QList<RegisterRow> &rows = page(row / kPageSize);
  const int at = row % kPageSize;
  // Rows can go between the count and the read (another program's delete).
  return at < rows.size() ? rows.at(at) : RegisterRow{};
}

void RegisterModel::replaceRow(int row, const RegisterRow &changed) {
  auto it = mPages.find(row / kPageSize);
  // Only a page still in memory is changed. Otherwise nothing happens, and the row is read from
  // the database when it is shown again.
  if (it == mPages.end() || row % kPageSize >= it->size()) return;
  (*it)[row % kPageSize] = changed;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int RegisterModel::statusColumn() const {
  return int(fieldsOf(mReg).indexOf(Field::Status));
}

int RegisterModel::registrationColumn() const {
  return int(fieldsOf(mReg).indexOf(Field::Registration));
}

void RegisterModel::setDueWindow(const DueWindow &window) {
  mDueWindow = window;
  // Only the registration column's background depends on the window, so only that column is
  // repainted.
  if (rowCount() > 0 && registrationColumn() >= 0)
    emit dataChanged(index(0, registrationColumn()), index(rowCount() - 1, registrationColumn()),
                     {Qt::BackgroundRole});
}

bool RegisterModel::isDueUnregistered(const RegisterRow &row) const {
  // rowId 0 marks the empty row that rowAt returns for a missing row, so such a row is not
  // coloured.
  return mReg == Register::Outgoing && row.rowId != 0 &&
         dueUnregistered(row.date, row.registration, mDueWindow);
}

int RegisterModel::amountColumn() const {
  return int(fieldsOf(mReg).indexOf(Field::AmountShown));
}

QColor RegisterModel::statusColour(const QString &status) {
  if (status == statusCashed()) return QColor(0xCD, 0xFF, 0x9B);
  if (status == statusReturned()) return QColor(0xFF, 0xCD, 0xA8);
  if (status == statusVoid()) return QColor(0xFE, 0xE9, 0xC0);
  return {};
}

int RegisterModel::rowCount(const QModelIndex &parent) const {
  if (parent.isValid()) return 0;
  // The count is a qint64, and a larger result is clamped to the largest int a Qt model can
  // report.
  return int(std::min<qint64>(mTotals.count, std::numeric_limits<int>::max()));
}

int RegisterModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(fieldsOf(mReg).size());
}

QString RegisterModel::cellText(const RegisterRow &r, int column) const {
  switch (fieldsOf(mReg).at(column)) {
  case Field::Num:
    return QString();
  case Field::Date:
    return r.date;
  case Field::Number:
    return r.number;
  case Field::Purpose:
    return r.purpose;
  case Field::Payee:
    return r.payee;
  case Field::Status:
    return r.status;
  case Field::Bank:
    return r.bank;
  case Field::AmountShown:
    return r.amountShown;
  case Field::Deliverer:
    return r.deliverer;
  case Field::Branch:
    return r.branch;
  case Field::Ip:
    return r.ip;
  case Field::Receiver:
    return r.receiver;
  case Field::SayadId:
    return r.sayadId;
  case Field::NationalId:
    return r.nationalId;
  case Field::Registration:
    // A cheque never marked is not registered.
    return r.registration.isEmpty() ? registrationNone() : r.registration;
  }
  return QString();
}

QVariant RegisterModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::DisplayRole) {
    // The row-number column is answered from the index alone, counting from 1, without reading any
    // page.
    if (index.column() == numColumn()) return QString::number(index.row() + 1);
    return cellText(rowAt(index.row()), index.column());
  }
  if (role == Qt::BackgroundRole && index.column() == statusColumn()) {
    const QColor c = statusColour(rowAt(index.row()).status);
    return c.isValid() ? QVariant(c) : QVariant();
  }
  // The registration column answers three roles from one due test. DueUnregisteredRole gets a
  // bool, and the colour and the tip are given only when the cheque is due.
  if (index.column() == registrationColumn() &&
      (role == Qt::BackgroundRole || role == Qt::ToolTipRole || role == DueUnregisteredRole)) {
    const bool due = isDueUnregistered(rowAt(index.row()));
    if (role == DueUnregisteredRole) return due;
    if (!due) return {};
    return role == Qt::BackgroundRole ? QVariant(dueUnregisteredColour())
                                      : QVariant(sayadtexts::kUnregisteredTip);
  }
  if (role == RowIdRole) return rowAt(index.row()).rowId;
  return {};
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  return heading(mReg, fieldsOf(mReg).at(section));
}

} // namespace tarvand::registers
