#pragma once

#include "manager/LMQRemoteManager.h"
#include "platform/core/MainLoop.h"
#include "platform/automation/Driver.h"
#include "platform/services/ExternalURLOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/AppStateFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

// A screen's test on the phone's 320 x 568 window: AppStateFixture's fake
// application state and transport, a key window whose root is a plain host
// screen for the screen under test to be presented from, a driver that
// taps and reads the window, and the addresses opened outside the
// application recorded instead of opened.
//
//   auto screen = LMQSettingViewController::create();
//   present(screen);
//   ASSERT_TRUE(driver.tap("点击检查更新"));
//   answer(0, { { "version", "2.0.0" }, { "url", "http://x" } });
//   ASSERT_TRUE(waitUntilHidden(*screen->progressHUD()));
class ScreenFixture : public AppStateFixture {
protected:
    void SetUp() override
    {
        AppStateFixture::SetUp();
        LMQRemoteManager::setSharedInstance(nullptr); // no key of another test in flight
        ui::Application::sharedApplication().reset();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        host = ui::ViewController::create();
        window->setRootViewController(host);
        driver = automation::Driver(window);
        services::ExternalURLOpener::setHandler([this](const std::string& url) { opened.push_back(url); });
    }

    void TearDown() override
    {
        while (ui::AlertView::dismissVisibleAlert()) {
        }
        services::ExternalURLOpener::setHandler({});
        host.reset();
        window.reset();
        ui::Application::sharedApplication().reset();
        LMQRemoteManager::setSharedInstance(nullptr);
        AppStateFixture::TearDown();
    }

    // Presents `screen` over the host at once and lays the window out.
    void present(const std::shared_ptr<ui::ViewController>& screen)
    {
        host->presentViewController(screen, false);
        window->layoutIfNeeded();
        core::MainLoop::main().runPending();
    }

    // The overlay's worker hands back on the main loop: runs it until the
    // overlay has hidden (false when it has not within the loop's limit).
    static bool waitUntilHidden(const ui::ProgressOverlay& overlay)
    {
        return core::MainLoop::main().runUntil([&overlay] { return !overlay.isShowing(); });
    }

    // The alert on top: its message and button titles (none: empty).
    static std::vector<std::string> visibleAlert()
    {
        auto alert = ui::AlertView::visibleAlert();
        if (!alert)
            return {};
        std::vector<std::string> shown { alert->message() };
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            shown.push_back(alert->buttonTitleAtIndex(i));
        return shown;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    automation::Driver driver;
    std::vector<std::string> opened;
};

} // namespace test
