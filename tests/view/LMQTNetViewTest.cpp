#include "view/LMQTNetView.h"

#include "view/LMQTNetViewDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

struct RecordingNetDelegate : LMQTNetViewDelegate {
    void clickNetV(long tag) override { tags.push_back(tag); }
    std::vector<long> tags;
};

class LMQTNetViewTest : public test::CoreFixture {};

TEST_F(LMQTNetViewTest, LaysOutTheNoticeOnTheDefaultScreen)
{
    auto view = LMQTNetView::create();
    EXPECT_EQ(view->frame(), (ui::Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(view->backgroundColor(), ui::Color::white());
    EXPECT_EQ(view->imageView()->frame(), (ui::Rect { 48.5, 100, 223, 163 }));
    EXPECT_EQ(view->titleLabel()->text(), "数据加载失败");
    EXPECT_EQ(view->titleLabel()->frame(), (ui::Rect { 60, 293, 200, 30 }));
    EXPECT_EQ(view->subtitleLabel()->text(), "请检查您的手机是否联网");
    EXPECT_EQ(view->subtitleLabel()->frame(), (ui::Rect { 60, 333, 200, 30 }));
    EXPECT_EQ(view->titleLabel()->textColor(), ui::Color::rgb(54, 54, 54));
    EXPECT_EQ(view->button()->currentTitle(), "重新加载");
    EXPECT_EQ(view->button()->frame(), (ui::Rect { 9, 488, 302, 44 }));
    // The bundled pictures are found under the names the page asks for.
    ASSERT_TRUE(view->imageView()->image());
    EXPECT_EQ(view->imageView()->image()->size(), (ui::Size { 223, 163 }));
    EXPECT_TRUE(view->button()->backgroundImageForState(ui::ControlState::Normal));
    EXPECT_TRUE(view->button()->backgroundImageForState(ui::ControlState::Highlighted));
}

TEST_F(LMQTNetViewTest, ElementsAreCentredInANarrowerFrame)
{
    auto view = LMQTNetView::create({ 0, 0, 300, 400 });
    EXPECT_EQ(view->imageView()->frame().origin.x, 38.5);
    EXPECT_EQ(view->titleLabel()->frame().origin.x, 50);
    EXPECT_EQ(view->button()->frame().origin.x, -1);
}

TEST_F(LMQTNetViewTest, ReloadButtonTellsTheDelegateItsTagAndNothingWithoutOne)
{
    auto window = ui::Window::create({ 0, 0, 320, 568 });
    window->makeKeyAndVisible();
    auto view = LMQTNetView::create();
    window->addSubview(view);

    // No delegate: the tap is harmless.
    window->sendTouch(ui::TouchPhase::Began, { 160, 510 });
    window->sendTouch(ui::TouchPhase::Ended, { 160, 510 });

    auto delegate = std::make_shared<RecordingNetDelegate>();
    view->setDelegate(delegate);
    window->sendTouch(ui::TouchPhase::Began, { 160, 510 });
    window->sendTouch(ui::TouchPhase::Ended, { 160, 510 });
    EXPECT_EQ(delegate->tags, (std::vector<long> { 0 }));

    // The delegate is not kept alive by the page.
    delegate.reset();
    window->sendTouch(ui::TouchPhase::Began, { 160, 510 });
    window->sendTouch(ui::TouchPhase::Ended, { 160, 510 });
}

} // namespace
