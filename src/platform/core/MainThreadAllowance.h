#pragma once

namespace core {

// While one lives on a thread, SK_ASSERT_OFF_MAIN_THREAD lets that thread do
// the slow work it guards. For the few places that must have the result at
// once and keep it small: the bundled pictures the screens name (small, ours,
// decoded once and kept), and tests that check such work directly.
//
//     core::MainThreadAllowance bundled;
//     auto image = Image::fromFile(path);
class MainThreadAllowance {
public:
    MainThreadAllowance();
    ~MainThreadAllowance();
    MainThreadAllowance(const MainThreadAllowance&) = delete;
    MainThreadAllowance& operator=(const MainThreadAllowance&) = delete;

    // Whether one lives on the calling thread.
    static bool isActive();
};

} // namespace core
