#pragma once

#include "manager/LMQHttpAdepter.h"
#include "manager/LMQRemoteManager.h"
#include "platform/core/Config.h"
#include "platform/core/MainLoop.h"
#include "platform/automation/Driver.h"
#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/AppStateFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

// A screen's test on the phone's window: AppStateFixture's fake application
// state and transport, a key window of the configured screen's size (the
// device profile: 320 x 568 unless SKARVO_SCREEN_WIDTH / _HEIGHT or
// useScreenSize say otherwise) whose root is a plain host screen for the
// screen under test to be presented from, a driver that taps and reads the
// window, and the addresses opened outside the application recorded instead
// of opened.
//
//   present(LMQSettingViewController::create());
//   ASSERT_TRUE(driver.tapId("update"));
//   answer(apiRequests("version").back(), { { "version", "2.0.0" }, { "url", "http://x" } });
//   ASSERT_TRUE(waitUntilHidden(progressOverlay()));
//
// Screens that load pictures: answerPictures() answers every picture
// download at once, so that apiRequests() are the requests left to answer.
class ScreenFixture : public AppStateFixture {
protected:
    enum class Pictures { SmallPng, NotFound };

    void SetUp() override
    {
        AppStateFixture::SetUp();
        LMQRemoteManager::setSharedInstance(nullptr); // no key of another test in flight
        // No picture, download, decode or thumbnail of another test: its
        // downloads went to another transport and would never end here.
        pictures::ImageLoader::setSharedInstance(nullptr);
        pictures::ThumbnailMaker::setSharedInstance(nullptr);
        ui::Application::sharedApplication().reset();
        makeWindow();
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
        pictures::ImageLoader::setSharedInstance(nullptr);
        pictures::ThumbnailMaker::setSharedInstance(nullptr);
        AppStateFixture::TearDown();
    }

    // The phone is `width` x `height` points from now on: the device profile
    // says so and the window is made again at that size (before a screen is
    // presented).
    void useScreenSize(double width, double height)
    {
        auto config = core::Config::current();
        config.screenWidth = width;
        config.screenHeight = height;
        core::Config::set(config);
        makeWindow();
    }

    // Makes `root` the window's root in place of the host (a screen that is
    // its opener's root, as the player's opener is).
    void useRoot(const std::shared_ptr<ui::ViewController>& root)
    {
        host = root;
        window->setRootViewController(host);
        window->layoutIfNeeded();
    }

    // Presents `screen` over the host at once and lays the window out.
    void present(const std::shared_ptr<ui::ViewController>& screen)
    {
        host->presentViewController(screen, false);
        window->layoutIfNeeded();
        core::MainLoop::main().runPending();
    }

    // The progress overlay of the screen on top (SPViewController::addProgressHUD).
    std::shared_ptr<ui::ProgressOverlay> progressOverlay() const { return driver.find<ui::ProgressOverlay>("progress"); }

    // The overlay's worker hands back on the main loop: runs it until the
    // overlay has hidden (false when it has not within the loop's limit).
    static bool waitUntilHidden(const ui::ProgressOverlay& overlay)
    {
        return core::MainLoop::main().runUntil([&overlay] { return !overlay.isShowing(); });
    }
    // The same; false when there is no overlay.
    static bool waitUntilHidden(const std::shared_ptr<ui::ProgressOverlay>& overlay)
    {
        return overlay && waitUntilHidden(*overlay);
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

    // The indexes of the API requests (every request is the envelope POSTed
    // to a path below the API host; picture downloads are not), in the order
    // sent; with a path ("search"), only those to it.
    std::vector<std::size_t> apiRequests(const std::string& path = {}) const
    {
        const std::string base = LMQHttpAdepter::apiHost() + "orvel-web/api/";
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < fake->count(); ++i) {
            const auto request = fake->request(i);
            if (request.method == "POST" && request.url.rfind(base, 0) == 0 && (path.empty() || pathOf(i) == path))
                found.push_back(i);
        }
        return found;
    }

    // From now on every picture download (every GET) is answered at once:
    // with a small PNG (40 x 30, orange), or "not found". The picture caches
    // start empty, so each test sees the pictures its screens ask for.
    void answerPictures(Pictures answer = Pictures::SmallPng)
    {
        pictures::ImageLoader::sharedInstance()->cache().clearMemory();
        pictures::ImageLoader::sharedInstance()->cache().clearDisk();
        std::optional<net::HttpResponse> reply = FakeHttpTransport::reply(404, "text/plain", "");
        if (answer == Pictures::SmallPng) {
            const auto bytes = ui::Image::filled(40, 30, ui::Color::rgb(200, 120, 60))->pngData();
            reply = FakeHttpTransport::reply(200, "image/png", std::string(bytes.begin(), bytes.end()));
        }
        fake->setResponder([reply](const net::HttpRequest& request) -> std::optional<net::HttpResponse> {
            if (request.method != "GET")
                return std::nullopt;
            return reply;
        });
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    automation::Driver driver;
    std::vector<std::string> opened;

private:
    void makeWindow()
    {
        const auto& config = core::Config::current();
        window = ui::Window::create({ 0, 0, config.screenWidth, config.screenHeight });
        window->makeKeyAndVisible();
        host = ui::ViewController::create();
        window->setRootViewController(host);
        driver = automation::Driver(window);
    }
};

} // namespace test
