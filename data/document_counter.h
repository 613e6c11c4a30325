#pragma once

#include <QString>

namespace tarvand {

class Database;

// The document number the receipt, payment order and cash order share.
//
// It lives in the database, in the table Tv_Setting (Name text primary key,
// Value bigint not null), row Name = 'shsanad', Value = the next number to
// hand out; no row means 0. A number is claimed in one write, so two programs
// on one register never get the same one: on a server several clerks print
// at once, and a file in a shared folder is opened from two or three desks
// just the same.
//
// A file had the number in the main window's counter alone, kept in
// Config.ini, and an older file has no table. So on a file the counter that
// counts is the larger of the two: an old file goes on from the number of
// Config.ini, the table is made by the first claim, and the main window's
// counter follows every claim, so that Config.ini keeps the number too. A
// file opened read-only claims nothing and keeps to the main window's
// counter, as before. On a server the main window's counter is left alone.
class DocumentCounter final {
public:
  // `local` is the main window's counter (may be null in tests and in
  // tarvandctl, which have none).
  DocumentCounter(Database &db, qint64 *local);

  // The table's name and its creation on a server, for init-db and the
  // upgrade of a server's database (a file makes its own at the first claim).
  static QString tableName();
  static QString createTable();

  // Numbers are claimed in the database (a server, or a file that may be
  // written); otherwise the main window's counter moves after printing.
  bool shared() const;
  // The number the screens show: the next one to hand out (0 on a server
  // whose database does not have the table yet).
  qint64 next() const;
  // Called just before a document bearing `shown` is printed: the document
  // gets `shown` when no one has had it yet, else the next free number; the
  // counter moves past what it gets. Without shared() nothing happens before
  // printing and `shown` is returned.
  qint64 claim(qint64 shown);
  // The job of a claimed number did not print: the number goes back when no
  // one has taken a later one since.
  void giveBack(qint64 claimed);
  // The counter becomes at least `next` (a register moved from another
  // server keeps its numbers).
  void raiseTo(qint64 next);

private:
  bool onFile() const;
  qint64 stored() const; // the table's value, 0 without table or row
  void raiseLocal(qint64 next);

  Database &mDb;
  qint64 *mLocal;
};

} // namespace tarvand
