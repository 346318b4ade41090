/*
 * Replaces the program's heap operators so that a test can make one allocation of a chosen size
 * fail. FailNextAllocationOf stores the size in failingSize, and the matching request clears it as
 * it throws. The nothrow forms of new take the same path, with the exception turned into null.
 */
#include "FailingAllocation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

// Every form of the global new and delete is replaced, so that each piece of memory is freed by the allocator that
// gave it, whichever form a caller uses.

namespace {

// Zero means that no failure is armed. Atomic, so that of several threads asking for the armed
// size at once only one fails.
std::atomic<std::size_t> failingSize = 0;

void* Allocate(std::size_t size, std::size_t alignment)
{
    // A failed exchange overwrites its first argument, so it gets a copy and size stays intact for
    // the allocation below. A request for 0 bytes would match the idle value and throw unasked.
    std::size_t failing = size;
    if (size != 0 && failingSize.compare_exchange_strong(failing, 0))
        throw std::bad_alloc();
    // At least one byte is requested, as malloc(0) may return null, which would pass for exhausted
    // memory.
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t))
        memory = std::malloc(std::max<std::size_t>(size, 1));
    else if (::posix_memalign(&memory, alignment, std::max<std::size_t>(size, 1)) != 0)
        memory = nullptr;
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

std::size_t Alignment(std::align_val_t alignment)
{
    return static_cast<std::size_t>(alignment);
}

} // namespace

// With 4096 armed, a request for 4000 bytes succeeds, the next for 4096 throws and the one after
// it succeeds.
void test::FailNextAllocationOf(std::size_t size)
{
    failingSize = size;
}

void* operator new(std::size_t size)
{
    return Allocate(size, kPlain);
}

void* operator new[](std::size_t size)
{
    return Allocate(size, kPlain);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, kPlain);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, kPlain);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, Alignment(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return Allocate(size, Alignment(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, Alignment(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size, Alignment(alignment));
}

// Memory from malloc and from posix_memalign is freed alike, so the other forms can ignore size
// and alignment.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
