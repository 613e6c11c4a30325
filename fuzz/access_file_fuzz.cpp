// Access databases of older versions (legacy import) and inside packages,
// read through libmdb.

#include "core/error.h"
#include "data/access_reader.h"
#include "fuzz/fuzz_support.h"

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1024 * 1024) return 0;
  const QByteArray bytes = fuzz::bytesOf(data, size);
  // The unwrapping of embedded pictures reads the stored bytes directly.
  (void)AccessReader::unwrapPicture(bytes);
  const QString path = fuzz::writeScratch(QStringLiteral("fuzz.mdb"), bytes);
  try {
    AccessReader reader(path);
    const QStringList tables = reader.tables();
    // Enough rows of enough tables to meet every column type; a register of
    // any length reads the same way row after row.
    for (qsizetype t = 0; t < tables.size() && t < 32; ++t) {
      try {
        auto table = reader.table(tables.at(t));
        const int columns = int(table->columns().size());
        for (int r = 0; r < 2000 && table->next(); ++r) {
          for (int c = 0; c < columns; ++c)
            (void)table->value(c);
        }
      } catch (const Error &) {
      }
    }
  } catch (const Error &) {
  }
  return 0;
}
