#pragma once

#include "platform/file_identity.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QSqlQuery;

namespace tarvand {

// The one checked wrapper over a Qt SQL connection. Every prepare, exec and
// commit is checked and a failure throws Error with the driver's own text, so
// no caller can forget a result. The connection is an SQLite file or a
// PostgreSQL server; everything that is specific to the engine (catalog
// queries, row identity, names, how a column's type is changed) stays in this
// class and in schema.cpp, so that the rest of the program writes one SQL.
//
// On PostgreSQL our tables are made with unquoted names, so the server folds
// them to lower case and the SQL of every screen, which spells them as the
// schema does (D_Pardakht, Sh_Cheek), works unquoted. Each table also carries
// a hidden running number "rowid" (an identity column), so "rowid" means the
// same on both engines: a row's identity that never changes while the row
// lives. It is left out of columns(), columnInfo() and the datasets' rows.
//
// A file may be open in several programs at once (clerks sharing a folder,
// tarvandctl beside the program). SQLite locks the whole file: a read holds a
// shared lock until its statement is finished, and a write needs every other
// program's shared lock gone before it commits. So nothing of ours keeps a
// statement open between two user actions (the datasets and the registers
// read their rows a page at a time and finish each page), a transaction takes
// the write lock at its start (BEGIN IMMEDIATE: two transactions that both
// read first and then wanted to write would have one of them refused at
// once), and a lock another program holds longer than the busy timeout fails
// the write with kDatabaseBusy, which tells the user to try again. The
// journal stays a rollback journal (DELETE): WAL needs memory shared between
// the programs, which a network share does not give, and a file another tool
// left in WAL mode is put back when it is opened.
class Database final : public QObject {
  Q_OBJECT

public:
  enum class Mode { ReadWrite, ReadOnly };
  enum class Engine { SQLite, PostgreSQL };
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
  // True when `location` names a server ("postgresql://user[:password]@host:port/name")
  // rather than a file. Without a password in it, libpq takes the one of
  // PGPASSWORD or ~/.pgpass.
  static bool isServerAddress(const QString &location);
  // `location` without its password, for titles and messages.
  static QString displayLocation(const QString &location);

  // Opens an existing database of ours: a file's path or a server's address.
  // A file is never created here, and a file that is not SQLite (an Access
  // file, text, anything else) is refused before the engine sees it, so that
  // nothing is written into it.
  void open(const QString &path, Mode mode = Mode::ReadWrite);
  void close();
  bool isOpen() const;
  // The location open() was given (a server's address with its password).
  QString path() const { return mPath; }
  QString connectionName() const { return mConnectionName; }
  Engine engine() const { return mEngine; }
  Mode mode() const { return mMode; }

  // A prepared query with `binds` bound in order, executed. Forward-only
  // queries are what datasets read from.
  QSqlQuery query(const QString &sql, const QVariantList &binds = {}, bool forwardOnly = true);
  // A statement that returns no rows (insert, update, delete, DDL).
  void exec(const QString &sql, const QVariantList &binds = {});
  // Several statements as one: all or none.
  void execAll(const QStringList &statements);
  // The engine's id of the last inserted row of this connection (SQLite only;
  // insertRow() works on both).
  QVariant lastInsertId(const QSqlQuery &query) const;
  // Runs a one-row "INSERT INTO T ..." and gives the new row's rowid.
  qint64 insertRow(const QString &sql, const QVariantList &binds = {});

  // How long a statement on a file waits for another program's lock before
  // it gives up with kDatabaseBusy: 10 s unless set (tests take less).
  void setBusyTimeout(int milliseconds);
  int busyTimeout() const { return mBusyTimeout; }

  // A mark of the database's state for lists that keep rows they read: equal
  // marks mean neither another program (SQLite's data_version) nor this
  // connection wrote in between. A server has no such cheap mark: its
  // `others` stays 0, and there only this connection's writes show.
  struct ChangeStamp {
    qint64 others = 0;
    qint64 own = 0;
    bool operator==(const ChangeStamp &) const = default;
  };
  ChangeStamp changeStamp();

