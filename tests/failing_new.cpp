#include "failing_new.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t g_allocations_until_failure = 0;  // 0: none fails
std::size_t g_live_allocations = 0;

void* allocate(std::size_t size)
{
    // Set to 3, two calls pass, the third reaches 0 and throws, and later ones succeed because 0
    // disarms the countdown.
    if (g_allocations_until_failure != 0 && --g_allocations_until_failure == 0) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhaustion.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++g_live_allocations;
    return block;
}

void release(void* block) noexcept
{
    // Deleting null is legal and was never counted.
    if (block != nullptr) {
        --g_live_allocations;
        std::free(block);
    }
}

}  // namespace

namespace test {

void fail_allocation(std::size_t nth)
{
    g_allocations_until_failure = nth;
}

std::size_t live_allocations()
{
    return g_live_allocations;
}

}  // namespace test

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

// The nothrow forms, as the standard library's own: the allocation above, its
// failure a null pointer. A caller that allocates with them (GoogleTest 1.16
// does) releases with operator delete, which must then be the one here.
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept
{
    release(block);
}

void operator delete[](void* block) noexcept
{
    release(block);
}

// The size goes unused, since free needs only the pointer.
void operator delete(void* block, std::size_t /*size*/) noexcept
{
    release(block);
}

void operator delete[](void* block, std::size_t /*size*/) noexcept
{
    release(block);
}

void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept
{
    release(block);
}

void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept
{
    release(block);
}
