#pragma once

#include "additions/Json.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/live/LMQLiveViewCellDelegate.h"
#include "viewcontroller/shell/LMQTabViewController.h"

#include <memory>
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

// The Live tab: the operator's live channels two to a row, each with its
// icon, name, the programme on now and the next one. A group bar chooses all
// channels or one group; a mode filter (when the reply offers it) keeps the
// channels that play on the TV, on the phone, or both. A channel opens its
// live channel page over the list on screen. The list (live/list) is fetched
// when the screen loads, on a pull, silently at an appearance more than 5 s
// after the last reply or after a stay in the background, and with the
// spinner at the first appearance after the link or the city changed, which
// empties the list at once.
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
    const std::shared_ptr<LMQLiveModel>& liveModel() const { return m_liveModel; }
    const Channels& allTVArray() const { return m_allTVArray; }
    long selectTVIndex() const { return m_selectTVIndex; }
    long conditionFlag() const { return m_conditionFlag; }
    long downState() const { return m_downState; }
    long needUpdateFlag() const { return m_needUpdateFlag; }
    const std::shared_ptr<ui::View>& headV() const { return m_headV; }
    // Group buttons by tag (0 all, 1 national, 2 satellite, 3 local).
    std::shared_ptr<ui::Button> groupButton(long tag) const;
    const std::shared_ptr<ui::ImageView>& separateImgV() const { return m_separateImgV; }
    const std::shared_ptr<ui::Button>& ondemandBtnBG() const { return m_ondemandBtnBG; }
    const std::shared_ptr<ui::View>& ondemandView() const { return m_ondemandView; }
    const std::shared_ptr<ui::Button>& allOtherBtn() const { return m_allOtherBtn; }
    const std::shared_ptr<ui::Button>& tvOtherBtn() const { return m_tvOtherBtn; }
    const std::shared_ptr<ui::Button>& phoneOtherBtn() const { return m_phoneOtherBtn; }
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ui::RefreshControl>& refreshHeader() const { return m_refreshHeader; }

protected:
    LMQLiveViewController() = default;

private:
    void buildGroupBar(double width);
    void handleReply(const std::shared_ptr<LMQLink>& link, const Json& body);
    void finishLoad();
    void layoutGroupButtons(bool withFilter);
    void closeFilterMenu();
    std::shared_ptr<ui::Button> makeModeIcon(const ui::Rect& frame, const char* image, long tag);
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
    long m_selectTVIndex { 0 };
    long m_conditionFlag { -1 };
    long m_downState { 0 };
    // Wall-clock seconds when the last reply was handled (0: never).
    double m_preTime { 0 };
    long m_needUpdateFlag { 0 };
    long m_refreshFlag { 0 };
};
