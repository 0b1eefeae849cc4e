/*
 * Keeps a per-thread tally of allocations, which `count` reads. Without the thread sanitizer the
 * replaced operators funnel into `allocate` or `allocateAligned`, which raise the tally; with it,
 * a hook does so. Frees don't lower it, so it measures calls made and not memory held.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread, so allocations on other threads stay out of a test's figure and no lock is needed.
thread_local std::size_t t_allocations = 0;
} // namespace

namespace AllocationCounter {
std::size_t count() { return t_allocations; }
} // namespace AllocationCounter

#ifdef ORNIK_THREAD_SANITIZER

// The thread sanitizer's runtime defines the allocation functions itself (clang links it statically, so
// a second definition does not link); its allocator hook counts every allocation instead, malloc's as
// well as operator new's.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {
// Runs inside the allocator, so it must not allocate itself.
void countAllocation(const volatile void*, std::size_t) { ++t_allocations; }
void ignoreFree(const volatile void*) {}
// Exists for its initialiser, which installs the hooks during static initialisation.
[[maybe_unused]] const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);
} // namespace

#else

namespace {
void* allocate(std::size_t size)
{
    ++t_allocations;
    // malloc(0) may return null, which would look like exhausted memory, so zero becomes one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++t_allocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// free suits memory from both malloc and aligned_alloc, so the delete forms can ignore size and
// alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#endif
