#pragma once

// The main-thread rule in code: views, controllers and request completions
// are touched on the main loop's thread only. SK_ASSERT_MAIN_THREAD() stops
// the program with a message naming the function when that rule is broken;
// it is checked in debug builds and in the sanitizer and thread-sanitizer
// builds the tests run in (SKARVO_THREAD_CHECKS), and is nothing in a release
// build.
//
//     void View::setFrame(const Rect& frame)
//     {
//         SK_ASSERT_MAIN_THREAD();
//         ...
//
// SK_ASSERT_OFF_MAIN_THREAD() is the opposite rule, for work too slow for the
// main loop (decoding a picture): it stops the program when called there,
// unless a core::MainThreadAllowance lives on that thread.

#if !defined(NDEBUG) || defined(SKARVO_THREAD_CHECKS)
#define SK_THREAD_CHECKS_ON 1
#define SK_ASSERT_MAIN_THREAD() ::core::assertMainThread(__func__, __FILE__, __LINE__)
#define SK_ASSERT_OFF_MAIN_THREAD() ::core::assertOffMainThread(__func__, __FILE__, __LINE__)
#else
#define SK_THREAD_CHECKS_ON 0
#define SK_ASSERT_MAIN_THREAD() static_cast<void>(0)
#define SK_ASSERT_OFF_MAIN_THREAD() static_cast<void>(0)
#endif

namespace core {

// Aborts, naming the caller, unless called on the main loop's thread.
void assertMainThread(const char* function, const char* file, int line);
// Aborts, naming the caller, when called on the main loop's thread while no
// MainThreadAllowance lives there.
void assertOffMainThread(const char* function, const char* file, int line);

} // namespace core
