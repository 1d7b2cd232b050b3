// Records the largest single heap request made while armed, so a test can
// show that a reader refused an input before allocating for it. Under
// AddressSanitizer it uses the sanitizer's allocation hooks; elsewhere it
// wraps malloc, calloc and realloc of this executable. Include it in one
// source file of a test program.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define HARDENING_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HARDENING_ASAN 1
#endif
#endif

static std::atomic<int> allocProbeArmed{0};
static std::atomic<size_t> allocProbeLargest{0};

static inline void allocProbeRecord(size_t size)
{
    if (!allocProbeArmed.load(std::memory_order_relaxed)) return;
    size_t seen = allocProbeLargest.load(std::memory_order_relaxed);
    while (size > seen && !allocProbeLargest.compare_exchange_weak(seen, size)) {
    }
}

#ifdef HARDENING_ASAN
#include <sanitizer/allocator_interface.h>
static void allocProbeOnMalloc(const volatile void *, size_t size) { allocProbeRecord(size); }
static void allocProbeOnFree(const volatile void *) {}
static inline void allocProbeInstall()
{
    static int installed = __sanitizer_install_malloc_and_free_hooks(allocProbeOnMalloc,
                                                                     allocProbeOnFree);
    (void)installed;
}
#else
extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);
extern "C" void *malloc(size_t size) noexcept
{
    allocProbeRecord(size);
    return __libc_malloc(size);
}
extern "C" void *calloc(size_t count, size_t size) noexcept
{
    allocProbeRecord(count * size);
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *old, size_t size) noexcept
{
    allocProbeRecord(size);
    return __libc_realloc(old, size);
}
static inline void allocProbeInstall() {}
#endif

// Runs fn and answers the largest single request it made.
template <typename Fn> size_t allocProbeLargestDuring(Fn fn)
{
    allocProbeInstall();
    allocProbeLargest = 0;
    allocProbeArmed = 1;
    fn();
    allocProbeArmed = 0;
    return allocProbeLargest;
}
