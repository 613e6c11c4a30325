#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QSqlQuery;

namespace tarvand {

// The one checked wrapper over a Qt SQL connection. Every prepare, exec and
// commit is checked and a failure throws Error with the driver's own text, so
// no caller can forget a result. The connection is SQLite today; everything
// that is specific to the engine (catalog queries, row identity, how a
// column's type is changed) stays in this class and in schema.cpp, so that a
// PostgreSQL connection only has to replace those.
class Database final : public QObject {
  Q_OBJECT

public:
  enum class Mode { ReadWrite, ReadOnly };
  // What a file holds, judged from its first bytes only.
  enum class FileKind { Missing, SQLite, Jet, Other };

  struct ColumnInfo {
    QString name;
    QString type; // as declared, e.g. "nvarchar(255)"
  };

  // A "select * from T ..." rewritten so that each row also carries the
  // engine's row identity as its last column, for locating it on update and
  // delete (our tables have no primary keys).
  struct IdentifiedSelect {
    QString table;
    QString sql;
  };

  explicit Database(QObject *parent = nullptr);
  ~Database() override;
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;

  static FileKind fileKind(const QString &path);

  // Opens an existing database of ours. The file is never created here, and a
  // file that is not SQLite (an Access file, text, anything else) is refused
  // before the engine sees it, so that nothing is written into it.
  void open(const QString &path, Mode mode = Mode::ReadWrite);
  void close();
  bool isOpen() const;
  QString path() const { return mPath; }
  QString connectionName() const { return mConnectionName; }

  // A prepared query with `binds` bound in order, executed. Forward-only
  // queries are what datasets read from.
  QSqlQuery query(const QString &sql, const QVariantList &binds = {}, bool forwardOnly = true);
  // A statement that returns no rows (insert, update, delete, DDL).
  void exec(const QString &sql, const QVariantList &binds = {});
  // Several statements as one: all or none.
  void execAll(const QStringList &statements);
  // The engine's id of the last inserted row of this connection.
  QVariant lastInsertId(const QSqlQuery &query) const;

  void beginTransaction();
  void commit();
  void rollback() noexcept;
  bool inTransaction() const { return mTransactionDepth > 0; }

  // User tables, as the database spells them.
  QStringList tables();
  bool hasTable(const QString &name); // without regard to case
  QStringList columns(const QString &table);
  QList<ColumnInfo> columnInfo(const QString &table);

  // Engine-specific pieces.
  std::optional<IdentifiedSelect> withRowIdentity(const QString &sql) const;
  static QString rowIdentityColumn();
  static QString quoteName(const QString &name);
  // Gives `table`'s columns new declared types, keeping rows, order and the
  // other columns. SQLite has no ALTER COLUMN: the table is rebuilt inside a
  // transaction. Throws when the table or a column does not exist.
  void changeColumnTypes(const QString &table, const QList<ColumnInfo> &newTypes);

  // Closes every pending read before the database is changed or closed.
  // Datasets listen to these and finish or drop their cursors.
signals:
  void aboutToModify();
  void aboutToClose();

private:
  void check(bool ok, const QSqlQuery &query) const;

  QString mConnectionName;
  QString mPath;
  int mTransactionDepth = 0;
};

// Rolls back unless commit() was called: a throw between begin and commit
// leaves the database as it was.
class Transaction final {
public:
  explicit Transaction(Database &db);
  ~Transaction();
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  void commit();

private:
  Database &mDb;
  bool mDone = false;
};

} // namespace tarvand
