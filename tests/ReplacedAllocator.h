// What the two allocation test programs share when they replace the global
// operator new and delete: whether the build lets them, and the operators
// their own stand in front of.
#ifndef KEST_TEST_REPLACEDALLOCATOR_H
#define KEST_TEST_REPLACEDALLOCATOR_H

// AddressSanitizer brings its own operator new and delete and checks that
// each block goes back the way it came; with it nothing is replaced and the
// tests skip.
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

#if KEST_REPLACE_ALLOCATOR
#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>

namespace kest_test {

typedef void* (*Allocator)(std::size_t);
typedef void (*Deallocator)(void*);

// The operator that this program's own stands in front of, so that every
// block goes back to where it came from, also when a tool such as valgrind
// stands in for the allocator.
template <class Function> Function NextOperator(const char* symbol)
{
    Function next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
    if (next == nullptr) std::abort();
    return next;
}

inline Allocator NextNew(bool array)
{
    // The mangled names take the size as unsigned long or unsigned int.
    const bool wide = sizeof(std::size_t) == sizeof(unsigned long);
    static const Allocator single = NextOperator<Allocator>(wide ? "_Znwm" : "_Znwj");
    static const Allocator many = NextOperator<Allocator>(wide ? "_Znam" : "_Znaj");
    return array ? many : single;
}

inline Deallocator NextDelete(bool array)
{
    static const Deallocator single = NextOperator<Deallocator>("_ZdlPv");
    static const Deallocator many = NextOperator<Deallocator>("_ZdaPv");
    return array ? many : single;
}

} // namespace kest_test
#endif

#endif // KEST_TEST_REPLACEDALLOCATOR_H
