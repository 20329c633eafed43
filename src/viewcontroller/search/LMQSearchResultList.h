#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/search/LMQSearchResultCellDelegate.h"
#include "viewcontroller/search/LMQSearchSource.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class ImageView;
class Label;
class RefreshControl;
class TableView;
class View;
class ViewController;
}
class LMQSearchModel;

// The search screen's result pane: a message line, the heading "为你推荐"
// above a divider, and the table of hits with its load-more footer. The hits
// show as poster rows (on-demand titles), channel rows or rows of three tiles
// (recommendations, and what a failure leaves); a tap hands the hit's page
// to the screen to open (Events). The message line is at the result offset R (80 on a
// 3.5-inch screen, else 100) and the table below 2R + 60 while a message
// shows, or over the whole pane.
//
// The pane is "results", its message "resultMessage", its table
// "resultList" and the footer "loadMore". The screen keeps the list.
class LMQSearchResultList : public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public LMQSearchResultCellDelegate,
                            public core::Creatable<LMQSearchResultList> {
public:
    // What the search screen hears of the list.
    struct Events {
        // A hit was tapped: its page, to be opened over the list.
        std::function<void(const std::shared_ptr<ui::ViewController>& page)> hitChosen;
        // The load-more footer was pulled.
        std::function<void()> morePulled;
    };

    // The pane, hidden, over `frame` of the screen.
    static std::shared_ptr<LMQSearchResultList> create(const ui::Rect& frame, Events events);

    const std::shared_ptr<ui::View>& pane() const { return m_pane; }
    const std::shared_ptr<ui::RefreshControl>& footer() const { return m_footer; }

    // The hits shown (the same reply object as the screen's requests).
    void setModel(std::shared_ptr<LMQSearchModel> model) { m_model = std::move(model); }
    LMQSearchSource::ShowType showType() const { return m_showType; }
    void setShowType(LMQSearchSource::ShowType type) { m_showType = type; }

    // The table over the whole pane, no message.
    void listLayout();
    // The table below the message and the heading (which keep their state).
    void messageLayout();
    // A new search starts: no heading, the table below where the message goes.
    void awaitSearch();
    // Shows the answer, its page's footer ended: the failure's message, the
    // recommendations under "没有想要的内容，换个条件试试", or the hits;
    // answers whether exactly one hit shows (a search with one hit opens it).
    bool showAnswer(LMQReqState state);
    // A page's request has ended: the load-more footer stops turning.
    void endLoadMore();
    void reload();

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void clickCell(long row, long col) override;

protected:
    // Lays out the pane; didCreate wires it to the list.
    LMQSearchResultList(const ui::Rect& frame, Events events);
    void didCreate() override;

private:
    void build(const ui::Rect& frame);

    Events m_events;
    std::shared_ptr<LMQSearchModel> m_model;
    LMQSearchSource::ShowType m_showType { LMQSearchSource::LMQSearchShowVOD };
    double m_resultOffset { 100 };
    std::shared_ptr<ui::View> m_pane;
    std::shared_ptr<ui::Label> m_resultLabel;
    std::shared_ptr<ui::ImageView> m_imgLine;
    std::shared_ptr<ui::Label> m_otherLabel;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::RefreshControl> m_footer;
};
