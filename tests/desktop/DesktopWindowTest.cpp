// The view tree in a GTK window: painted when it changes and only then, at
// the device profile's size and scale, turned for landscape screens.
#include "DesktopFixture.h"

#include "platform/core/Application.h"
#include "platform/core/NotificationCenter.h"
#include "platform/desktop/WindowActivity.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NativeWidgetView.h"
#include "platform/ui/ViewController.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

class DesktopWindowTest : public test::DesktopFixture {
protected:
    // The headless picture of the window's tree, as the X server holds it.
    test::ScreenPicture headlessPicture()
    {
        auto headless = render::Renderer::snapshot(*window, 2);
        test::ScreenPicture expected { 640, 1136, {} };
        if (!headless)
            return expected;
        for (int row = 0; row < 1136; ++row) {
            for (int column = 0; column < 640; ++column) {
                const Color c = headless->pixelAt(column, row);
                expected.pixels.push_back((static_cast<std::uint32_t>(c.r * 255 + 0.5) << 16)
                    | (static_cast<std::uint32_t>(c.g * 255 + 0.5) << 8)
                    | static_cast<std::uint32_t>(c.b * 255 + 0.5));
            }
        }
        return expected;
    }
};

// A view whose toolkit widget (a plain green area) lies over the picture, as a
// web page's does.
class GreenWidgetView : public View, public NativeWidgetView {
public:
    static std::shared_ptr<GreenWidgetView> create(const Rect& frame) { return adopt(new GreenWidgetView(frame)); }
    ~GreenWidgetView() override { g_object_unref(m_widget); }
    _GtkWidget* nativeWidget() const override { return m_widget; }

private:
    explicit GreenWidgetView(const Rect& frame)
        : View(frame)
        , m_widget(g_object_ref_sink(gtk_drawing_area_new()))
    {
        g_signal_connect(m_widget, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
            cairo_set_source_rgb(cr, 0, 1, 0);
            cairo_paint(cr);
            return TRUE;
        }), nullptr);
    }

    GtkWidget* m_widget;
};

// A controller shown only lying down, as the player is, and one only upright.
class LandscapeScreen : public ViewController {
public:
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Landscape; }
};

class PortraitScreen : public ViewController {
public:
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
};

TEST_F(DesktopWindowTest, TheScreenShowsWhatTheRendererPaintsAtTheProfilesSizeAndScale)
{
    auto banner = View::create({ 0, 0, 320, 100 });
    banner->setBackgroundColor(Color::rgb(0, 0x80, 0xFF));
    window->addSubview(banner);
    auto title = Label::create({ 20, 120, 280, 40 });
    title->setText("使用帮助 Skarvo");
    title->setFont(Font::boldSystemFont(20));
    window->addSubview(title);
    show();

    EXPECT_EQ(shown->displayScale(), 2);
    EXPECT_EQ(windowPixels(), Size(640, 1136));
    EXPECT_EQ(colourAt({ 10, 10 }), 0x0080FFu);
    EXPECT_EQ(colourAt({ 10, 300 }), 0xFFFFFFu);

    // The X server holds exactly the headless picture of the same tree.
    const test::ScreenPicture expected = headlessPicture();
    ASSERT_EQ(expected.pixels.size(), 640u * 1136u);
    EXPECT_EQ(onScreen().differingPixels(expected, 2), 0);
}

TEST_F(DesktopWindowTest, AfterChangesRepaintedWhereTheyHappenedTheScreenStillShowsTheWholePicture)
{
    auto banner = View::create({ 0, 0, 320, 100 });
    banner->setBackgroundColor(Color::rgb(0, 0x80, 0xFF));
    window->addSubview(banner);
    auto card = View::create({ 40, 200, 120, 80 });
    card->setBackgroundColor(Color::rgb(255, 129, 72));
    card->setShadowOpacity(0.5);
    window->addSubview(card);
    auto title = Label::create({ 20, 120, 280, 40 });
    title->setText("直播");
    window->addSubview(title);
    show();

    // A colour, a move with a shadow, a text and a removal, each painted
    // only where it changed.
    banner->setBackgroundColor(Color::rgb(42, 139, 232));
    settle();
    card->setCenter({ 200, 400 });
    title->setText("点播 On demand");
    settle();
    banner->removeFromSuperview();
    settle();
    const test::ScreenPicture expected = headlessPicture();
    ASSERT_EQ(expected.pixels.size(), 640u * 1136u);
    EXPECT_EQ(onScreen().differingPixels(expected, 2), 0);
    EXPECT_EQ(colourAt({ 10, 10 }), 0xFFFFFFu);
}

TEST_F(DesktopWindowTest, AWidgetLaidOverThePictureStaysOverItWhileThePictureChangesBelow)
{
    auto page = GreenWidgetView::create({ 40, 100, 200, 200 });
    window->addSubview(page);
    show();
    EXPECT_EQ(colourAt({ 140, 200 }), 0x00FF00u);

    // The picture changes everywhere, under the widget too.
    window->setBackgroundColor(Color::rgb(250, 250, 250));
    settle();
    EXPECT_EQ(colourAt({ 140, 200 }), 0x00FF00u);
    EXPECT_EQ(colourAt({ 20, 20 }), 0xFAFAFAu);

    // Once the widget has gone, what lay under it shows.
    page->setHidden(true);
    settle();
    EXPECT_EQ(colourAt({ 140, 200 }), 0xFAFAFAu);
    window->setBackgroundColor(Color::rgb(0, 0x80, 0xFF));
    settle();
    const test::ScreenPicture expected = headlessPicture();
    EXPECT_EQ(onScreen().differingPixels(expected, 2), 0);
}

