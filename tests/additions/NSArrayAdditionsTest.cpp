#include "additions/NSArrayAdditions.h"

#include <gtest/gtest.h>

#include <string>

TEST(NSArrayAdditionsTest, FirstObjectOfEmptyAndFilledArrays)
{
    EXPECT_EQ(firstObject(std::vector<int> {}), nullptr);
    const std::vector<std::string> one { "a" };
    ASSERT_NE(firstObject(one), nullptr);
    EXPECT_EQ(*firstObject(one), "a");
    const std::vector<int> two { 4, 5 };
    EXPECT_EQ(*firstObject(two), 4);
}
