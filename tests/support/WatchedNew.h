// The global operator new and delete of a test program that watches its own
// allocations. Each forwards to the operator it replaces, found with
// dlsym(RTLD_NEXT), so that every block goes back to where it came from, also
// when a tool such as valgrind stands in for the allocator. One source of
// the program includes this header and defines the three hooks below.
//
// AddressSanitizer brings its own operators and checks that each block goes
// back the way it came: with it nothing is replaced, KEST_REPLACE_ALLOCATOR
// is 0, and the program's tests skip.
#ifndef KEST_TESTS_WATCHED_NEW_H
#define KEST_TESTS_WATCHED_NEW_H

#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KEST_REPLACE_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEST_REPLACE_ALLOCATOR 0
#endif
#endif
#ifndef KEST_REPLACE_ALLOCATOR
#define KEST_REPLACE_ALLOCATOR 1
#endif

namespace kest_watched_new {

// Before a block of `size` bytes is made; may throw std::bad_alloc.
void BeforeAllocation(std::size_t size);
// After `block` was made, and before it is returned (never null).
void AfterAllocation(void* block);
void BeforeRelease(void* block);

#if KEST_REPLACE_ALLOCATOR
namespace detail {

template <class Function> Function Next(const char* symbol)
{
    Function next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
    if (next == nullptr) std::abort();
    return next;
}

inline void* Take(std::size_t size, bool array)
{
    typedef void* (*Allocator)(std::size_t);
    // The mangled names take the size as unsigned long or unsigned int.
    const bool wide = sizeof(std::size_t) == sizeof(unsigned long);
    static const Allocator single = Next<Allocator>(wide ? "_Znwm" : "_Znwj");
    static const Allocator many = Next<Allocator>(wide ? "_Znam" : "_Znaj");
    BeforeAllocation(size);
    void* block = array ? many(size) : single(size);
    AfterAllocation(block);
    return block;
}

inline void Give(void* block, bool array)
{
    typedef void (*Deallocator)(void*);
    static const Deallocator single = Next<Deallocator>("_ZdlPv");
    static const Deallocator many = Next<Deallocator>("_ZdaPv");
    if (block == nullptr) return;
    BeforeRelease(block);
    if (array)
        many(block);
    else
        single(block);
}

} // namespace detail
#endif

} // namespace kest_watched_new

#if KEST_REPLACE_ALLOCATOR
void* operator new(std::size_t size)
{
    return kest_watched_new::detail::Take(size, false);
}
void* operator new[](std::size_t size)
{
    return kest_watched_new::detail::Take(size, true);
}
void operator delete(void* block) noexcept
{
    kest_watched_new::detail::Give(block, false);
}
void operator delete[](void* block) noexcept
{
    kest_watched_new::detail::Give(block, true);
}
void operator delete(void* block, std::size_t) noexcept
{
    kest_watched_new::detail::Give(block, false);
}
void operator delete[](void* block, std::size_t) noexcept
{
    kest_watched_new::detail::Give(block, true);
}
#endif

#endif // KEST_TESTS_WATCHED_NEW_H
