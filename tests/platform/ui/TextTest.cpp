/*
 * Exercises text measurement: single-line sizes and wrapped heights from TextMeasure, fitting text
 * into a box with truncation, TextLayout's truncation flag and line count, and Label's sizing.
 * Assertions compare one measurement against another or against loose bounds, such as one line
 * height or about one em per ideograph, rather than fixed pixel widths. Each test runs under
 * CoreFixture.
 */
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextMeasure.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace ui;

class TextTest : public test::CoreFixture {};

TEST_F(TextTest, SingleLineWidthGrowsWithTextAndSizeAndRoundsUp)
{
    const Font font = Font::systemFont(15);
    const Size one = TextMeasure::singleLineSize("Hello", font);
    const Size two = TextMeasure::singleLineSize("Hello Hello", font);
    // Five letters at 15 points must be wider than 20 points. The doubled string also contains a
    // space, so it must be wider than twice one word; the minus 2 allows for each result being
    // rounded up.
    EXPECT_GT(one.width, 20);
    EXPECT_GT(two.width, 2 * one.width - 2);
    // ceil leaves both values unchanged, so measured sizes are whole numbers rounded up, not
    // fractional.
    EXPECT_EQ(one.width, std::ceil(one.width));
    EXPECT_EQ(one.height, std::ceil(one.height));
    // A single line is within one point of the font's own line height.
    EXPECT_NEAR(one.height, font.lineHeight(), 1.0);
    // Doubling the point size must scale the width by more than 1.8, and a bold face must never be
    // narrower than the regular one.
    EXPECT_GT(TextMeasure::singleLineWidth("Hello", Font::systemFont(30)), 1.8 * one.width);
    EXPECT_GE(TextMeasure::singleLineWidth("Hello", Font::boldSystemFont(15)), one.width);
    // Fractional sizes are honoured.
    EXPECT_LT(TextMeasure::singleLineWidth("Hello Hello", Font::systemFont(14.5)),
              TextMeasure::singleLineWidth("Hello Hello", Font::systemFont(15.5)));
    // Empty text measures zero wide.
    EXPECT_EQ(TextMeasure::singleLineWidth("", font), 0);
}

TEST_F(TextTest, CjkTextIsAboutOneEmPerCharacter)
{
    // Four ideographs at 18 points: about 4 em wide, one line high.
    const Size size = TextMeasure::singleLineSize("重新加载", Font::systemFont(18));
    // At 18 points, four ideographs must be 70 to 74 points wide (4 × 18 ± 2).
    EXPECT_GE(size.width, 4 * 18 - 2);
    EXPECT_LE(size.width, 4 * 18 + 2);
    // The height lies strictly between one em (18) and two em (36).
    EXPECT_GT(size.height, 18);
    EXPECT_LT(size.height, 36);
}

TEST_F(TextTest, WrappedHeightByWordAndByCharacter)
{
    const Font font = Font::systemFont(15);
    // One line's height, taken from a single glyph, is the unit for the wrapped heights below.
    const double line = TextMeasure::singleLineSize("x", font).height;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const double wide = TextMeasure::heightForWidth(text, font, 1000);
    const double narrow = TextMeasure::heightForWidth(text, font, 80);
    // At 1000 points the whole sentence fits on one line; at 80 points it needs at least four
    // lines, less 2 points for rounding.
    EXPECT_NEAR(wide, line, 1);
    EXPECT_GE(narrow, 4 * line - 2);

    // A word longer than the width still breaks; character wrap fills lines better.
    const std::string longWord = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
    // 52 letters with no space at 60 points wide must still span more than three lines, so a word
    // wider than the width is broken inside itself.
    EXPECT_GT(TextMeasure::heightForWidth(longWord, font, 60), 3 * line);
    // Character wrap is never taller than word wrap at the same width.
    EXPECT_LE(TextMeasure::heightForWidth(text, font, 80, LineBreakMode::CharWrap), narrow);
    // CJK text wraps between any two characters.
    EXPECT_NEAR(TextMeasure::heightForWidth("请检查您的手机是否联网", Font::systemFont(15), 50), 4 * line, 4);
}

