#include "Platform/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeapMemory(size_t bytes) {
#if defined(__GLIBC__)
  // Blocks up to half of it come from the heap instead of their own mapping, and the heap keeps
  // that much free at its top: a few megabytes freed and taken again each frame then cost nothing.
  mallopt(M_TRIM_THRESHOLD, (int)bytes);
  mallopt(M_MMAP_THRESHOLD, (int)(bytes / 2));
#else
  (void)bytes;
#endif
}
