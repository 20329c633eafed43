#pragma once

// Tests on a real desktop: a GTK window on the X server that DISPLAY names
// (CI runs them under xvfb-run, one at a time); without a display they are
// skipped. The X server itself is asked what the window shows and is given
// the mouse and the keys (test::XServer), so input goes the whole way a
// user's does.

#include "platform/core/MainLoop.h"
#include "platform/desktop/DesktopSession.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/ui/Color.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/XServer.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace test {

class DesktopFixture : public CoreFixture {
protected:
    static constexpr const char* kTitle = "Skarvo desktop test";

    void SetUp() override
    {
        CoreFixture::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display: these tests run under xvfb-run";
        ASSERT_TRUE(x.isOpen());
        // GTK's accessibility bridge keeps memory to the end, which the leak
        // check would count; these tests do without it.
        ::setenv("NO_AT_BRIDGE", "1", 0);
        std::string error;
        ASSERT_TRUE(desktop::DesktopSession::open(&error)) << error;
        window = ui::Window::create();
        window->setBackgroundColor(ui::Color::white());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        if (shown)
            shown->close();
        shown.reset();
        window.reset();
        pumpFor(0.05);
        CoreFixture::TearDown();
    }

    // Shows `window` on the desktop and waits for its first frame on screen.
    void show()
    {
        shown = desktop::DesktopWindow::create(window, kTitle);
        shown->show();
        ASSERT_TRUE(pumpUntil([&] {
            x.sync();
            xWindow = x.findWindow(kTitle);
            return xWindow != 0 && shown->frameStats().frames > 0;
        }));
        x.focus(xWindow);
        settle();
    }

    // Handles the desktop's events (and the main loop's tasks) until `done`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 30)
    {
        return core::MainLoop::main().runUntil(done, seconds);
    }
    void pumpFor(double seconds)
    {
        core::MainLoop::main().runUntil([] { return false; }, seconds);
    }
    // Until the X server has handled every request of both its connections:
    // the window's (GDK's, which also carries the frames) and ours. One
    // connection's round trip says nothing of the other's requests.
    void syncX()
    {
        gdk_display_sync(gdk_display_get_default());
        x.sync();
    }
    // Until the X server has had every request and each change is painted.
    void settle()
    {
        syncX();
        pumpFor(0.05);
        ASSERT_TRUE(pumpUntil([&] { return !shown->framePending(); }));
        syncX();
        pumpFor(0.05);
    }

    int pixels(double points) const { return static_cast<int>(points * shown->displayScale()); }
    ScreenPicture onScreen() const
    {
        int width = 0, height = 0;
        x.windowSize(xWindow, width, height);
        return x.capture(xWindow, width, height);
    }
    // The colour the X server shows at a window point.
    std::uint32_t colourAt(ui::Point p) const { return x.colourAt(xWindow, pixels(p.x), pixels(p.y)); }
    ui::Size windowPixels() const
    {
        int width = 0, height = 0;
        x.windowSize(xWindow, width, height);
        return { static_cast<double>(width), static_cast<double>(height) };
    }

    // The mouse and keys, through the X server, at window points.
    void pointerTo(ui::Point p) { x.movePointer(xWindow, pixels(p.x), pixels(p.y)); }
    void button(unsigned number, bool down) { x.button(number, down); }
    void click(ui::Point p)
    {
        pointerTo(p);
        button(1, true);
        button(1, false);
        settle();
    }
    void key(unsigned long keysym)
    {
        x.key(keysym);
        settle();
    }

    XServer x;
    unsigned long xWindow { 0 };
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<desktop::DesktopWindow> shown;
};

} // namespace test
