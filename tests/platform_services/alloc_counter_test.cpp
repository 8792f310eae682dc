// The replaced global operator new of the test program, counting every allocation
// (alloc_counter.h); it holds no tests of its own.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/platform_services/alloc_counter.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}

std::size_t tanrok::test::allocation_count() { return g_allocations.load(); }

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