  // Before a write to a file: the file at the path must still be the one
  // that was opened. Another program may have renamed another file over it
  // (a restore by file, a copy); writing on would go into a file nobody will
  // ever open again. Then the connection moves to the file now at the path
  // (reopened() is emitted) and the write is refused with kDatabaseReplaced;
  // with no database file there, the open one is kept for reading and every
  // write is refused with kDatabaseGone until the file is back. Every write
  // statement outside a transaction and every transaction's begin and commit
  // check it.
  void checkSameFile();

  void beginTransaction();
  void commit();
  void rollback() noexcept;
  bool inTransaction() const { return mTransactionDepth > 0; }

  // User tables, as the database spells them.
  QStringList tables();
  bool hasTable(const QString &name); // without regard to case
  QStringList columns(const QString &table);
  // Declared types as the schema spells them (nvarchar(50), int, image) on
  // both engines.
  QList<ColumnInfo> columnInfo(const QString &table);
  // Index names, as the database spells them.
  QStringList indexes();

  // Engine-specific pieces.
  std::optional<IdentifiedSelect> withRowIdentity(const QString &sql);
  static QString rowIdentityColumn();
  // Quoted as SQLite keeps it (case kept: SQLite compares names without case).
  static QString quoteName(const QString &name);
  // `text` as an SQL string literal, for the few statements (comments) that
  // take no bound values.
  static QString textLiteral(const QString &text);
  // Quoted for this connection's engine: folded to lower case on PostgreSQL,
  // where our tables and columns were made unquoted.
  QString quote(const QString &name) const;
  // The column type this engine stores a schema type as (nvarchar(n) is text
  // on PostgreSQL: SQLite keeps texts of any length, and so must the server).
  static QString engineType(Engine engine, const QString &declared);
  // Gives `table`'s columns new declared types, keeping rows, order and the
  // other columns. SQLite has no ALTER COLUMN: the table is rebuilt inside a
  // transaction. Throws when the table or a column does not exist.
  void changeColumnTypes(const QString &table, const QList<ColumnInfo> &newTypes);

  // Closes every pending read before the database is changed or closed.
  // Datasets listen to these and finish or drop their cursors.
signals:
  void aboutToModify();
  void aboutToClose();
  // The connection was moved to the file that replaced the one open before
  // (see checkSameFile); whatever was read before came from the old file.
  void reopened();

private:
  void check(bool ok, const QSqlQuery &query) const;
  // The driver's failure as the user is told it: a lock that was not got in
  // time is our Persian message, anything else the driver's text.
  [[noreturn]] void fail(const QString &driverText, const QString &nativeCode) const;
  void openFile(const QString &path, Mode mode);
  // True when `query` (prepared, not yet run) would write to a file.
  bool writesFile(const QSqlQuery &query) const;
  [[noreturn]] void followReplacedFile();
  // A server that went away (restarted, or the network between) fails the
  // statement that meets it, and only that one: the failure is what the user
  // sees. Before the next statement outside a transaction the connection is
  // tried and, when it is gone, opened again.
  void reconnectIfLost();
  void openServer(const QString &address, Mode mode);
  QList<ColumnInfo> serverColumnInfo(const QString &table);
  void changeServerColumnTypes(const QString &table, const QList<ColumnInfo> &newTypes);

  QString mConnectionName;
  QString mPath;
  Engine mEngine = Engine::SQLite;
  Mode mMode = Mode::ReadWrite;
  std::optional<platform::FileIdentity> mFileIdentity; // of the file opened
  int mBusyTimeout = 10000;
  qint64 mOwnWrites = 0;
  int mTransactionDepth = 0;
  mutable bool mCheckConnection = false; // a statement on the server failed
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
