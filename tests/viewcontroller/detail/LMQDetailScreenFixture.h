#pragma once

#include "viewcontroller/detail/LMQDetailViewController.h"

#include "manager/LMQRemoteManager.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/automation/Driver.h"
#include "platform/core/Config.h"
#include "platform/core/MainLoop.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "view/CDetailLabel.h"
#include "view/LMQControlButton.h"
#include "view/PopoverView.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/detail/LMQCustomAngleView.h"
#include "viewcontroller/detail/LMQDetailJiOneCell.h"
#include "viewcontroller/detail/LMQDetailJiTwoCell.h"
#include "viewcontroller/detail/LMQDetailKeyPanel.h"
#include "viewcontroller/detail/LMQDetailLayout.h"
#include "viewcontroller/detail/LMQDetailShare.h"
#include "viewcontroller/player/MobilePlayKitViewController.h"
#include "viewcontroller/player/PlayerSession.h"

#include "support/ScopedEnv.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The programme detail presented from the host screen as its openers do,
// with the sample titles its tests answer the title request with.
class LMQDetailScreenFixture : public test::ScreenFixture {
public:
    using json = nlohmann::json;

    // The sample titles, as the title request answers them.
    static json episodesNamed(int count, const std::string& prefix = "第")
    {
        json list = json::array();
        for (int k = 1; k <= count; ++k)
            list.push_back({ { "name", prefix + std::to_string(k) + "集" }, { "code", std::to_string(k) } });
        return list;
    }

    static json vodTitle(const std::string& display, int episodes, bool withDetail = true)
    {
        json title = { { "id", "v1" }, { "title", "青石巷人家" }, { "display", display }, { "tags", { "剧情" } },
            { "rates", { { { "name", "标清" }, { "rateCode", "SD" } }, { { "name", "高清" }, { "rateCode", "HD" } } } },
            { "series", episodesNamed(episodes) } };
        if (withDetail)
            title["detail"] = "一座小城里几户人家的二十年。";
        return title;
    }

    // The same with a third variant, "超清" (code "UHD").
    static json vodTitleOfThreeVariants(const std::string& display, int episodes)
    {
        json title = vodTitle(display, episodes);
        title["rates"].push_back({ { "name", "超清" }, { "rateCode", "UHD" } });
        return title;
    }

