/*
 * Replaces the global operator new and delete with malloc and free wrappers, so every heap
 * allocation in the linked binary bumps one counter. Tests read the counter before and after a
 * call to count its allocations.
 */
#include "CountingNew.h"

#include <cstdlib>
#include <new>

// Being a function-local static, the counter is ready even for allocations made during static
// initialisation.
long& CountedAllocations() {
  static long count = 0;
  return count;
}

// Every plain and nothrow form, so each allocation is counted and freed by its own pair.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++CountedAllocations();
  // A zero-byte request asks malloc for one byte, so new still returns a usable pointer instead of
  // throwing.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The array forms forward to the scalar ones, so each allocation is counted once.
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++CountedAllocations();
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// No delete form decrements the counter, so it counts allocations made, not memory held.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
