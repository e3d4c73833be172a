#pragma once

// A replacement for the global operator new and delete, linked into a test
// binary, that counts what is allocated and makes an allocation fail on demand:
// every form that is not over-aligned, plain and array, throwing and nothrow,
// so that each block is released by the replacement that allocated it.

#include <cstddef>

namespace test {

// Makes the nth allocation from now on throw std::bad_alloc (1 for the very
// next one); 0 lets every allocation succeed.
void fail_allocation(std::size_t nth);

// The allocations made through operator new and not released yet.
std::size_t live_allocations();

}  // namespace test
