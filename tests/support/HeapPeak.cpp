#include "support/HeapPeak.h"

#include <cstddef>
#include <cstdint>

// GCC says which sanitizer it builds with by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKARVO_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SKARVO_HEAP_HOOKS 1
#endif
#endif

#ifdef SKARVO_HEAP_HOOKS
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtimes have the allocator hooks without shipping their header.
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
}
#endif
#endif

namespace test {

namespace {

// This thread's watch: whether one runs, what it holds now and at most.
thread_local bool t_watching = false;
thread_local std::int64_t t_held = 0;
thread_local std::int64_t t_peak = 0;
thread_local std::size_t t_largest = 0;

#ifdef SKARVO_HEAP_HOOKS
void onMalloc(const volatile void*, std::size_t size)
{
    if (!t_watching)
        return;
    t_held += static_cast<std::int64_t>(size);
    if (t_held > t_peak)
        t_peak = t_held;
    if (size > t_largest)
        t_largest = size;
}

void onFree(const volatile void* pointer)
{
    if (t_watching && pointer)
        t_held -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}

bool installed()
{
    // Hooks cannot be removed: installed once, they count only while a
    // watch runs on their thread.
    static const bool done = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return done;
}
#else
bool installed()
{
    return false;
}
#endif

} // namespace

bool HeapPeak::available()
{
    return installed();
}

HeapPeak::HeapPeak()
{
    installed();
    t_held = 0;
    t_peak = 0;
    t_largest = 0;
    t_watching = true;
}

HeapPeak::~HeapPeak()
{
    t_watching = false;
}

std::size_t HeapPeak::peak() const
{
    return static_cast<std::size_t>(t_peak);
}

std::size_t HeapPeak::largestBlock() const
{
    return t_largest;
}

} // namespace test
