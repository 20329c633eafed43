#include "support/LargestAllocation.h"

// GCC says which sanitizer it builds with by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKARVO_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SKARVO_ALLOCATION_HOOKS 1
#endif
#endif

#if defined(SKARVO_ALLOCATION_HOOKS)
#include <sanitizer/allocator_interface.h>
#endif

namespace test {

namespace {

// Where the calling thread's largest block goes while a watch lives.
thread_local std::size_t* t_largest = nullptr;

#if defined(SKARVO_ALLOCATION_HOOKS)
void onAllocation(const volatile void*, std::size_t size)
{
    if (t_largest && size > *t_largest)
        *t_largest = size;
}

void onRelease(const volatile void*) {}

// Hooks cannot be taken out again: they are put in once and look at the
// thread's watch.
bool hooksInstalled()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    return installed;
}
#else
bool hooksInstalled()
{
    return false;
}
#endif

} // namespace

LargestAllocation::LargestAllocation()
    : m_outer(t_largest)
{
    hooksInstalled();
    t_largest = &m_largest;
}

LargestAllocation::~LargestAllocation()
{
    t_largest = m_outer;
    if (m_outer && m_largest > *m_outer)
        *m_outer = m_largest;
}

bool LargestAllocation::seen() const
{
    return hooksInstalled();
}

} // namespace test
