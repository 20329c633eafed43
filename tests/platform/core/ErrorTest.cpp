/*
 * Checks Error::messageOr: it returns the error's own message when one is present and non-empty,
 * white space included, and the given fallback otherwise, even when that fallback is empty.
 */
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ErrorTest, TheMessageShownIsTheServersWhenItSaysSomethingElseTheFallback)
{
    struct Case {
        const char* name;
        std::optional<std::string> msg;
        const char* fallback;
        std::string shown;
    };
    const std::vector<Case> cases {
        { "the server's message", "盒子不在列表中", "数据异常", "盒子不在列表中" },
        { "no message (the client's own failures)", std::nullopt, "网络异常", "网络异常" },
        { "an empty message", "", "切屏失败", "切屏失败" },
        { "an empty fallback", std::nullopt, "", "" },
        { "a message of white space is a message", " ", "数据异常", " " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every other field is fixed; only the message differs between cases.
        core::Error error { "server", 1202, c.msg, 1202, "" };
        EXPECT_EQ(error.messageOr(c.fallback), c.shown);
    }
}

} // namespace
