#pragma once

#include "additions/Json.h"
#include "model/LMQLiveMode.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/live/LMQLiveViewCellDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/LMQTabViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class RefreshControl;
class TableView;
class View;
}
class LMQLink;
class LMQLiveItemModel;
class LMQLiveModel;
class LMQReqStateMonitor;

// The Live tab: the operator's live channels two to a row, each with its
// icon, name, the programme on now and the next one. A group bar chooses all
// channels or one group; a mode filter (when the reply offers it) keeps the
// channels that play on the TV, on the phone, or both. A channel opens its
// live channel page over the list on screen. The list (live/list) is fetched
// when the screen loads, on a pull, silently at an appearance more than 5 s
// after the last reply or after a stay in the background, and with the
// spinner at the first appearance after the link or the city changed, which
// empties the list at once.
//
// Identifiers: the group buttons "group.0" (all) to "group.3" (local), the
// filter button "filter" beside its line "filterLine", the filter's menu
// "filterMenu" with "mode.all", "mode.tv" and "mode.phone", the table
// "channels" and its pull header "refresh".
class LMQLiveViewController : public LMQTabViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public LMQLiveViewCellDelegate {
public:
    using Channels = std::vector<std::shared_ptr<LMQLiveItemModel>>;

    static constexpr double kRowHeight = 155;
    static constexpr double kGroupBarHeight = 50;
    // Seconds after the last reply within which an appearance does not refetch.
    static constexpr double kRefetchAfter = 5;
    static constexpr double kSpinnerDelay = 0.5;

    static std::shared_ptr<LMQLiveViewController> create();
    ~LMQLiveViewController() override;

    std::string tabImageName() const override { return "home/button_live"; }
    std::string activeTabImageName() const override { return "home/button_live_choose"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void reLivelistData();
    void headerRereshing();
    void needDataUpdate();
    void launchNotification();

    // Group bar and mode filter.
    void clickMenuItemAction(ui::Button& sender);
    void clickOtherMenuItemAction(ui::Button& sender);
    void OtherBtnAction(ui::Button& sender);
    void demandViewA();
    void initOtherSelect();

    // Table.
    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void clickLiveItemAction(long row, long index) override;

    // The channels on screen: the filtered ones while a mode filter is on,
    // else the selected group's.
    const Channels& listOnScreen() const;
    // The mode filter on (an LMQLiveMode), -1 while none is.
    long conditionFlag() const { return m_modeFilter ? static_cast<long>(*m_modeFilter) : -1; }
    // What the next appearance refetches.
    enum class NeedUpdate {
        None,
        // After a stay in the background: silently.
        Silent,
        // The link or the city changed: with the spinner.
        WithSpinner,
    };
    NeedUpdate needUpdateFlag() const { return m_needUpdateFlag; }

protected:
    LMQLiveViewController();

private:
    void buildGroupBar(double width);
    void handleReply(const std::shared_ptr<LMQLink>& link, std::shared_ptr<LMQLiveModel> model, const Json& body);
    // A reply asked for under another link than the current one is not
    // shown: true when it was dropped so.
    bool droppedForEarlierLink(const std::shared_ptr<LMQLink>& link);
    // The request ended in `ended` with a reply: the refetch waits its time again.
    void replyHandled(LMQReqState ended);
    void finishLoad();
    void layoutGroupButtons(bool withFilter);
    void closeFilterMenu();
    std::shared_ptr<ui::Button> makeModeIcon(const ui::Rect& frame, const char* image, LMQLiveMode mode);
    std::shared_ptr<ui::Button> groupButton(long tag) const;
    const Channels& groupArray(long group) const;
    Channels filtered(const Channels& channels) const;

    std::shared_ptr<ui::View> m_headV;
    std::vector<std::shared_ptr<ui::Button>> m_groupButtons;
    std::shared_ptr<ui::ImageView> m_separateImgV;
    std::shared_ptr<ui::Button> m_ondemandBtnBG;
    std::shared_ptr<ui::View> m_ondemandView;
    std::shared_ptr<ui::Button> m_allOtherBtn;
    std::shared_ptr<ui::Button> m_tvOtherBtn;
    std::shared_ptr<ui::Button> m_phoneOtherBtn;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::RefreshControl> m_refreshHeader;

    std::shared_ptr<LMQLiveModel> m_liveModel;
    Channels m_allTVArray;
    Channels m_yangTVArray;
    Channels m_weishiTVArray;
    Channels m_localTVArray;
    Channels m_conditionArray;
    // The group button chosen (0 all, else an LMQLiveType).
    std::int64_t m_selectTVIndex { 0 };
    std::optional<LMQLiveMode> m_modeFilter;
    std::shared_ptr<LMQReqStateMonitor> m_downState;
    // Wall-clock seconds when the last reply was handled (0: never).
    double m_preTime { 0 };
    NeedUpdate m_needUpdateFlag { NeedUpdate::None };
    // The pull spinner shows for the request on its way.
    bool m_refreshing { false };
};
