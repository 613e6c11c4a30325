// Batch files of cheques (tarvandctl compose --batch): CSV from any source.

#include "core/error.h"
#include "data/settings.h"
#include "fuzz/fuzz_support.h"
#include "printing/batch_csv.h"
#include "printing/cheque_composition.h"

#include <cstdio>
#include <cstdlib>

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  QList<printing::BatchRecord> records;
  if (printing::batchRecords(fuzz::bytesOf(data, size), records)) return 0;
  const ChapOptions options;
  printing::ChequeInput base;
  base.templateName = QStringLiteral("fuzz");
  qsizetype lastLine = 0;
  for (const printing::BatchRecord &record : records) {
    // Records come in the order of the file, each on a later line.
    if (record.line <= lastLine) {
      std::fprintf(stderr, "record line %lld after %lld\n", static_cast<long long>(record.line),
                   static_cast<long long>(lastLine));
      std::abort();
    }
    lastLine = record.line;
    printing::ChequeInput input;
    try {
      (void)printing::recordInput(record, base, options, input);
    } catch (const Error &) {
    }
  }
  return 0;
}