TEST_F(DesktopWindowTest, NothingIsPaintedUntilAViewChangesAndThenOneFrame)
{
    auto label = Label::create({ 20, 20, 280, 40 });
    label->setText("直播");
    window->addSubview(label);
    show();
    settle();
    const auto before = shown->frameStats().frames;
    pumpFor(0.5);
    EXPECT_EQ(shown->frameStats().frames, before);

    // Several changes in one turn of the loop make one frame.
    label->setText("点播");
    label->setTextColor(Color::red());
    window->setBackgroundColor(Color::rgb(250, 250, 250));
    settle();
    EXPECT_EQ(shown->frameStats().frames, before + 1);
    EXPECT_EQ(colourAt({ 300, 300 }), 0xFAFAFAu);
    pumpFor(0.5);
    EXPECT_EQ(shown->frameStats().frames, before + 1);
}

TEST_F(DesktopWindowTest, ATurningSpinnerKeepsFramesComingUntilItStops)
{
    auto spinner = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    spinner->setCenter({ 160, 284 });
    window->addSubview(spinner);
    show();
    settle();
    spinner->startAnimating();
    const auto started = shown->frameStats().frames;
    ASSERT_TRUE(pumpUntil([&] { return shown->frameStats().frames >= started + 10; }, 60));

    // Taken off the screen, the window paints nothing while the spinner
    // turns, and goes on once it is back.
    gtk_widget_hide(shown->toplevel());
    ASSERT_TRUE(pumpUntil([&] { return !shown->framePending(); }));
    const auto hidden = shown->frameStats().frames;
    pumpFor(0.5);
    EXPECT_EQ(shown->frameStats().frames, hidden);
    gtk_widget_show(shown->toplevel());
    ASSERT_TRUE(pumpUntil([&] { return shown->frameStats().frames >= hidden + 10; }, 60));

    spinner->stopAnimating();
    settle();
    const auto stopped = shown->frameStats().frames;
    pumpFor(0.5);
    EXPECT_EQ(shown->frameStats().frames, stopped);
}

TEST_F(DesktopWindowTest, ALandscapeScreenTurnsTheWindowAndLeavingItTurnsItBack)
{
    auto root = std::make_shared<PortraitScreen>();
    window->setRootViewController(root);
    show();
    ASSERT_EQ(windowPixels(), Size(640, 1136));

    auto player = std::make_shared<LandscapeScreen>();
    player->view()->setBackgroundColor(Color::black());
    root->presentViewController(player, false);
    ASSERT_TRUE(pumpUntil([&] { return windowPixels() == Size(1136, 640); }, 60));
    settle();
    EXPECT_EQ(window->bounds().size, Size(568, 320));
    EXPECT_EQ(colourAt({ 560, 310 }), 0x000000u);

    root->dismissViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return windowPixels() == Size(640, 1136); }, 60));
}

TEST_F(DesktopWindowTest, ClosingTheWindowAsksItsOwnerAndAClosedWindowLeavesTheViewsAlone)
{
    show();
    int asked = 0;
    shown->on_close = [&] { ++asked; };
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(shown->toplevel())));
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shown->isOpen());

    shown->close();
    EXPECT_FALSE(shown->isOpen());
    window->addSubview(View::create({ 0, 0, 10, 10 })); // nobody paints, nothing breaks
    pumpFor(0.1);
}

TEST_F(DesktopWindowTest, RestoredUnderThePointerAndFocusedTheApplicationBecomesActiveAndStaysSo)
{
    show();
    desktop::WindowActivity activity(*shown);
    std::vector<std::string> notices;
    auto& center = core::NotificationCenter::defaultCenter();
    for (const char* name : { core::kAppWillResignActive, core::kAppDidEnterBackground, core::kAppWillEnterForeground,
             core::kAppDidBecomeActive }) {
        center.addObserver(this, name, [&notices](const core::Notification& n) { notices.push_back(n.name); });
    }
    auto& application = core::Application::sharedInstance();

    // The pointer rests over the window. Minimised, the window loses the
    // focus to the desktop; restored, it first has the focus the pointer
    // gives it, and focused it trades that for its own in one burst.
    pointerTo({ 100, 100 });
    settle();
    x.iconify(xWindow);
    EXPECT_TRUE(pumpUntil([&] { return application.state() == core::Application::State::Background; }));
    notices.clear();
    x.restore(xWindow);
    x.sync();
    x.focus(xWindow);
    EXPECT_TRUE(pumpUntil([&] { return application.state() == core::Application::State::Active; }));
    settle();
    EXPECT_EQ(notices, (std::vector<std::string> { core::kAppWillEnterForeground, core::kAppDidBecomeActive }));
    EXPECT_EQ(application.state(), core::Application::State::Active);

    center.removeObserver(this);
    application.setState(core::Application::State::Active);
}

} // namespace
