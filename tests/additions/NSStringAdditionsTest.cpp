#include "additions/NSStringAdditions.h"

#include <gtest/gtest.h>

#include <string>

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
