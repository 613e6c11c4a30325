#pragma once

#include <QString>

namespace tarvand {

class Database;

// The document number the receipt, payment order and cash order share.
//
// On a file it is the main window's counter, kept in Config.ini: a file has
// one user. On a server several clerks print at once, so the counter lives in
// the database, in the table Tv_Setting (Name text primary key, Value bigint
// not null), row Name = 'shsanad', Value = the next number to hand out; no row
// means 0. A number is claimed by one statement, so two clerks never get the
// same one.
class DocumentCounter final {
public:
  // `local` is the main window's counter, used on a file (may be null in
  // tests that do not need it).
  DocumentCounter(Database &db, qint64 *local);

  // The table's name and its creation, for init-db and the upgrade of a
  // server's database (nothing on a file).
  static QString tableName();
  static QString createTable();

  bool shared() const;
  // The number the screens show: the next one to hand out (0 on a server
  // whose database does not have the table yet).
  qint64 next() const;
  // Called just before a document bearing `shown` is printed. On a server the
  // document gets `shown` when no one has had it yet, else the next free
  // number; the counter moves past what it gets. On a file nothing happens
  // before printing and `shown` is returned.
  qint64 claim(qint64 shown);
  // The job of a claimed number did not print: on a server the number goes
  // back when no one has taken a later one since; a file had claimed nothing.
  void giveBack(qint64 claimed);
  // On a server the counter becomes at least `next` (a register moved from
  // another server keeps its numbers); nothing on a file.
  void raiseTo(qint64 next);

private:
  Database &mDb;
  qint64 *mLocal;
};

} // namespace tarvand
