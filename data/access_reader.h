#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace tarvand {

// Reads an old Access (Jet 3/4) database through libmdb, read-only: the file
// is never written, so an import that stops half-way leaves it as it was.
class AccessReader final {
public:
  enum class Type { Integer, Real, Boolean, Text, Binary, Other };

  struct Column {
    QString name;
    Type type = Type::Other;
    int textLength = 0;      // characters of a text column, 0 otherwise
    bool autonumber = false; // a running number the engine filled
  };

  class Table;

  // Opens `path`; throws Error when it is missing or not an Access database,
  // or when a page that the catalog's map names holds none of its rows
  // (libmdb would skip it with a warning and list fewer tables, or none).
  explicit AccessReader(const QString &path);
  ~AccessReader();
  AccessReader(const AccessReader &) = delete;
  AccessReader &operator=(const AccessReader &) = delete;

  QString path() const { return mPath; }
  // User tables in catalog order, as the file spells them.
  QStringList tables() const;
  // A table by name, compared without case; throws Error when it is absent,
  // or damaged: a page its map names that holds none of its rows, a map of a
  // kind libmdb does not know or that names pages beyond the file.
  std::unique_ptr<Table> table(const QString &name);

  // The bytes a long binary column holds, with the wrapping Access puts around
  // an embedded object removed when what it wraps is a picture (BMP, JPEG,
  // PNG, GIF): such a column shows its picture again. Anything else is given
  // back as stored.
  static QByteArray unwrapPicture(const QByteArray &stored);

private:
  friend class Table;
  struct Handle;
  QString mPath;
  std::unique_ptr<Handle> mHandle;
};

// One table, read row after row: only the current row is held, so a register
// of any length is read in flat memory.
class AccessReader::Table final {
public:
  ~Table();
  Table(const Table &) = delete;
  Table &operator=(const Table &) = delete;

  QString name() const { return mName; }
  const QList<Column> &columns() const { return mColumns; }
  // Position of a column, compared without case; -1 when absent.
  int columnIndex(const QString &name) const;

  // Moves to the next row; false after the last. Rows come in stored order.
  bool next();
  // Values of the current row: NULL is a null QVariant, an empty text is an
  // empty (not null) QString. Integers are qint64, texts QString (every code
  // point as stored), long binary columns QByteArray whole and unwrapped.
  QVariant value(int column) const;
  QVariant value(const QString &column) const; // throws Error when absent
  const QVariantList &row() const { return mRow; }

private:
  friend class AccessReader;
  struct State;
  Table(AccessReader &reader, const QString &name);

  QString mName;
  QList<Column> mColumns;
  QVariantList mRow;
  std::unique_ptr<State> mState;
};

} // namespace tarvand
