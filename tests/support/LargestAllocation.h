#pragma once

#include <cstddef>

namespace test {

// The largest single block of memory the calling thread asks for while this
// lives, seen through the sanitizers' allocation hooks: what a piece of work
// holds at once, whatever other threads do meanwhile. Without a sanitizer
// nothing is seen and seen() is false.
//
//   test::LargestAllocation largest;
//   copyAPhoto();
//   if (largest.seen()) EXPECT_LT(largest.bytes(), 1 << 20);
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    // Whether this build can see allocations at all.
    bool seen() const;
    std::size_t bytes() const { return m_largest; }

private:
    std::size_t m_largest { 0 };
    std::size_t* m_outer { nullptr };
};

} // namespace test
