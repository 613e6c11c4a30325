#include "platform/heap_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvand::platform {

void keepHeapFromTrimming() {
#if defined(__GLIBC__)
  // Setting any of these turns off glibc's own sliding thresholds, so all
  // three are set together: blocks up to 8 MiB come from the heap (zlib's
  // and the painters' buffers are a few hundred KiB, which glibc would
  // otherwise map and unmap on every page until its threshold slid up), the
  // heap grows 4 MiB at a time, and its top is trimmed only when more than
  // 32 MiB lies free there.
  mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
  mallopt(M_TOP_PAD, 4 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
#endif
}

void releaseFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

} // namespace tarvand::platform
