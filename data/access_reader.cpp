#include "data/access_reader.h"

#include "core/error.h"
#include "platform/app_paths.h"
#include "platform/bounded_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

// libmdb's header uses glib types without including glib itself.
#include <glib.h>
#include <mdbtools.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace tarvand {

struct AccessReader::Handle {
  MdbHandle *mdb = nullptr;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }
};

struct AccessReader::Table::State {
  MdbHandle *mdb = nullptr;
  MdbTableDef *table = nullptr;
  std::vector<std::vector<char>> buffers;
  std::vector<int> lengths;
  std::vector<MdbField> fields;
  QString file;
  unsigned long rowsRead = 0;
  ~State() {
    if (table) mdb_free_tabledef(table);
  }
};

namespace {

bool isPicture(const QByteArray &b) {
  return b.startsWith("BM") || b.startsWith("\x89PNG") || b.startsWith("\xFF\xD8") || b.startsWith("GIF8");
}

quint32 le32(const QByteArray &b, qsizetype at) {
  return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

AccessReader::Type typeOf(int mdbType) {
  switch (mdbType) {
  case MDB_BYTE:
  case MDB_INT:
  case MDB_LONGINT:
    return AccessReader::Type::Integer;
  case MDB_FLOAT:
  case MDB_DOUBLE:
    return AccessReader::Type::Real;
  case MDB_BOOL:
    return AccessReader::Type::Boolean;
  case MDB_TEXT:
  case MDB_MEMO:
    return AccessReader::Type::Text;
  case MDB_OLE:
  case MDB_BINARY:
    return AccessReader::Type::Binary;
  default:
    return AccessReader::Type::Other;
  }
}

// libmdb finds a table's rows through the table's map of pages, and a page
// the map names that holds no rows of that table (another table's, or zeros
// where the file was damaged) is skipped with no more than a warning on
// standard error: the table comes out short, or with other rows, and nothing
// fails. Every page the map names is checked here before a row is read, and
// such a file is refused as damaged. A map of a kind libmdb does not know
// would have it read the whole file for pages that look like the table's.
void checkRowPages(MdbHandle *mdb, MdbTableDef *table, const QString &name, const QString &file) {
  const auto damaged = [&](const QString &why) {
    return Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                     .arg(paths::quoted(file), QStringLiteral("table %1: %2").arg(name, why)));
  };
  const unsigned char *map = table->usage_map;
  const size_t size = table->map_sz;
  if (!map || size < 1) throw damaged(QStringLiteral("its map of pages cannot be read"));
  const qint64 pageSize = mdb->fmt->pg_size;
  const qint64 pages = QFileInfo(file).size() / pageSize;
  if (map[0] == 0) {
    if (size < 5) throw damaged(QStringLiteral("its map of pages is cut short"));
  } else if (map[0] == 1) {
    // Pages of the map itself, read in turn by libmdb, which ends the whole
    // process when one is beyond the file.
    for (size_t at = 1; at + 4 <= size; at += 4) {
      const long page = mdb_get_int32(const_cast<unsigned char *>(map), int(at));
      if (page < 0 || page >= pages) throw damaged(QStringLiteral("its map names page %1").arg(page));
    }
  } else {
    throw damaged(QStringLiteral("its map of pages is of an unknown kind %1").arg(map[0]));
  }
  const long owner = long(table->entry->table_pg);
  guint32 page = 0;
  for (;;) {
    const gint32 next = mdb_map_find_next(mdb, const_cast<unsigned char *>(map), unsigned(size), page);
    if (next <= 0) break;
    if (next >= pages || mdb_read_pg(mdb, next) != pageSize)
      throw damaged(QStringLiteral("page %1 of its map is beyond the file").arg(next));
    if (mdb->pg_buf[0] != MDB_PAGE_DATA || mdb_get_int32(mdb->pg_buf, 4) != owner)
      throw damaged(QStringLiteral("page %1 of its map holds none of its rows").arg(next));
    page = guint32(next);
  }
}

// The catalog is a table itself (MSysObjects, whose definition is page 2);
// libmdb reads it as any other, so a damaged catalog lists fewer tables, or
// none, without an error.
void checkCatalogPages(MdbHandle *mdb, const QString &file) {
  MdbCatalogEntry entry{};
  entry.mdb = mdb;
  entry.object_type = MDB_TABLE;
  entry.table_pg = 2;
  std::strncpy(entry.object_name, "MSysObjects", MDB_MAX_OBJ_NAME);
  MdbTableDef *table = mdb_read_table(&entry);
  if (!table)
    throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                    .arg(paths::quoted(file), QStringLiteral("the table list cannot be read")));
  try {
    checkRowPages(mdb, table, QStringLiteral("MSysObjects"), file);
  } catch (...) {
    mdb_free_tabledef(table);
    throw;
  }
  mdb_free_tabledef(table);
}

} // namespace

