#include "additions/NSStringAdditions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(NSStringAdditionsTest, SubstringFromIndexTakesTheHalfOpenRangeAndClamps)
{
    const std::string url = "assets-library://asset/asset.jpg?id=1&ext=jpg";
    const auto start = url.find("ext=") + 4;
    EXPECT_EQ(substringFromIndex(url, start, url.size()), "jpg");
    EXPECT_EQ(substringFromIndex("abcdef", 1, 3), "bc");
    EXPECT_EQ(substringFromIndex("abcdef", 0, 6), "abcdef");

    // Out of range: clamped, never thrown.
    EXPECT_EQ(substringFromIndex("abcdef", 4, 100), "ef");
    EXPECT_EQ(substringFromIndex("abcdef", 3, std::string::npos), "def");
    EXPECT_EQ(substringFromIndex("abcdef", 7, 9), "");
    EXPECT_EQ(substringFromIndex("abcdef", 4, 2), "");
    EXPECT_EQ(substringFromIndex("", 0, 1), "");
}

TEST(NSStringAdditionsTest, TrimmingTakesWhiteSpaceAndLineBreaksFromBothEndsOnly)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "  86001003 ", "86001003" },
        { "\t\n客厅\r\n", "客厅" },
        { "主 卧", "主 卧" },                           // inside stays
        { "\xE3\x80\x80书房\xE3\x80\x80", "书房" },      // ideographic space
        { "\xC2\xA0x\xE2\x80\xA8", "x" },                // no-break space, line separator
        { " \xE2\x80\x83 ", "" },                        // only spaces
        { "", "" },
        { "\xE3\x80", "\xE3\x80" },                      // cut UTF-8 is no space
        { "a\xE3", "a\xE3" },
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(trimmedWhitespaceAndNewlines(text), trimmed) << text;
}
