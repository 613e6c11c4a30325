#pragma once

namespace tarvand::platform {

// Keeps the C library's allocator from handing freed memory back to the
// system after every large free and faulting it in again on the next
// allocation: a page loop (a PDF batch, an export, a dataset read page by
// page) frees and allocates the same buffers over and over. Memory above a
// generous margin is still given back, so a peak does not stay resident for
// the rest of the session. Called first thing in each program's main; does
// nothing where the allocator has no such settings.
void keepHeapFromTrimming();

// Hands the free pages of the heap back to the system, wherever they lie:
// once a start's temporary work is done and the program waits for its user,
// what that work freed need not stay resident for the whole session.
void releaseFreeHeap();

} // namespace tarvand::platform