TEST_F(TextTest, SizeInBoxKeepsWholeLinesAndTruncatesTheLast)
{
    const Font font = Font::systemFont(15);
    const double line = TextMeasure::singleLineSize("x", font).height;
    const std::string text = "the quick brown fox jumps over the lazy dog and keeps running far away";
    // The box is 2.5 lines tall, so only two whole lines fit; the half line is dropped rather than
    // drawn clipped.
    const Size box { 100, 2.5 * line };
    const Size tail = TextMeasure::sizeInBox(text, font, box, LineBreakMode::TruncateTail);
    EXPECT_NEAR(tail.height, 2 * line, 1);
    // Truncation keeps the result within the 100-point width.
    EXPECT_LE(tail.width, 100);
    const Size fits = TextMeasure::sizeInBox("short", font, box, LineBreakMode::TruncateTail);
    // Text that fits measures exactly as its single-line size.
    EXPECT_EQ(fits, TextMeasure::singleLineSize("short", font));

    TextLayout::Options options;
    options.width = 100;
    options.maxHeight = box.height;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    // With maxHeight set, the layout stops at two lines and reports the text as truncated.
    TextLayout layout(text, font, options);
    EXPECT_TRUE(layout.isTruncated());
    EXPECT_EQ(layout.lineCount(), 2);
    options.lineBreakMode = LineBreakMode::WordWrap;
    // Word wrap under the same maxHeight clips to two lines as well and also reports truncation.
    TextLayout clipped(text, font, options);
    EXPECT_TRUE(clipped.isTruncated());
    EXPECT_EQ(clipped.lineCount(), 2);
}

TEST_F(TextTest, InvalidUtf8IsRepairedNotRejected)
{
    // The bytes 0xff and 0xfe never occur in valid UTF-8, so the string is malformed; a width
    // above 10 shows the surrounding letters are still measured.
    const std::string bad = std::string("ab") + char(0xff) + char(0xfe) + "cd";
    EXPECT_GT(TextMeasure::singleLineWidth(bad, Font::systemFont(15)), 10);
}

TEST_F(TextTest, LabelSizesAndTruncation)
{
    // A 60×20 frame; labels do not take touches by default.
    auto label = Label::create({ 0, 0, 60, 20 });
    EXPECT_FALSE(label->isUserInteractionEnabled());
    label->setFont(Font::systemFont(15));
    label->setText("a rather long title for a label");
    const Size single = TextMeasure::singleLineSize(label->text(), label->font());
    // sizeThatFits returns the full single-line size even though it is wider than the 60 points
    // offered; the frame stays 60 wide, so the label reports truncation.
    EXPECT_EQ(label->sizeThatFits({ 60, 20 }), single);
    EXPECT_TRUE(label->isTruncated());
    // sizeToFit keeps the origin and takes that single-line size, after which nothing is cut off.
    label->sizeToFit();
    EXPECT_EQ(label->frame(), Rect(0, 0, single.width, single.height));
    EXPECT_FALSE(label->isTruncated());

    // Several lines wrap at the width given; numberOfLines caps them.
    label->setNumberOfLines(0);
    label->setFrame({ 0, 0, 80, 20 });
    // A zero height in the offered size leaves only the 80-point width as the wrap limit; the
    // result matches heightForWidth within half a point.
    const Size wrapped = label->sizeThatFits({ 80, 0 });
    EXPECT_LE(wrapped.width, 80);
    EXPECT_NEAR(wrapped.height, TextMeasure::heightForWidth(label->text(), label->font(), 80), 0.5);
    label->setNumberOfLines(2);
    // Capping at two lines gives two font line heights, within one point.
    EXPECT_NEAR(label->sizeThatFits({ 80, 0 }).height, 2 * label->font().lineHeight(), 1);

    label->setText("");
    // Empty text sizes to zero in both dimensions.
    EXPECT_EQ(label->sizeThatFits({ 80, 0 }), Size(0, 0));
}

} // namespace
