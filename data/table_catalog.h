#pragma once

#include <QList>
#include <QString>

namespace tarvand::catalog {

// One column of the current schema: its name, the type our own statements
// declare, the label grids show, whether grids hide it, and whether it is the
// table's running number (the engine fills it; nobody writes it). A column
// that came later than the first release (`added`) is made by the start-up
// upgrade when missing; a dataset does not demand it on open, because a file
// that cannot be written (read-only, locked) keeps its older column set.
struct Column {
  QString name;
  QString type;
  QString label;
  bool hidden = false;
  bool identity = false;
  bool added = false;
};

struct Table {
  QString name;
  QList<Column> columns;
  // A table that came later than the first release: the start-up upgrade
  // makes it when missing, and a register of an older version that lacks it
  // is still a register of ours (backups, restores).
  bool added = false;
  const Column *column(const QString &name) const; // case-insensitive; nullptr when absent
};

// Every table of the current schema, in the order a new database creates them.
// XY lists its columns in the order the template dataset declares them.
const QList<Table> &tables();

// A table by name, compared without case as the database compares them; nullptr when unknown.
const Table *table(const QString &name);

// Label shown over the row-number column of the list datasets.
QString numLabel();

} // namespace tarvand::catalog
