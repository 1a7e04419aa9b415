#pragma once
#include <cstddef>

// Gives the heap's free pages back to the system. glibc returns only the free space at the top of
// the heap by itself; pages freed between live blocks (a compiler's discarded work, a finished
// loader's buffers) stay resident until this is called. Takes about a millisecond; call it after
// a large release, not per frame.
void ReturnFreeHeapPages();

// A buffer of `bytes` mapped on its own, asked for on huge pages where the system gives them on
// request (transparent huge pages in "madvise" mode): filling fresh memory costs a fault per
// page, and a decoded 1024 x 1024 picture spends more time in its 1024 small pages' faults than in
// its decode. Null when the system has no memory for it. Free it with FreeMappedBuffer and the
// same size: its pages go back to the system at once.
void* AllocateMappedBuffer(size_t bytes);
void FreeMappedBuffer(void* buffer, size_t bytes);
// The size from which a buffer is worth a mapping of its own: one huge page.
constexpr size_t kMappedBufferMinBytes = size_t(2) << 20;
