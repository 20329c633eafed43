#pragma once

#include <cstdlib>
#include <functional>
#include <utility>

namespace test {

// For a death test of what outlives the process's end: runs `use`, then
// ends the process with exit code 0, `late` running while it ends, after
// the objects of static storage that `use` made have been destroyed (an exit
// handler registered before they were made runs after their destructors),
// as a late reply or a worker would. Whatever `late` reaches must still be
// there: a sanitized build stops the process otherwise.
//
//   EXPECT_EXIT(test::exitAfter(use, late), ::testing::ExitedWithCode(0), "");
[[noreturn]] inline void exitAfter(const std::function<void()>& use, std::function<void()> late)
{
    static auto* atExit = new std::function<void()>(); // never destroyed: the handler reads it last
    *atExit = std::move(late);
    std::atexit([] { (*atExit)(); });
    use();
    std::exit(0);
}

} // namespace test