AccessReader::AccessReader(const QString &path) : mPath(path), mHandle(std::make_unique<Handle>()) {
  // libmdb opens it by its name and trusts a file it can open: what stands
  // there is looked at first (a regular file within Jet's size), and the
  // format name in its first page is checked ourselves, so that text or an
  // SQLite file is refused with a clear message.
  const QByteArray head = platform::checkFileOfKind(platform::ReadKind::AccessFile, path, 32);
  if (head.size() < 19 || (head.mid(4, 15) != "Standard Jet DB" && head.mid(4, 15) != "Standard ACE DB"))
    throw Error(QStringLiteral("فايل %1 بانک اطلاعاتي Access نيست.").arg(paths::quoted(path)));
  mHandle->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mHandle->mdb)
    throw Error(QStringLiteral("فايل %1 بانک اطلاعاتي Access نيست.").arg(paths::quoted(path)));
  // A file cut short loses whole pages, and libmdb reads a missing page as
  // the end of a table: refuse it here, and count every table's rows below.
  if (QFileInfo(path).size() % mHandle->mdb->fmt->pg_size != 0)
    throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                    .arg(paths::quoted(path),
                         QStringLiteral("the file is cut short: its size is not a whole number of pages")));
  checkCatalogPages(mHandle->mdb, path);
  if (!mdb_read_catalog(mHandle->mdb, MDB_TABLE))
    throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                    .arg(paths::quoted(path), QStringLiteral("the table list cannot be read")));
}

AccessReader::~AccessReader() = default;

QStringList AccessReader::tables() const {
  QStringList names;
  MdbHandle *mdb = mHandle->mdb;
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    names << QString::fromUtf8(entry->object_name);
  }
  return names;
}

std::unique_ptr<AccessReader::Table> AccessReader::table(const QString &name) {
  for (const QString &t : tables()) {
    if (t.compare(name, Qt::CaseInsensitive) == 0) return std::unique_ptr<Table>(new Table(*this, t));
  }
  throw Error(QStringLiteral("فايل Access %1 جدول %2 را ندارد.").arg(paths::quoted(mPath), name));
}

QByteArray AccessReader::unwrapPicture(const QByteArray &stored) {
  // Access wraps an embedded object in its own header (signature 15 1C, its
  // size at offset 2), then an OLE 1.0 stream: version, format (2 embedded),
  // class, topic and item names each length-prefixed, the size of the native
  // data, the data. Paint objects keep a whole picture file as native data.
  if (stored.size() < 24 || static_cast<uchar>(stored[0]) != 0x15 || static_cast<uchar>(stored[1]) != 0x1C)
    return stored;
  qsizetype at = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(stored.constData()) + 2);
  auto need = [&](qsizetype n) { return at >= 0 && n >= 0 && at + n <= stored.size(); };
  if (!need(8) || le32(stored, at + 4) != 2) return stored;
  at += 8;
  for (int name = 0; name < 3; ++name) {
    if (!need(4)) return stored;
    const quint32 len = le32(stored, at);
    at += 4;
    if (!need(len)) return stored;
    at += len;
  }
  if (!need(4)) return stored;
  const quint32 size = le32(stored, at);
  at += 4;
  if (!need(size)) return stored;
  const QByteArray native = stored.mid(at, size);
  return isPicture(native) ? native : stored;
}

AccessReader::Table::Table(AccessReader &reader, const QString &name)
    : mName(name), mState(std::make_unique<State>()) {
  MdbHandle *mdb = reader.mHandle->mdb;
  mState->mdb = mdb;
  mState->file = reader.mPath;
  QByteArray raw = name.toUtf8();
  mState->table = mdb_read_table_by_name(mdb, raw.data(), MDB_TABLE);
  if (!mState->table)
    throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                    .arg(paths::quoted(reader.mPath), QStringLiteral("table %1 cannot be read").arg(name)));
  // libmdb finds a table's row pages through its usage map and takes the map
  // as there; a damaged file may have left none to read.
  if (!mState->table->usage_map || mState->table->map_sz < 1)
    throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                    .arg(paths::quoted(reader.mPath),
                         QStringLiteral("table %1: its map of pages cannot be read").arg(name)));
  if (!mdb_read_columns(mState->table))
    throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                    .arg(paths::quoted(reader.mPath),
                         QStringLiteral("the columns of table %1 cannot be read").arg(name)));
  checkRowPages(mdb, mState->table, name, reader.mPath);
  mdb_rewind_table(mState->table);
  MdbTableDef *t = mState->table;
  mState->buffers.resize(t->num_cols);
  mState->lengths.resize(t->num_cols);
  mState->fields.resize(t->num_cols + 1);
  for (unsigned i = 0; i < t->num_cols; ++i) {
    auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
    Column c;
    c.name = QString::fromUtf8(col->name);
    c.type = typeOf(col->col_type);
    // Jet 4 keeps text as two bytes a character.
    if (col->col_type == MDB_TEXT) c.textLength = IS_JET3(mdb) ? col->col_size : col->col_size / 2;
    c.autonumber = col->is_long_auto;
    mColumns << c;
    mState->buffers[i].assign(mdb->bind_size, 0);
    mdb_bind_column(t, i + 1, mState->buffers[i].data(), &mState->lengths[i]);
  }
}

