// A window on a desktop paints only when asked: every change to what a view
// of its tree shows must ask, and nothing else may.
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RadialProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ui;

// Gives each test a key, visible window whose on_needsDisplay callback counts repaint requests,
// plus helpers to simulate a paint and to place views.
class WindowDisplayTest : public test::CoreFixture {
public:
    void SetUp() override
    {
        test::CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        // A counter rather than a flag, so tests can tell one request from several.
        window->on_needsDisplay = [this] { ++requests; };
    }

    // Paints (as a desktop window would) and forgets the requests so far.
    void painted()
    {
        // Pending layout runs before the paint so layout-driven changes are settled; didDisplay
        // then ends the frame and the counter restarts at zero.
        window->layoutIfNeeded();
        window->didDisplay();
        requests = 0;
    }

    // Returns the view with its own type, so cases can call subclass setters such as setText after
    // placing it.
    template <typename V>
    std::shared_ptr<V> placed(std::shared_ptr<V> view)
    {
        window->addSubview(view);
        return view;
    }

    std::shared_ptr<Window> window;
    int requests { 0 };
};

TEST_F(WindowDisplayTest, EveryChangeToWhatAViewShowsAsksForOneFrame)
{
    struct Case {
        const char* name;
        // prepare builds and places views before the paint and returns the change as a closure, so
        // only the change itself is measured.
        std::function<std::function<void()>(WindowDisplayTest&)> prepare; // answers the change
    };
    const auto image = Image::filled(4, 4, Color::red());
    const std::vector<Case> cases {
        { "frame", [](auto& t) { auto v = t.placed(View::create({ 0, 0, 10, 10 })); return [v] { v->setFrame({ 5, 0, 10, 10 }); }; } },
        { "bounds origin (scrolling)", [](auto& t) { auto v = t.placed(View::create({ 0, 0, 10, 10 })); return [v] { v->setBounds({ 0, 4, 10, 10 }); }; } },
        { "alpha", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->setAlpha(0.5); }; } },
        { "hidden", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->setHidden(true); }; } },
        { "transform", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->setTransform(AffineTransform::scale(2, 2)); }; } },
        { "background", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->setBackgroundColor(Color::red()); }; } },
        { "border", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->setBorderWidth(1); }; } },
        { "corner", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->setCornerRadius(3); }; } },
        { "added subview", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->addSubview(View::create()); }; } },
        { "removed subview", [](auto& t) { auto v = t.placed(View::create()); return [v] { v->removeFromSuperview(); }; } },
        { "brought to front", [](auto& t) { auto a = t.placed(View::create()); t.placed(View::create()); auto w = t.window; return [w, a] { w->bringSubviewToFront(a.get()); }; } },
        { "label text", [](auto& t) { auto l = t.placed(Label::create()); return [l] { l->setText("首页"); }; } },
        { "label colour", [](auto& t) { auto l = t.placed(Label::create()); return [l] { l->setTextColor(Color::red()); }; } },
        { "button title", [](auto& t) { auto b = t.placed(Button::create()); return [b] { b->setTitle("OK"); }; } },
        { "button highlighted", [](auto& t) { auto b = t.placed(Button::create()); return [b] { b->setHighlighted(true); }; } },
        { "button background", [image](auto& t) { auto b = t.placed(Button::create()); return [b, image] { b->setBackgroundImage(image); }; } },
        { "image", [image](auto& t) { auto v = t.placed(ImageView::create()); return [v, image] { v->setImage(image); }; } },
        { "switch", [](auto& t) { auto s = t.placed(Switch::create()); return [s] { s->setOn(true); }; } },
        { "slider", [](auto& t) { auto s = t.placed(Slider::create({ 0, 0, 100, 20 })); return [s] { s->setValue(0.5); }; } },
        { "page dots", [](auto& t) { auto p = t.placed(PageControl::create()); p->setNumberOfPages(3); return [p] { p->setCurrentPage(2); }; } },
        { "spinner start", [](auto& t) { auto s = t.placed(ActivityIndicator::create()); return [s] { s->startAnimating(); }; } },
        { "progress ring", [](auto& t) { auto r = t.placed(RadialProgressView::create({ 0, 0, 40, 40 }, 10)); return [r] { r->setCompletedSteps(4); }; } },
        { "cell accessory", [](auto& t) { auto c = t.placed(TableViewCell::create("c")); return [c] { c->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator); }; } },
        { "typed text", [](auto& t) {
             // Editing begins during preparation, so that request is painted away and only the
             // inserted text counts.
             auto f = t.placed(TextField::create({ 0, 0, 100, 30 }));
             f->becomeFirstResponder();
             return [f] { f->insertText("好"); };
         } },
        { "editing starts", [](auto& t) { auto f = t.placed(TextField::create({ 0, 0, 100, 30 })); return [f] { f->becomeFirstResponder(); }; } },
        { "rotation", [](auto& t) { auto v = t.placed(View::create()); return [v] { Animation::startRotation(v, 1); }; } },
        { "transition", [](auto& t) { auto v = t.placed(View::create()); return [v] { Animation::addTransition(v, Transition {}); }; } },
    };
    // Each case starts from an empty window, prepares, paints, then applies its change; exactly
    // one request must follow, so neither a missing nor a duplicate request passes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->removeAllSubviews();
        auto change = c.prepare(*this);
        painted();
        change();
        EXPECT_TRUE(window->needsDisplay());
        EXPECT_EQ(requests, 1);
    }
}

TEST_F(WindowDisplayTest, SettingWhatIsAlreadyShownOrChangingViewsOffTheWindowAsksForNothing)
{
    auto label = placed(Label::create({ 0, 0, 100, 20 }));
    label->setText("直播");
    label->setAlpha(0.5);
    // off is never placed in the window, so its changes must not ask.
    auto off = Label::create();
    painted();

    // Each setter repeats the value already shown, so none may ask.
    label->setText("直播");
    label->setAlpha(0.5);
    label->setFrame({ 0, 0, 100, 20 });
    off->setText("点播");
    off->setFrame({ 1, 2, 3, 4 });
    EXPECT_FALSE(window->needsDisplay());
    EXPECT_EQ(requests, 0);

    // Many changes before the next frame ask once.
    label->setText("我的");
    label->setTextColor(Color::blue());
    window->addSubview(off);
    // Text, colour and the added subview all land before one paint, so they share a single
    // request.
    EXPECT_EQ(requests, 1);
}

} // namespace
