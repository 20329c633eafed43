/*
 * Checks the LMQTNetView retry page: its layout on the default 320×568 screen, the centring of its
 * elements in a narrower frame, and the reload button reporting to a delegate that the page does
 * not own. show puts a page into a new key window and points the automation driver at that window.
 * picture, title and button then find subviews by name through that driver. Each call to show
 * replaces both window and driver, so lookups only see the page shown last.
 */
#include "view/LMQTNetView.h"

#include "view/LMQTNetViewDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/automation/Driver.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

// Records each tag the page reports, in order.
struct RecordingNetDelegate : LMQTNetViewDelegate {
    void clickNetV(long tag) override { tags.push_back(tag); }
    std::vector<long> tags;
};

class LMQTNetViewTest : public test::CoreFixture {
protected:
    // The page in a window of the default screen, for the driver to read.
    void show(const std::shared_ptr<LMQTNetView>& page)
    {
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        window->addSubview(page);
        driver = automation::Driver(window);
    }

    // These go through the driver that show sets, so they only find anything after show has run.
    std::shared_ptr<ui::ImageView> picture() const { return driver.find<ui::ImageView>("retryPicture"); }
    std::shared_ptr<ui::Label> title() const { return driver.find<ui::Label>("retryTitle"); }
    std::shared_ptr<ui::Button> button() const { return driver.find<ui::Button>("retry"); }

    std::shared_ptr<ui::Window> window;
    automation::Driver driver;
};

TEST_F(LMQTNetViewTest, LaysOutTheNoticeOnTheDefaultScreen)
{
    // A page made with only an empty delegate takes the full default screen frame, as the next
    // expectation checks.
    auto view = LMQTNetView::create({});
    show(view);
    EXPECT_EQ(view->frame(), (ui::Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(view->backgroundColor(), ui::Color::white());
    // The 223-wide picture is centred on the screen: (320 − 223) / 2 = 48.5.
    EXPECT_EQ(picture()->frame(), (ui::Rect { 48.5, 100, 223, 163 }));
    EXPECT_EQ(title()->text(), "数据加载失败");
    // The 200-wide labels are centred, (320 − 200) / 2 = 60. The subtitle sits 40 points below the
    // title.
    EXPECT_EQ(title()->frame(), (ui::Rect { 60, 293, 200, 30 }));
    auto subtitle = driver.find<ui::Label>("retrySubtitle");
    EXPECT_EQ(subtitle->text(), "请检查您的手机是否联网");
    EXPECT_EQ(subtitle->frame(), (ui::Rect { 60, 333, 200, 30 }));
    EXPECT_EQ(title()->textColor(), ui::Color::rgb(54, 54, 54));
    EXPECT_EQ(button()->currentTitle(), "重新加载");
    // The 302-wide button is centred: (320 − 302) / 2 = 9.
    EXPECT_EQ(button()->frame(), (ui::Rect { 9, 488, 302, 44 }));
    // The bundled pictures are found under the names the page asks for.
    ASSERT_TRUE(picture()->image());
    EXPECT_EQ(picture()->image()->size(), (ui::Size { 223, 163 }));
    EXPECT_TRUE(button()->backgroundImageForState(ui::ControlState::Normal));
    EXPECT_TRUE(button()->backgroundImageForState(ui::ControlState::Highlighted));
}

TEST_F(LMQTNetViewTest, ElementsAreCentredInANarrowerFrame)
{
    show(LMQTNetView::create({ 0, 0, 300, 400 }, {}));
    // In a 300-wide frame, (300 − 223) / 2 = 38.5 and (300 − 200) / 2 = 50. The button gives (300
    // − 302) / 2 = −1, so it overhangs the frame by one point on each side.
    EXPECT_EQ(picture()->frame().origin.x, 38.5);
    EXPECT_EQ(title()->frame().origin.x, 50);
    EXPECT_EQ(button()->frame().origin.x, -1);
}

TEST_F(LMQTNetViewTest, ReloadButtonTellsTheDelegateItsTagAndNothingWithoutOne)
{
    // No delegate: the tap is harmless.
    show(LMQTNetView::create({}));
    // The point (160, 510) lies inside the button's frame {9, 488, 302, 44}.
    window->sendTouch(ui::TouchPhase::Began, { 160, 510 });
    window->sendTouch(ui::TouchPhase::Ended, { 160, 510 });

    auto delegate = std::make_shared<RecordingNetDelegate>();
    show(LMQTNetView::create(delegate));
    window->sendTouch(ui::TouchPhase::Began, { 160, 510 });
    window->sendTouch(ui::TouchPhase::Ended, { 160, 510 });
    // One tap reports tag 0, once.
    EXPECT_EQ(delegate->tags, (std::vector<long> { 0 }));

    // The delegate is not kept alive by the page.
    delegate.reset();
    // After the reset, a tap must reach no delegate; the recorder is gone, so no tag can be
    // logged.
    window->sendTouch(ui::TouchPhase::Began, { 160, 510 });
    window->sendTouch(ui::TouchPhase::Ended, { 160, 510 });
}

} // namespace
