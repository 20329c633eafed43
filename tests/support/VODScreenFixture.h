#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/vod/LMQVODFilterPanel.h"
#include "viewcontroller/vod/LMQVODItemListView.h"
#include "viewcontroller/vod/LMQVODViewController.h"

#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace test {

// The on-demand tab at the root of a navigation container (as the tab bar's
// container holds it), on the fake state and transport. Replies are made of
// the small catalogue below; titles carry no picture, so every request the
// transport sees is an API request.
class VODScreenFixture : public ScreenFixture {
protected:
    // Source "vod": 电影 (1) and 电视剧 (2); source "varno": 网络剧 (12).
    static nlohmann::json catalogue()
    {
        return { { "list",
            { { { "source", "vod" }, { "name", "天合点播" },
                  { "cates", { { { "cateId", 1 }, { "name", "电影" }, { "image", "" } },
                                 { { "cateId", 2 }, { "name", "电视剧" }, { "image", "" } } } } },
                { { "source", "varno" }, { "name", "网络精选" },
                    { "cates", { { { "cateId", 12 }, { "name", "网络剧" }, { "image", "" } } } } } } } };
    }

    // `count` titles named "<prefix>1", "<prefix>2" ... from number `first`.
    static nlohmann::json titles(int first, int count, const std::string& prefix = "片")
    {
        nlohmann::json list = nlohmann::json::array();
        for (int i = first; i < first + count; ++i)
            list.push_back({ { "id", "t" + std::to_string(i) }, { "title", prefix + std::to_string(i) }, { "image", "" } });
        return list;
    }

    // Two condition rows (area: 5 values, year: 3) and three orders.
    static nlohmann::json filterRows(nlohmann::json orders = nullptr)
    {
        if (orders.is_null())
            orders = { { { "id", "1" }, { "name", "最新" } }, { { "id", "2" }, { "name", "最热" } },
                { { "id", "3" }, { "name", "好评" } } };
        return { { "orders", orders },
            { "conditions",
                { { { "field", "area" },
                      { "list", { { { "id", "0" }, { "name", "全部" } }, { { "id", "1" }, { "name", "内地" } },
                                    { { "id", "2" }, { "name", "港台" } }, { { "id", "3" }, { "name", "欧美" } },
                                    { { "id", "4" }, { "name", "日韩" } } } } },
                    { { "field", "year" },
                        { "list", { { { "id", "0" }, { "name", "全部" } }, { { "id", "2024" }, { "name", "2024" } },
                                      { { "id", "old" }, { "name", "更早" } } } } } } } };
    }

    static nlohmann::json page(const nlohmann::json& list, nlohmann::json condition = filterRows())
    {
        nlohmann::json body = { { "total", 100 }, { "list", list } };
        if (!condition.is_null())
            body["condition"] = std::move(condition);
        return body;
    }

    // Opens the tab and answers its catalogue request.
    void openTab(const nlohmann::json& index = catalogue())
    {
        tab = LMQVODViewController::create();
        nav = ui::NavigationController::create(tab);
        present(nav);
        ASSERT_EQ(pathOf(last()), "vod/index");
        answer(last(), index);
        driver.wait(0.5);
    }

    // Taps a category tile; its first request is then the last one sent.
    void openCategory(const std::string& name)
    {
        ASSERT_TRUE(driver.tap(name)) << name;
        driver.settle();
        ASSERT_EQ(pathOf(last()), "vod/list");
    }

    // The category's title list, its table of titles, its filter button and panel.
    std::shared_ptr<LMQVODItemListView> list() const { return driver.find<LMQVODItemListView>("categoryList"); }
    std::shared_ptr<ui::TableView> titlesTable() const { return driver.find<ui::TableView>("titles"); }
    std::shared_ptr<ui::Button> filterButton() const { return driver.find<ui::Button>("filter"); }
    std::shared_ptr<LMQVODFilterPanel> panel() const { return driver.find<LMQVODFilterPanel>("filterPanel"); }
    // A pull-down (top) or load-more (bottom) strip of a table.
    static std::shared_ptr<ui::RefreshControl> strip(const std::shared_ptr<ui::TableView>& table,
                                                     ui::RefreshControl::Edge edge)
    {
        return table ? ui::RefreshControl::attachedTo(*table, edge) : nullptr;
    }
    std::size_t last() const { return fake->count() - 1; }
    nlohmann::json lastBody() const { return sent(last())["body"]; }
    // Answers the last request and lets the strips settle.
    void answerLast(const nlohmann::json& body)
    {
        answer(last(), body);
        driver.wait(0.5);
    }
    void failLast()
    {
        core::Error error;
        error.domain = "test";
        error.code = 7;
        error.description = "offline";
        fake->fail(last(), error);
        core::MainLoop::main().runPending();
        driver.wait(0.5);
    }

    std::shared_ptr<LMQVODViewController> tab;
    std::shared_ptr<ui::NavigationController> nav;
};

} // namespace test
