#pragma once

#include <cstddef>

namespace test {

// The most heap this thread held at once, above what it held when the watch
// began, while the watch lasts: what a piece of work allocated at its peak,
// however its libraries allocate (malloc and new alike), and the largest
// single block it asked for. Needs the sanitizers' allocator hooks: where the
// build has none, available() is false and both stay 0.
//
//   test::HeapPeak watch;
//   decode(...);
//   EXPECT_LT(watch.peak(), 4u << 20);
class HeapPeak {
public:
    static bool available();

    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    std::size_t peak() const;
    std::size_t largestBlock() const;
};

} // namespace test
