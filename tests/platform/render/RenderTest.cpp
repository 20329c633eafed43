#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

namespace {

using namespace ui;

class RenderTest : public test::CoreFixture {
protected:
    // The colour at a point (in points) of a scale-2 snapshot.
    Color at(const Image& image, double x, double y) { return image.pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); }
    void expectColor(const Color& actual, const Color& expected, double tolerance = 0.02)
    {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
        EXPECT_NEAR(actual.a, expected.a, tolerance);
    }
};

TEST_F(RenderTest, SampleWindowShowsTheExpectedColours)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    window->setBackgroundColor(Color::white());

    auto red = View::create({ 10, 10, 100, 100 });
    red->setBackgroundColor(Color::red());
    window->addSubview(red);

    auto halfBlue = View::create({ 150, 10, 100, 100 });
    halfBlue->setBackgroundColor(Color::blue());
    halfBlue->setAlpha(0.5);
    window->addSubview(halfBlue);

    auto rounded = View::create({ 10, 150, 100, 100 });
    rounded->setBackgroundColor(Color::green());
    rounded->setCornerRadius(30);
    rounded->setBorderWidth(4);
    rounded->setBorderColor(Color::black());
    window->addSubview(rounded);

    auto clipper = View::create({ 150, 150, 50, 50 });
    clipper->setClipsToBounds(true);
    auto overflow = View::create({ 0, 0, 100, 100 });
    overflow->setBackgroundColor(Color::rgb(255, 129, 72));
    clipper->addSubview(overflow);
    window->addSubview(clipper);

    auto scaled = View::create({ 40, 300, 20, 20 });
    scaled->setBackgroundColor(Color::magenta());
    scaled->setTransform(AffineTransform::scale(3, 3)); // covers 20..80 x 280..340
    window->addSubview(scaled);

    auto hidden = View::create({ 150, 300, 50, 50 });
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    window->addSubview(hidden);

    auto picture = ImageView::create({ 220, 300, 80, 40 });
    picture->setImage(Image::filled(10, 10, Color::cyan()));
    picture->setContentMode(ContentMode::ScaleAspectFit); // a 40 x 40 square in the middle
    window->addSubview(picture);

    auto image = render::Renderer::snapshot(*window, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelSize(), Size(640, 1136));
    EXPECT_EQ(image->scale(), 2);

    expectColor(at(*image, 60, 60), Color::red());
    expectColor(at(*image, 5, 5), Color::white());
    expectColor(at(*image, 200, 60), Color(0.5, 0.5, 1, 1), 0.02);
    expectColor(at(*image, 60, 200), Color::green());
    expectColor(at(*image, 11, 151), Color::white()); // cut corner
    expectColor(at(*image, 60, 151), Color::black()); // border
    expectColor(at(*image, 175, 175), Color::rgb(255, 129, 72));
    expectColor(at(*image, 225, 225), Color::white()); // clipped away
    expectColor(at(*image, 22, 282), Color::magenta());
    expectColor(at(*image, 78, 338), Color::magenta());
    expectColor(at(*image, 175, 325), Color::white());
    expectColor(at(*image, 260, 320), Color::cyan());
    expectColor(at(*image, 225, 320), Color::white());

    const auto path = std::filesystem::path(home()) / "window.png";
    ASSERT_TRUE(render::Renderer::writePng(*window, path.string(), 2));
    auto reread = Image::fromFile(path.string());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->pixelSize(), Size(640, 1136));
    expectColor(at(*reread, 60, 60), Color::red());
}

TEST_F(RenderTest, CjkLabelInkLiesInItsMeasuredWidth)
{
    auto window = Window::create({ 0, 0, 320, 100 });
    window->setBackgroundColor(Color::white());
    const Font font = Font::systemFont(18);
    const std::string text = "重新加载";
    const Size measured = TextMeasure::singleLineSize(text, font);
    EXPECT_NEAR(measured.width, 4 * 18, 2);

    auto label = Label::create({ 20, 20, 200, 40 });
    label->setText(text);
    label->setFont(font);
    window->addSubview(label);
    auto image = render::Renderer::snapshot(*window, 2);
    ASSERT_TRUE(image);

    // Dark pixels: their horizontal extent must fall inside the measured box
    // and cover most of it.
    int minX = 10000, maxX = -1, dark = 0;
    for (int y = 40; y < 120; ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Color c = image->pixelAt(x, y);
            if (c.r + c.g + c.b < 1.5) {
                ++dark;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    ASSERT_GT(dark, 200);
    EXPECT_GE(minX, 2 * 20);
    EXPECT_LE(maxX, 2 * (20 + measured.width));
    EXPECT_GT(maxX - minX, 2 * measured.width * 0.85);
}

} // namespace
