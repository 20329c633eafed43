#pragma once

#include "additions/Json.h"
#include "platform/core/DelayedCall.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "viewcontroller/vod/LMQVODItemListViewCellDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class PopTipView;
class RefreshControl;
class TableView;
}
class LMQCateItemModel;
class LMQCateModel;
class LMQConditionButton;
class LMQItemDataModel;
class LMQItemModel;
class LMQLink;
class LMQRequester;
class LMQVODItemListViewDelegate;

// The titles of one on-demand category, three posters a row, in pages of 21
// (request 4, vod/list): a pull up appends the next page, a pull down loads
// the list again. Every title loaded so far, with the category's filter
// rows, is kept in the reply cache under the category, so reopening it shows
// them at once. The header holds the back button, the category's name, the
// filter button "筛选" (a panel of the category's condition rows and its
// "排序:" row of sort orders; a choice restarts the list from page 1) and
// the search button. The on-demand tab makes one list, keeps it hidden over
// its content and opens it for each category tapped.
//
// A reply is used only by the category and the filter choice that asked for
// it: one that arrives after another category was opened, a new choice made
// or the list reloaded is dropped.
class LMQVODItemListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate,
                           public LMQVODItemListViewCellDelegate, public ui::PopTipViewDelegate {
public:
    static constexpr long kPageSize = 21;
    static constexpr double kHeaderHeight = 45;
    static constexpr double kRowGap = 40;
    // Refresh kinds and request kinds.
    enum RefreshKind { RefreshHeader = 0, RefreshFooter = 1 };
    enum ReqType { ReqReplace = 0, ReqAppend = 1 };

    static std::shared_ptr<LMQVODItemListView> create(const ui::Rect& frame);
    ~LMQVODItemListView() override;

    std::shared_ptr<LMQVODItemListViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQVODItemListViewDelegate>& delegate) { m_delegate = delegate; }

    // Shows the category of `section` with what the cache holds for it and
    // sends its first request.
    void initPara(const std::shared_ptr<LMQItemDataModel>& category, const std::shared_ptr<LMQItemModel>& section);
    // Gives the table its pull-down and pull-up strips (once), then loads
    // the first page as a pull down does.
    void setupRefresh();
    // Pull down: the list again from page 1.
    void headerRereshing();
    // Pull up: the next page.
    void footerRereshing();
    void reqVodItemlistData(int refreshKind, const Json& conditions, long order, bool conditionF, int reqType,
                            long pno, long ps);

    void BackAction(ui::Button& sender);
    void SearchBtnAction(ui::Button& sender);
    // The filter button: opens or closes the panel (a tip while there is
    // nothing to filter).
    void OndemandBtnBGAction(ui::Button& sender);
    // Builds the panel from the category's rows, the first value of each chosen.
    void initConditionView();
    // A value of the panel chosen.
    void ItemBtnAction(LMQConditionButton& sender);
    void tipsAction(const std::shared_ptr<ui::View>& view, const std::string& message);

    void clickItemDetailAction(const std::shared_ptr<LMQCateItemModel>& item) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The request's "conditions" (one {"field", "id"} per chosen row, in the
    // rows' order, the sort row last as "orders") and "order" (the sort
    // choice's id as an integer, 0 without one or when it is no number).
    Json requestConditions() const;
    long requestOrder() const;
    // The chosen value of a row: {id, name}.
    std::optional<std::pair<std::string, std::string>> selection(const std::string& field) const;
    // The buttons of a row of the panel, in order.
    std::vector<std::shared_ptr<LMQConditionButton>> conditionButtons(const std::string& field) const;
    // The cache's category key: the source followed by the category id.
    static std::string cacheKey(const std::shared_ptr<LMQItemModel>& section,
                                const std::shared_ptr<LMQItemDataModel>& category);

    const std::shared_ptr<LMQItemDataModel>& vodItemDataModel() const { return m_vodItemDataModel; }
    const std::shared_ptr<LMQItemModel>& vodItemModel() const { return m_vodItemModel; }
    const std::shared_ptr<LMQCateModel>& cateModel() const { return m_cateModel; }
    long pageIndex() const { return m_pageIndex; }
    long resetFlag() const { return m_resetFlag; }
    bool loadingFlag() const { return m_loadingFlag; }
    bool conditionViewFlag() const { return m_conditionViewFlag; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ui::Button>& backButton() const { return m_backBtn; }
    const std::shared_ptr<ui::Button>& searchButton() const { return m_searchBtn; }
    const std::shared_ptr<ui::Button>& ondemandBtnBG() const { return m_ondemandBtnBG; }
    const std::shared_ptr<ui::Label>& ondemandLabel() const { return m_ondemandLabel; }
    const std::shared_ptr<ui::ImageView>& ondemandImgV() const { return m_ondemandImgV; }
    const std::shared_ptr<ui::View>& conditionView() const { return m_conditionView; }
    const std::shared_ptr<ui::PopTipView>& popTipView() const { return m_popTipView; }
    std::shared_ptr<ui::RefreshControl> refreshHeader() const;
    std::shared_ptr<ui::RefreshControl> refreshFooter() const;

protected:
    explicit LMQVODItemListView(const ui::Rect& frame);
    void didCreate() override;

private:
    struct Selection {
        std::string field;
        std::string id;
        std::string name;
    };
    struct ConditionRow {
        std::string field;
        std::vector<std::shared_ptr<LMQConditionButton>> buttons;
    };

    void handleReply(const Json& body, int reqType, long pageSize, const std::string& key);
    void handleFailure(int reqType);
    // After 0.5 s, unless the list has been loaded again since: the table
    // reloads and the strip of `refreshKind` stops turning.
    void endRefreshingLater(int refreshKind);
    // Makes every reply still on its way, and every strip's end still to
    // come, stale: a reload starts.
    void dropWhatIsOnItsWay();
    // The filter button's visibility and the sort choice from `model`.
    void takeFilterState(const std::shared_ptr<LMQCateModel>& model);
    void setFilterButtonOpen(bool open);
    void closeConditionView();
    void layoutTable();
    double addConditionRow(const std::string& field, const std::vector<std::pair<std::string, std::string>>& values,
                           double x, double y);
    Selection* selectionFor(const std::string& field);

    std::weak_ptr<LMQVODItemListViewDelegate> m_delegate;
    std::shared_ptr<LMQItemDataModel> m_vodItemDataModel;
    std::shared_ptr<LMQItemModel> m_vodItemModel;
    std::shared_ptr<LMQCateModel> m_cateModel;
    long m_pageIndex { 1 };
    long m_pageNumber { kPageSize };
    long m_resetFlag { 0 };
    bool m_loadingFlag { false };
    std::shared_ptr<LMQLink> m_linkObject;
    // The page requests: a reload replaces the reload on its way, a page the
    // page on its way, and a reload drops the page on its way too.
    std::unique_ptr<LMQRequester> m_requester;
    // The strips' ends still to come (endRefreshingLater).
    std::vector<core::DelayedCall> m_stripEnds;

    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_backBtn;
    std::shared_ptr<ui::Button> m_searchBtn;
    std::shared_ptr<ui::TableView> m_tableView;

    std::shared_ptr<ui::Button> m_ondemandBtnBG;
    std::shared_ptr<ui::Label> m_ondemandLabel;
    std::shared_ptr<ui::ImageView> m_ondemandImgV;
    std::shared_ptr<ui::View> m_conditionView;
    bool m_conditionViewFlag { false };
    std::vector<ConditionRow> m_conditionDict;
    std::vector<Selection> m_conditionSelect;
    std::shared_ptr<ui::PopTipView> m_popTipView;
};
