#pragma once

#include "model/LMQPhotoItemModel.h"
#include "platform/automation/Driver.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"
#include "support/ScreenFixture.h"
#include "viewcontroller/album/LMQMPhotoViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

// The album screens' setting: ScreenFixture's window of the configured
// screen with its host screen to present from (also called `root` here), the
// fake application state, and the fake transport, where pictures (every GET)
// are answered at once with a small PNG while API requests wait for the test.
class AlbumFixture : public ScreenFixture {
protected:
    static constexpr std::int64_t kBox = 86001001;

    void SetUp() override
    {
        ScreenFixture::SetUp();
        window->layoutIfNeeded();
        answerPictures();
    }

    void TearDown() override
    {
        while (ui::AlertView::dismissVisibleAlert()) {
        }
        for (std::size_t i = 0; i < fake->count(); ++i) {
            if (fake->isPending(i))
                fake->fail(i, core::Error { "net", core::kErrorCancelled, std::nullopt, std::nullopt, "test over" });
        }
        core::MainLoop::main().runPending();
        advance(1);
        ScreenFixture::TearDown();
    }

    void linkBox() { state->logInWithBoxes({ { { "id", kBox }, { "name", "客厅" }, { "status", 1 } } }); }

    // Presents `screen` over the root, as its opener does, and lets it settle.
    void present(const std::shared_ptr<ui::ViewController>& screen)
    {
        ScreenFixture::present(screen);
        settle();
    }
    void settle()
    {
        core::MainLoop::main().runPending();
        window->layoutIfNeeded();
        driver.settle();
    }

    // The API requests (not the picture loads), in the order sent.
    std::size_t apiCount() const { return apiRequests().size(); }
    std::string apiPath(std::size_t n) const { return pathOf(apiRequests().at(n)); }
    nlohmann::json apiBody(std::size_t n) const { return sent(apiRequests().at(n))["body"]; }
    void answerApi(std::size_t n, const nlohmann::json& body, int code = 1)
    {
        answer(apiRequests().at(n), body, code);
        settle();
    }
    void failApi(std::size_t n, int code, const std::string& msg)
    {
        nlohmann::json reply = { { "result", { { "code", code }, { "msg", msg } } }, { "body", nlohmann::json::object() } };
        fake->respond(apiRequests().at(n), 200, "application/json", reply.dump());
        settle();
    }

    // A photo list reply with uploadIds first..first+count-1.
    static nlohmann::json listReply(int count, int first = 1)
    {
        nlohmann::json list = nlohmann::json::array();
        for (int id = first; id < first + count; ++id)
            list.push_back({ { "uploadId", id }, { "image", "http://api.test/media/photo?id=" + std::to_string(id) } });
        return { { "stbNo", std::to_string(kBox) }, { "stbLocation", "客厅" }, { "list", list } };
    }

    std::string alertMessage() const
    {
        auto alert = ui::AlertView::visibleAlert();
        return alert ? alert->message() : std::string();
    }
    std::string alertTitle() const
    {
        auto alert = ui::AlertView::visibleAlert();
        return alert ? alert->title() : std::string("<none>");
    }
    bool press(const std::string& title)
    {
        const bool pressed = driver.pressAlertButton(title);
        settle();
        return pressed;
    }
    bool tap(const std::string& text)
    {
        const bool tapped = driver.tap(text);
        settle();
        return tapped;
    }

    static std::shared_ptr<LMQPhotoItemModel> queued(const std::string& localPath, LMQPhotoState photoState = LMQPhotoStateWaiting)
    {
        auto item = std::make_shared<LMQPhotoItemModel>();
        item->setIsLocal(true);
        item->setLocalPath(localPath);
        item->setState(photoState);
        return item;
    }

    // The album screen, opened as the My tab does.
    std::shared_ptr<LMQMPhotoViewController> openAlbum()
    {
        auto screen = LMQMPhotoViewController::create();
        present(screen);
        return screen;
    }

    // Opens the album of the linked box with `count` photos listed.
    std::shared_ptr<LMQMPhotoViewController> openLoaded(int count)
    {
        linkBox();
        auto screen = openAlbum();
        EXPECT_EQ(apiPath(0), "photo/list");
        answerApi(0, listReply(count));
        return screen;
    }

    // Taps the tile of album entry `index`.
    void tapTile(long index)
    {
        ASSERT_TRUE(driver.tapId("tile" + std::to_string(index))) << "no tile " << index << " on screen";
        settle();
    }
    // Taps the view carrying the identifier and lets the screens settle.
    bool tapId(const std::string& identifier)
    {
        const bool tapped = driver.tapId(identifier);
        settle();
        return tapped;
    }

    // Whether the view carrying the identifier is hidden (a missing one fails).
    bool hidden(const std::string& identifier) const
    {
        auto view = driver.find(identifier);
        if (!view)
            ADD_FAILURE() << "no view " << identifier;
        return !view || view->isHidden();
    }
    // Whether a view carrying the identifier is there and the user sees it.
    bool shows(const std::string& identifier) const { return driver.findVisible(identifier) != nullptr; }
    // The visible tiles of the list carrying the identifier.
    std::vector<std::shared_ptr<ui::CollectionViewCell>> tilesOf(const std::string& identifier) const
    {
        auto grid = driver.find<ui::CollectionView>(identifier);
        if (!grid) {
            ADD_FAILURE() << "no list " << identifier;
            return {};
        }
        return grid->visibleCells();
    }
    // The title of the button carrying the identifier.
    std::string titleOf(const std::string& identifier) const
    {
        auto button = driver.find<ui::Button>(identifier);
        return button ? button->currentTitle() : std::string("<none>");
    }

    // The screen the album screens are presented from.
    std::shared_ptr<ui::ViewController>& root { host };
};

} // namespace test
