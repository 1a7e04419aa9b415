#include "Platform/Memory.h"

#include <cstdint>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__unix__)
#include <sys/mman.h>
#endif

void ReturnFreeHeapPages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

namespace {
constexpr size_t kSmallPage = 4096;
size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }
}  // namespace

void* AllocateMappedBuffer(size_t bytes) {
  if (bytes == 0) return nullptr;
#if defined(__unix__)
  const size_t length = RoundUp(bytes, kSmallPage);
  // A huge page's worth more, so that the buffer can start on a huge page's boundary.
  const size_t slack = kMappedBufferMinBytes;
  if (length > SIZE_MAX - slack) return nullptr;
  void* mapped = mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = RoundUp(start, slack);
  if (aligned > start) munmap(mapped, aligned - start);
  if (const size_t tail = start + length + slack - (aligned + length); tail > 0)
    munmap(reinterpret_cast<void*>(aligned + length), tail);
#if defined(MADV_HUGEPAGE)
  // Only a hint: where huge pages are off the buffer is made of small ones.
  if (length >= kMappedBufferMinBytes) madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
#else
  return ::operator new(bytes, std::nothrow);
#endif
}

void FreeMappedBuffer(void* buffer, size_t bytes) {
  if (!buffer) return;
#if defined(__unix__)
  munmap(buffer, RoundUp(bytes, kSmallPage));
#else
  ::operator delete(buffer);
#endif
}
