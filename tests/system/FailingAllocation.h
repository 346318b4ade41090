#pragma once

#include <cstddef>

namespace test {

/// The next allocation with `new` of exactly `size` bytes on the calling thread throws std::bad_alloc. The system
/// tests' program replaces the global `new` and `delete` for this; all other allocations go on as ever.
void FailNextAllocationOf(std::size_t size);

} // namespace test
