// Report templates (Rep/*.fr3): XML files users copy between machines and
// edit by hand.

#include "core/error.h"
#include "forms/report.h"
#include "forms/report_file.h"
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 256 * 1024) return 0;
  forms::Report report;
  try {
    report = forms::parseReport(fuzz::bytesOf(data, size), QStringLiteral("Rep/fuzz.fr3"));
  } catch (const Error &) {
    return 0;
  }
  // Whatever we accepted we can save, and what we saved we can read again.
  const QByteArray saved = forms::serializeReport(report);
  try {
    const QByteArray again =
        forms::serializeReport(forms::parseReport(saved, QStringLiteral("Rep/saved.fr3")));
    if (again != saved) {
      std::fprintf(stderr, "a saved report reads back differently\n");
      std::abort();
    }
  } catch (const Error &e) {
    std::fprintf(stderr, "a saved report is refused: %s\n", e.what());
    std::abort();
  }
  return 0;
}
