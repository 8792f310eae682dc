// Counts the heap allocations of the test program, so a test can show that a
// sequence of device calls allocates nothing.
#pragma once

#include <cstddef>

namespace tanrok::test {

// Allocations made by operator new since the program started.
std::size_t allocation_count();

}  // namespace tanrok::test
