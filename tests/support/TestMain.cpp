// Shared test support lives in this library; gtest_main supplies main().
