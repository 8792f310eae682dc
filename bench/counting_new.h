// Counts the heap allocations of a benchmark program, so that its figures show
// whether the measured work touches the heap. Included by one file of each
// program that wants the count: it replaces the global operator new and delete.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_heap {

inline std::atomic<uint64_t> g_allocations{0};

// Allocations made by operator new since the program started.
inline uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace bench_heap

// (The pair below is malloc and free by design; gcc cannot see that.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    bench_heap::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
