#include "platform/pictures/DecodeTarget.h"

#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"
#include "support/OversizedPicture.h"

#include <gtest/gtest.h>

namespace {

using pictures::DecodeTarget;
using Mode = pictures::DecodeTarget::Mode;

class DecodeTargetTest : public test::CoreFixture {
protected:
    // These tests decode on the test's own thread.
    core::MainThreadAllowance decodeHere;
};

// A picture cut to a view's shape serves only the targets that show no more
// of it than it kept: an aspect-filled view of a shape as wide or narrower,
// never one that shows it whole or stretched.
TEST_F(DecodeTargetTest, APictureCutToAShapeMeetsOnlyTheTargetsThatShowNoMoreOfIt)
{
    // 1000 x 500, cut to a square: its middle half.
    auto cut = ui::Image::fromData(test::declaredPng(1000, 500), 1, { 100, 100 }, nullptr, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelSize(), ui::Size(100, 100));
    EXPECT_EQ(cut->keptPart(), ui::Size(0.5, 1));
    auto whole = ui::Image::fromData(test::declaredPng(1000, 500), 1, { 100, 100 });
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->keptPart(), ui::Size(1, 1));

    struct Case {
        const char* what;
        DecodeTarget target;
        bool cutMeets;
        bool wholeMeets;
    };
    const Case cases[] {
        { "the same shape", { 100, 100, Mode::Fill }, true, true },
        { "the same shape, smaller", { 50, 50, Mode::Fill }, true, true },
        { "a narrower shape", { 50, 100, Mode::Fill }, true, true },
        { "a wider shape", { 100, 50, Mode::Fill }, false, true },
        { "more pixels", { 120, 120, Mode::Fill }, false, false },
        { "stretched over the view", { 100, 100, Mode::Cover }, false, true },
        { "whole in the view", { 50, 50, Mode::Fit }, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.target.isMetBy(*cut), c.cutMeets);
        EXPECT_EQ(c.target.isMetBy(*whole), c.wholeMeets);
    }
}

TEST_F(DecodeTargetTest, TwoViewsShareOneCutOnlyWhenTheyHaveOneShape)
{
    struct Case {
        const char* what;
        DecodeTarget one;
        DecodeTarget other;
        DecodeTarget joined;
    };
    const Case cases[] {
        { "one shape", { 100, 50, Mode::Fill }, { 200, 100, Mode::Fill }, { 200, 100, Mode::Fill } },
        { "two shapes", { 100, 100, Mode::Fill }, { 200, 100, Mode::Fill }, { 200, 100, Mode::Cover } },
        { "filled and stretched", { 100, 100, Mode::Fill }, { 100, 100, Mode::Cover }, { 100, 100, Mode::Cover } },
        { "filled and fitted", { 100, 100, Mode::Fill }, { 50, 80, Mode::Fit }, { 100, 100, Mode::Cover } },
        { "fitted twice", { 100, 100, Mode::Fit }, { 50, 80, Mode::Fit }, { 100, 100, Mode::Fit } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.one.joined(c.other), c.joined);
        EXPECT_EQ(c.other.joined(c.one), c.joined);
    }
}

} // namespace
