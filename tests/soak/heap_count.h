// Counting heap allocations: every malloc, calloc, realloc and operator new
// of the process while counting is on.
#pragma once

#include <cstddef>
#include <cstdint>

struct heap_counts {
    uint64_t allocations;
    uint64_t first_size;  // bytes asked for by the first one counted
};

// Called by the soak's child once play has begun, and at its end.
void heap_count_start();
void heap_count_stop();
heap_counts heap_count_read();
// With this on, the first allocation counted writes its call stack to
// standard error (not under the address or thread sanitizer, whose allocator runs the
// count itself).
void heap_count_trace_first(bool on);
