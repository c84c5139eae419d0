#pragma once
// Heap allocations made on the calling thread: this benchmark binary replaces the global
// operator new to count them, so a benchmark can tell how many a frame makes.

#include <cstdint>

namespace bench {

uint64_t AllocationsOnThisThread();

}  // namespace bench
