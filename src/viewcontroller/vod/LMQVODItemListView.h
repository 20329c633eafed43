#pragma once

#include "additions/Json.h"
#include "platform/core/DelayedCall.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "viewcontroller/vod/LMQVODItemListViewCellDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class PopTipView;
class RefreshControl;
class TableView;
}
class LMQCateModel;
class LMQItemDataModel;
class LMQItemModel;
class LMQLink;
class LMQRequester;
class LMQVODFilterPanel;
class LMQVODItemListViewDelegate;

// The titles of one on-demand category, three posters a row, in pages of 21
// (request 4, vod/list): a pull up appends the next page, a pull down loads
// the list again. Every title loaded so far, with the category's filter
// rows, is kept in the reply cache under the category, so reopening it shows
// them at once. The header holds the back button, the category's name, the
// filter button "筛选" (it opens the filter panel, LMQVODFilterPanel; a
// choice there restarts the list from page 1) and the search button. The
// on-demand tab makes one list, keeps it hidden over its content and opens
// it for each category tapped.
//
// A reply is used only by the category and the filter choice that asked for
// it: one that arrives after another category was opened, a new choice made
// or the list reloaded is dropped.
//
// Identifiers: "categoryBack", "categoryTitle", "filter" (the filter
// button; its tag is 1 while the panel is open), "categorySearch", the
// table "titles" and the tip "filterTip".
class LMQVODItemListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate,
                           public LMQVODItemListViewCellDelegate, public ui::PopTipViewDelegate {
public:
    static constexpr long kPageSize = 21;
    static constexpr double kHeaderHeight = 45;

    static std::shared_ptr<LMQVODItemListView> create(const ui::Rect& frame,
        std::weak_ptr<LMQVODItemListViewDelegate> delegate);
    ~LMQVODItemListView() override;

    // Shows the category of `section` with what the cache holds for it and
    // sends its first request.
    void initPara(const std::shared_ptr<LMQItemDataModel>& category, const std::shared_ptr<LMQItemModel>& section);
    // Pull up: the next page.
    void footerRereshing();

    void clickItemDetailAction(const std::shared_ptr<LMQCateItemModel>& item) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The titles loaded so far, with the category's filter rows.
    const std::shared_ptr<LMQCateModel>& cateModel() const { return m_cateModel; }
    // The last page asked for.
    long pageIndex() const { return m_pageIndex; }
    // Whether a filter choice was made since the category opened: a pull
    // down then asks for page 1 alone rather than every page so far.
    bool filterChosen() const { return m_filterChosen; }

protected:
    LMQVODItemListView(const ui::Rect& frame, std::weak_ptr<LMQVODItemListViewDelegate> delegate);
    void didCreate() override;

private:
    // Refresh kinds and request kinds.
    enum RefreshKind { RefreshHeader = 0, RefreshFooter = 1 };
    enum ReqType { ReqReplace = 0, ReqAppend = 1 };

    void addHeader(double width);
    // Gives the table its pull-down and pull-up strips (once), then loads
    // the first page as a pull down does.
    void setupRefresh();
    // Pull down: the list again from page 1.
    void headerRereshing();
    void reqVodItemlistData(int refreshKind, const Json& conditions, long order, int reqType, long pno, long ps);
    void handleReply(std::shared_ptr<LMQCateModel> model, int reqType, long pageSize, const std::string& key);
    void handleFailure(int reqType);
    // After 0.5 s, unless the list has been loaded again since: the table
    // reloads and the strip of `refreshKind` stops turning.
    void endRefreshingLater(int refreshKind);
    // Makes every reply still on its way, and every strip's end still to
    // come, stale: a reload starts.
    void dropWhatIsOnItsWay();
    std::shared_ptr<ui::RefreshControl> refreshHeader() const;
    std::shared_ptr<ui::RefreshControl> refreshFooter() const;

    void BackAction();
    void SearchBtnAction();
    // The filter button: opens or closes the panel (a tip while there is
    // nothing to filter).
    void OndemandBtnBGAction();
    // A value of the panel chosen: the list from page 1.
    void conditionChosen();
    void tipsAction(const std::shared_ptr<ui::View>& view, const std::string& message);
    void setFilterButtonOpen(bool open);
    void closeConditionView();
    void layoutTable();

    std::weak_ptr<LMQVODItemListViewDelegate> m_delegate;
    std::shared_ptr<LMQItemDataModel> m_vodItemDataModel;
    std::shared_ptr<LMQItemModel> m_vodItemModel;
    std::shared_ptr<LMQCateModel> m_cateModel;
    long m_pageIndex { 1 };
    bool m_filterChosen { false };
    bool m_loadingFlag { false };
    std::shared_ptr<LMQLink> m_linkObject;
    // The page requests: a reload replaces the reload on its way, a page the
    // page on its way, and a reload drops the page on its way too.
    std::unique_ptr<LMQRequester> m_requester;
    // The strips' ends still to come (endRefreshingLater), one a strip: a
    // strip that turns until its end pulls no request before it.
    core::DelayedCall m_headerEnd;
    core::DelayedCall m_footerEnd;

    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Button> m_ondemandBtnBG;
    std::shared_ptr<ui::Label> m_ondemandLabel;
    std::shared_ptr<ui::ImageView> m_ondemandImgV;
    std::shared_ptr<LMQVODFilterPanel> m_conditionView;
    std::shared_ptr<ui::PopTipView> m_popTipView;
};
