#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSqlQuery;

namespace tarvand {

class Database;
class DatasetModel;

// A shared dataset as screens know it: a query text plus bound values, opened
// as a static snapshot of rows with a current row, fields read by column name
// as text, the calculated row number `Num`, and insert/edit/post/delete of
// rows of plain "select * from T" queries. Rows are read from the engine as
// they are reached, so opening a long register costs one page of rows.
//
// On a file each page is a statement of its own (the query with LIMIT and
// OFFSET, the pages growing as more is read), finished before the page is
// handed on: an open dataset holds no lock, so another program on the file
// (another clerk, tarvandctl) writes while this one shows its rows. Each page
// after the first starts one row early; when that row is not the last one
// read, rows before it came or went since (another program, or a write of
// this one), and the page is read again around the last row read, so that
// no row is shown twice or skipped at the seam. A plain "select * from T"
// ordered by its own columns also orders by row id, so that equal keys come
// in one order on every page. On a server the whole answer is the driver's
// from the start and holds nothing there; it is read as before, from one
// query.
//
// Position follows the dataset rules screens were written against: after
// open or first() the first row is current and bof() is true; next() on the
// last row sets eof() and stays there, prior() on the first sets bof(); an
// empty dataset is both. While a new row is being inserted no row is current
// (recNo() is 0).
class Dataset final : public QObject {
  Q_OBJECT

public:
  enum class State { Inactive, Browse, Edit, Insert };

  // What grids need beyond the column names: labels and hidden columns.
  struct ColumnLabel {
    QString label;
    bool hidden = false;
    bool readOnly = false;
  };

  // A text field that shows `resultField` of the row of `source` whose
  // `sourceKey` equals this dataset's `keyField` (a lookup field).
  struct Lookup {
    QString name;
    QString keyField;
    Dataset *source = nullptr;
    QString sourceKey;
    QString resultField;
  };

  Dataset(const QString &name, Database &db, QObject *parent = nullptr);
  ~Dataset() override;
  Dataset(const Dataset &) = delete;
  Dataset &operator=(const Dataset &) = delete;

  QString name() const { return objectName(); }
  Database &database() const { return mDb; }

  // Setting the query text or its values does not reopen the dataset.
  void setSql(const QString &sql);
  QString sql() const { return mSql; }
  void setParams(const QVariantList &params) { mParams = params; }
  QVariantList params() const { return mParams; }

  // Fields the dataset declares; opening on a table that lacks one fails with
  // an error naming it.
  void setDeclaredFields(const QStringList &fields) { mDeclared = fields; }
  QStringList declaredFields() const { return mDeclared; }
  void setHasNum(bool on) { mHasNum = on; }
  bool hasNum() const { return mHasNum; }
  void setLabels(const QHash<QString, ColumnLabel> &labels); // keys compared without case
  void addLookup(const Lookup &lookup);

  void open();
  void close();
  bool isOpen() const { return mState != State::Inactive; }
  State state() const { return mState; }
  // Runs the query text as a statement that returns no rows (DDL, updates).
  void execSql();
  // Reads the rows again with the same query, keeping the current row number.
  void refresh();

  int rowCount();
  bool isEmpty();
  void first();
  void next();
  void prior();
  void last();
  void moveTo(int row); // 0-based; out of range goes to bof/eof
  bool eof();
  bool bof();
  int recNo();                                                           // 1-based, 0 when no row is current
  int currentRow() const { return mState == State::Insert ? -1 : mPos; } // 0-based, -1 when none

  // The columns of the last query, in its order (also after an open that
  // failed on a missing declared field: that is what FindCulemn reads).
  QStringList fieldNames() const { return mFieldNames; }
  bool hasField(const QString &column) const;
  // The current row's value as text; "Num" is the row number ("0" when no
  // row is current) on the datasets that carry it. Unknown names throw.
  QString field(const QString &column);
  QVariant fieldValue(const QString &column);
  // A fetched row's value, for grids. `row` must be below fetchedCount().
  QVariant valueAt(int row, int column) const;
  int columnIndex(const QString &column) const; // -1 when absent
  ColumnLabel columnLabel(const QString &column) const;

  bool isUpdatable() const { return mTable.has_value(); }
  void append();
  void edit();
  void setField(const QString &column, const QVariant &value);
  void post();
  void cancel();
  void remove();

  // Rows read from the engine so far, and reading more of them.
  int fetchedCount() const { return static_cast<int>(mRows.size()); }
  bool canFetchMore() const { return mCursor != nullptr || mMorePages; }
  void fetchMore(int count);

  DatasetModel *model();

signals:
  // Any change of rows, state or the current row.
  void changed();
  // Finer signals for the item model.
  void rowsReset();
  void rowsFetched(int first, int last);
  void rowUpdated(int row);
  void rowAboutToBeRemoved(int row);
  void rowRemoved(int row);

private:
  void checkOpen() const;
  void checkBrowsing(); // posts a pending edit before the position changes
  bool ensureFetched(int row);
  void fetchAll();
  void dropCursor();
  // Reads at least `count` more rows (fewer at the end) from the file.
  void readPages(qint64 count);
  QList<QVariantList> readPage(qint64 offset, qint64 limit);
  QVariant rowKey(const QVariantList &row) const;
  QVariantList readRow(qint64 rowId);
  // The current row was changed or deleted by someone else since it was
  // read: shows it as it is now (or drops it) and throws the message.
  [[noreturn]] void takeChangedElsewhere(qint64 rowId);
  void dropCurrentRow();
  int fieldIndexOrThrow(const QString &column) const;
  QString lookupText(const Lookup &lookup);

  Database &mDb;
  QString mSql;
  QVariantList mParams;
  QStringList mDeclared;
  bool mHasNum = false;
  QHash<QString, ColumnLabel> mLabels;
  QList<Lookup> mLookups;

  State mState = State::Inactive;
  std::unique_ptr<QSqlQuery> mCursor; // a server's answer, read as it is reached
  QString mPageSql;                   // a file's query with "LIMIT ? OFFSET ?"
  bool mMorePages = false;            // the last page read was full
  QList<QVariant> mReadBefore;        // rows read that changed since, not to be shown again
  int mCursorColumns = 0;             // with the row identity
  std::optional<QString> mTable;
  QStringList mFieldNames;
  QHash<QString, int> mFieldIndex; // lower-case name -> column
  int mColumnCount = 0;            // without the row identity
  QList<QVariantList> mRows;       // each row ends with its identity when updatable
  int mPos = -1;                   // -1 only when there are no rows
  bool mBof = true;
  bool mEof = true;
  QVariantList mBuffer; // the row being edited or inserted
  QList<bool> mTouched;
  DatasetModel *mModel = nullptr;
};

} // namespace tarvand
