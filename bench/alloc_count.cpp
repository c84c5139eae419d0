/*
 * Replaces the global operator new and delete with ones built on malloc and free, and counts the
 * allocations of each thread separately.
 */
#include "bench/alloc_count.h"

#include <cstdlib>
#include <new>

namespace {
thread_local uint64_t gAllocations = 0;

void* Allocate(std::size_t size) {
  ++gAllocations;
  // malloc(0) may return null, which would look like a failure here, so it asks for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

namespace bench {
uint64_t AllocationsOnThisThread() { return gAllocations; }
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