AccessReader::Table::~Table() = default;

int AccessReader::Table::columnIndex(const QString &name) const {
  for (int i = 0; i < mColumns.size(); ++i) {
    if (mColumns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

namespace {

// No long value of a register (a template's picture is the largest) comes
// near this; a chain of pages that goes on longer is damaged.
constexpr qint64 kLongValueLimit = 64LL * 1024 * 1024;

// The bytes of the long value bound to `col` in the row just fetched.
// libmdb's mdb_ole_read_full follows the value's chain of pages for as long
// as it goes, so a damaged file whose chain leads back to itself would hold
// the reading forever. Here the chain is followed piece by piece and given up
// (`complete` false) once more has arrived than the value declares.
QByteArray readLongValue(MdbHandle *mdb, MdbColumn *col, qint64 declared, bool &complete) {
  const qint64 limit = declared >= 0 ? declared : kLongValueLimit;
  char olePtr[MDB_MEMO_OVERHEAD];
  std::memcpy(olePtr, col->bind_ptr, MDB_MEMO_OVERHEAD);
  QByteArray bytes;
  complete = false;
  for (size_t len = mdb_ole_read(mdb, col, olePtr, mdb->bind_size); len > 0;
       len = mdb_ole_read_next(mdb, col, olePtr)) {
    if (bytes.size() + qint64(len) > limit) return {};
    bytes.append(static_cast<const char *>(col->bind_ptr), static_cast<qsizetype>(len));
  }
  complete = true;
  return bytes;
}

} // namespace

bool AccessReader::Table::next() {
  MdbTableDef *t = mState->table;
  MdbHandle *mdb = mState->mdb;
  mRow.clear();
  if (!mdb_fetch_row(t)) {
    if (mState->rowsRead != t->num_rows)
      throw Error(
          QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
              .arg(paths::quoted(mState->file), QStringLiteral("table %1: %2 of its %3 rows could be read")
                                                    .arg(mName)
                                                    .arg(mState->rowsRead)
                                                    .arg(t->num_rows)));
    return false;
  }
  ++mState->rowsRead;
  // The bound values cannot tell a zero-length text from NULL; the row as
  // stored can, and it is still in the page buffer right after the fetch.
  int start = 0;
  size_t size = 0;
  std::vector<bool> isNull(t->num_cols, false);
  // The length a long value declares, to know a picture whose pages are gone.
  std::vector<qint64> declared(t->num_cols, -1);
  if (mdb_find_row(mdb, t->cur_row - 1, &start, &size) == 0) {
    const int cracked = mdb_crack_row(t, start, size, mState->fields.data());
    for (int i = 0; i < cracked && i < static_cast<int>(t->num_cols); ++i) {
      const MdbField &f = mState->fields[i];
      isNull[i] = f.is_null;
      if (!f.is_null && f.siz >= MDB_MEMO_OVERHEAD) declared[i] = mdb_get_int32(f.value, 0) & 0x3fffffff;
    }
  }
  mRow.reserve(t->num_cols);
  for (unsigned i = 0; i < t->num_cols; ++i) {
    auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
    const Column &c = mColumns[i];
    if (isNull[i] && c.type != Type::Boolean) {
      mRow << QVariant();
      continue;
    }
    const char *text = mState->buffers[i].data();
    const int len = qMax(0, mState->lengths[i]);
    switch (c.type) {
    case Type::Integer:
      mRow << QVariant(QByteArray(text, len).toLongLong());
      break;
    case Type::Real:
      mRow << QVariant(QByteArray(text, len).toDouble());
      break;
    case Type::Boolean:
      mRow << QVariant(QByteArray(text, len).trimmed() == "1");
      break;
    case Type::Binary: {
      if (col->col_type == MDB_OLE) {
        bool complete = false;
        const QByteArray bytes = readLongValue(mdb, col, declared[i], complete);
        if (!complete || (declared[i] >= 0 && bytes.size() != declared[i]))
          throw Error(QStringLiteral("فايل Access %1 آسيب ديده است.\n%2")
                          .arg(paths::quoted(mState->file),
                               QStringLiteral("column %1 of table %2").arg(c.name, mName)));
        mRow << QVariant(unwrapPicture(bytes));
      } else {
        mRow << QVariant(QByteArray(text, len));
      }
      break;
    }
    case Type::Text:
    case Type::Other:
      mRow << QVariant(QString::fromUtf8(text, len));
      break;
    }
  }
  return true;
}

QVariant AccessReader::Table::value(int column) const {
  return column >= 0 && column < mRow.size() ? mRow.at(column) : QVariant();
}

QVariant AccessReader::Table::value(const QString &column) const {
  const int i = columnIndex(column);
  if (i < 0) throw Error(QStringLiteral("جدول %1 در فايل Access ستون %2 را ندارد.").arg(mName, column));
  return value(i);
}

} // namespace tarvand
