#include "view/LMQAutoScrollView.h"

#include "platform/automation/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "view/LMQAutoScrollViewDelegate.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Items named "第N张", no pictures; taps recorded.
class CarouselItems : public LMQAutoScrollViewDelegate {
public:
    std::optional<std::string> image(long) override { return std::nullopt; }
    std::optional<std::string> title(long index) override { return "第" + std::to_string(index) + "张"; }
    void scrollViewDidClickedAtPage(long page) override { taps.push_back(page); }
    std::vector<long> taps;
};

class LMQAutoScrollViewTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        carousel = LMQAutoScrollView::create(ui::Rect { 0, 0, 320, 180 }, items);
        window->addSubview(carousel);
        driver = automation::Driver(window);
    }

    void TearDown() override
    {
        carousel.reset();
        window.reset();
        CoreFixture::TearDown();
    }

    long page() const { return static_cast<long>(carousel->scrollView()->contentOffset().x / 320); }

    std::shared_ptr<CarouselItems> items = std::make_shared<CarouselItems>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LMQAutoScrollView> carousel;
    automation::Driver driver;
};

TEST_F(LMQAutoScrollViewTest, PagesCopyTheEndsAndTheAdvanceWrapsForward)
{
    carousel->initData(3);
    ASSERT_EQ(carousel->pages().size(), 5u);
    const std::vector<std::string> captions { "第2张", "第0张", "第1张", "第2张", "第0张" };
    for (std::size_t p = 0; p < captions.size(); ++p)
        EXPECT_EQ(carousel->captionLabel(p)->text(), captions[p]) << p;
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 0);
    EXPECT_TRUE(carousel->isTimerRunning());

    // Each advance slides forward; from the last item on to the first.
    carousel->stopTimer();
    for (long expected : { 1L, 2L, 0L, 1L }) {
        carousel->nextPage();
        advance(1); // the slide's animation
        EXPECT_EQ(carousel->pageControl()->currentPage(), expected);
        EXPECT_EQ(page(), expected + 1);
    }

    // Fewer items leave no page of the earlier ones.
    carousel->initData(1);
    EXPECT_EQ(carousel->pages().size(), 3u);
    EXPECT_EQ(carousel->captionLabel(0)->text(), "第0张");
    EXPECT_EQ(carousel->captionLabel(2)->text(), "第0张");
}

TEST_F(LMQAutoScrollViewTest, WithoutItemsTheTimerDoesNotRun)
{
    carousel->initData(0);
    EXPECT_EQ(carousel->pages().size(), 2u);
    EXPECT_FALSE(carousel->isTimerRunning());
    carousel->startTimer();
    EXPECT_FALSE(carousel->isTimerRunning());
}

TEST_F(LMQAutoScrollViewTest, DragsLandOnAPageAndWrapAroundTheEnds)
{
    carousel->initData(3);
    // Back across the first item: the last one, its own page.
    ASSERT_TRUE(driver.swipe(carousel, 200, 0));
    advance(2);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 2);
    EXPECT_EQ(page(), 3);
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentOffset().x, 960);
    EXPECT_TRUE(carousel->isTimerRunning());

    // On past the last: the first one.
    ASSERT_TRUE(driver.swipe(carousel, -200, 0));
    advance(2);
    EXPECT_EQ(carousel->pageControl()->currentPage(), 0);
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentOffset().x, 320);
}

TEST_F(LMQAutoScrollViewTest, TapsReportTheItemShownUnlessTurnedOff)
{
    carousel->initData(3);
    advance(LMQAutoScrollView::kInterval);
    advance(1);
    ASSERT_TRUE(driver.tap(carousel));
    EXPECT_EQ(items->taps, std::vector<long> { 1 });
    carousel->setSelectionType(1);
    ASSERT_TRUE(driver.tap(carousel));
    EXPECT_EQ(items->taps, std::vector<long> { 1 });
}

// A tap while the next item slides in opens that item, and the strip goes on
// to it, wherever in the slide the finger lands (before the strip has moved,
// short of half way, past it), also from the last item on to the first.
TEST_F(LMQAutoScrollViewTest, ATapDuringTheSlideOpensTheComingItemAndTheStripShowsIt)
{
    const struct {
        long from;
        double into; // seconds into the slide
    } cases[] = { { 0, 0 }, { 0, 0.05 }, { 0, 0.25 }, { 2, 0 }, { 2, 0.05 }, { 2, 0.25 } };
    for (const auto& c : cases) {
        SCOPED_TRACE("from item " + std::to_string(c.from) + ", " + std::to_string(c.into) + " s into the slide");
        carousel->initData(3);
        for (long shown = 0; shown < c.from; ++shown)
            advance(LMQAutoScrollView::kInterval);
        ASSERT_EQ(carousel->currentItem(), c.from);
        items->taps.clear();

        advance(LMQAutoScrollView::kInterval);
        advance(c.into);
        ASSERT_TRUE(driver.tap(carousel));
        advance(1);
        const long coming = (c.from + 1) % 3;
        EXPECT_EQ(items->taps, std::vector<long> { coming });
        EXPECT_EQ(carousel->pageControl()->currentPage(), coming);
        EXPECT_DOUBLE_EQ(carousel->scrollView()->contentOffset().x, static_cast<double>(coming + 1) * 320);
        EXPECT_TRUE(carousel->isTimerRunning());
    }
}

} // namespace