    static json sourceTitle(const std::string& display)
    {
        return { { "id", "w1" }, { "title", "合租屋日记" }, { "display", display }, { "detail", "几个年轻人的日常。" },
            { "rates", { { { "name", "源一" }, { "rateCode", "S1" }, { "icon", "1" } },
                           { { "name", "源二" }, { "rateCode", "S2" }, { "icon", "22" } } } },
            { "playMode", { { { "name", "手机播放" }, { "code", "1" } }, { { "name", "电视播放" }, { "code", "2" } } } } };
    }

protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        LMQRemoteManager::setSharedInstance(nullptr);
    }

    void TearDown() override
    {
        while (ui::AlertView::dismissVisibleAlert()) {
        }
        if (screen && overlay)
            finishOverlay();
        LMQRemoteManager::setSharedInstance(nullptr);
        screen.reset();
        ScreenFixture::TearDown();
    }

    void linkBox() { state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } }); }

    // A window of another phone's size in place of the fixture's (the
    // screen's size must be configured first).
    void useWindow(double width, double height)
    {
        window = ui::Window::create({ 0, 0, width, height });
        window->makeKeyAndVisible();
        host = ui::ViewController::create();
        window->setRootViewController(host);
        driver = automation::Driver(window);
    }

    // Opens the title as an opener does: id, source, then presented.
    void open(const std::string& source, const std::string& id = "v1")
    {
        auto wanted = LMQShowDetailModel::create();
        wanted->setId(id);
        screen = LMQDetailViewController::create(source, std::move(wanted));
        present(screen);
        overlay = progressOverlay();
    }

    // The overlay's worker hands back on the main loop once the title request has ended.
    void finishOverlay()
    {
        core::MainLoop::main().runUntil([this] { return !overlay->isTaskRunning(); });
    }

    // Opens the title and answers request 5 with it.
    void load(const std::string& source, const json& title)
    {
        open(source, title.value("id", "v1"));
        answer(0, title);
        finishOverlay();
        window->layoutIfNeeded();
    }

    // Opens the source list from the row showing `shown` and picks `row`;
    // the list closes, animated.
    void pickSource(const std::string& shown, const std::string& row)
    {
        ASSERT_TRUE(driver.tap(shown));
        auto popover = driver.find<PopoverView>("sourceList");
        ASSERT_TRUE(popover);
        auto list = popover->tableView();
        std::shared_ptr<ui::View> target;
        for (const auto& view : driver.findViews(row))
            if (view->isDescendantOfView(list.get()))
                target = view;
        ASSERT_TRUE(target) << row;
        ASSERT_TRUE(driver.tap(target));
        advance(1);
        EXPECT_FALSE(driver.find<PopoverView>("sourceList"));
        EXPECT_EQ(driver.find<ui::Button>("sourceArrow")->currentImage(), ui::Image::named("on_demand/arrow_down"));
    }

    // The screen is covered by another and shown again (as after the box list).
    void coverAndUncover()
    {
        screen->presentViewController(ui::ViewController::create(), false);
        screen->dismissViewController(false);
        core::MainLoop::main().runPending();
    }

    // The tiles and tabs in the order they were made.
    std::shared_ptr<LMQCustomAngleView> tile(std::size_t index) const
    {
        return driver.find<LMQCustomAngleView>("tile" + std::to_string(index));
    }
    std::size_t tileCount() const
    {
        std::size_t count = 0;
        while (tile(count))
            ++count;
        return count;
    }
    void tapTile(std::size_t index) { ASSERT_TRUE(driver.tap(tile(index)->button())); }
    // Whether tile `index` shows whole on the screen.
    bool tileShowsWhole(std::size_t index) const
    {
        auto shown = tile(index);
        const auto seen = shown ? driver.visibleRect(*shown) : std::nullopt;
        if (!seen)
            return false;
        const auto whole = shown->convertRectToView(shown->bounds(), nullptr);
        return std::abs(seen->width() - whole.width()) < 0.01 && std::abs(seen->height() - whole.height()) < 0.01;
    }
    // Swipes the strip of tiles sideways, as a finger does, until tile
    // `index` shows whole; false when it never does.
    bool swipeTileInWhole(std::size_t index)
    {
        for (int swipe = 0; swipe < 8; ++swipe) {
            if (tileShowsWhole(index))
                return true;
            auto strip = view("strip");
            if (!strip || !tile(index))
                return false;
            const auto stripRect = strip->convertRectToView(strip->bounds(), nullptr);
            const auto tileRect = tile(index)->convertRectToView(tile(index)->bounds(), nullptr);
            if (!driver.swipe(strip, tileRect.maxX() > stripRect.maxX() ? -100 : 100, 0))
                return false;
            advance(2);
        }
        return tileShowsWhole(index);
    }
    std::shared_ptr<ui::View> view(const std::string& identifier) const { return driver.find(identifier); }
    std::shared_ptr<ui::TableView> episodes() const { return driver.find<ui::TableView>("episodes"); }
    std::shared_ptr<LMQDetailKeyPanel> keyPanel() const { return driver.find<LMQDetailKeyPanel>("keyPanel"); }
    std::shared_ptr<LMQControlButton> playKey() const { return driver.find<LMQControlButton>("keyPlay"); }
    std::shared_ptr<ui::Button> remoteButton() const { return driver.find<ui::Button>("remote"); }
    bool keyPanelButtonShowsOpen() const
    {
        return remoteButton()->currentImage() == ui::Image::named("tv_control2/button_tvcontro2_1");
    }
    long rows() const { return episodes()->numberOfRows(0); }

    std::shared_ptr<LMQDetailViewController> screen;
    std::shared_ptr<ui::ProgressOverlay> overlay;
};
