#pragma once

#include "additions/Json.h"
#include "platform/core/DelayedCall.h"
#include "platform/ui/ProgressOverlayDelegate.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"
#include "viewcontroller/live/LMQLiveContextViewCellDelegate.h"
#include "viewcontroller/live/LMQLiveDetailBarCellDelegate.h"
#include "viewcontroller/live/LMQSwitchHintState.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class ProgressOverlay;
class ScrollView;
class View;
}
class LMQLiveContextViewCell;
class LMQLiveDateModel;
class LMQLiveItemModel;
class LMQLiveListBill;
class LMQLiveModel;
class UIColumnView;

// The live channel page: one channel at a time out of a list. A head bar
// ("详情"), a strip of channel-name tabs, one full-width page per channel
// (paged sideways) with the channel's logo, its programme on air, the "电视"
// and "手机" buttons and the guide of the chosen day, and a bar of guide days.
// The guide of a channel and day (live/bill) is kept in the channel's model,
// shared with the opener, so a day once loaded is shown again without a
// request. "手机" plays the channel in the player; "电视" asks the server to
// switch the linked box to it (remote/switching) - the first time in a run
// after a full-screen gesture hint, and without a box after the box list -
// and once a switch succeeded the TV follows every swipe. While the TV
// switches, an overlay over the page says so.
class LMQLiveDetailViewController : public LMQPlayDataViewController,
                                    public UIColumnViewDataSource,
                                    public UIColumnViewDelegate,
                                    public ui::ScrollViewDelegate,
                                    public LMQLiveDetailBarCellDelegate,
                                    public LMQLiveContextViewCellDelegate,
                                    public ui::ProgressOverlayDelegate {
public:
    using Channels = std::vector<std::shared_ptr<LMQLiveItemModel>>;

    static constexpr double kHintDelay = 3.0;
    // Seconds the overlay stays after a switch has been answered.
    static constexpr double kOverlayLinger = 1.0;
    static constexpr const char* kNoBox = "未绑定机顶盒";
    // Told when a switch fails without a message of the server's.
    static constexpr const char* kSwitchFailed = "切换失败，请稍后重试";

    static std::shared_ptr<LMQLiveDetailViewController> create();
    ~LMQLiveDetailViewController() override;

    // Inputs, set before the screen shows.
    const std::shared_ptr<LMQLiveModel>& liveModel() const { return m_liveModel; }
    void setLiveModel(std::shared_ptr<LMQLiveModel> model) { m_liveModel = std::move(model); }
    // The page keeps its own sequence; the channel objects are shared.
    const Channels& selectArray() const { return m_selectArray; }
    void setSelectArray(Channels channels) { m_selectArray = std::move(channels); }
    long preSelectItemIndex() const { return m_preSelectItemIndex; }
    void setPreSelectItemIndex(long index) { m_preSelectItemIndex = index; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void BackAction(ui::Button& sender);

    // Column views (tabs and pages).
    std::uint64_t numberOfColumnsInColumnView(UIColumnView& columnView) override;
    std::shared_ptr<ui::TableViewCell> columnView(UIColumnView& columnView, std::uint64_t index) override;
    double columnViewWidthForColumnAtIndex(UIColumnView& columnView, std::uint64_t index) override;
    void columnViewDidSelectColumnAtIndex(UIColumnView& columnView, std::uint64_t index) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void selectItemAction(ui::Button& sender) override;

    // Days and guides.
    void clickLiveDateAction(ui::Button& sender);
    void reqBillInfo(long index, const std::shared_ptr<LMQLiveItemModel>& item, const std::optional<std::string>& code);

    // Playing.
    void openPlayAction(ui::Button& sender, long index) override;
    void callBackA();
    void DelayCloseBtn();
    void CloseBtn(ui::Button& sender);
    void promptAction(ui::GestureRecognizer& recognizer);
    void reqRSwitching();
    void hudWasHidden(ui::ProgressOverlay& overlay) override;

    // The hint state of the run (main thread); tests start from None.
    static LMQSwitchHintState switchHintState();
    static void setSwitchHintState(LMQSwitchHintState state);

    // Width of tab `index`: its title at 15·s points plus 10·s, at least 70·s.
    double tabWidth(std::size_t index) const;
    // Left edge of tab `index`: the widths of the tabs before it.
    double tabOrigin(std::size_t index) const;

    long selectDateIndex() const { return m_selectDateIndex; }
    long nowDateIndex() const { return m_nowDateIndex; }
    long reqBillState() const { return m_reqBillState; }
    long switchingState() const { return m_switchingState.load(); }
    bool switchingFlag() const { return m_switchingFlag; }
    const std::vector<std::shared_ptr<ui::Button>>& dateButtons() const { return m_dateButtons; }
    const std::shared_ptr<UIColumnView>& barColumnView() const { return m_barColumnView; }
    const std::shared_ptr<UIColumnView>& contextColumnView() const { return m_contextColumnView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::View>& promptView() const { return m_promptView; }
    const std::shared_ptr<ui::ProgressOverlay>& progressHUD() const { return m_progressHUD; }
    // The page on screen for a channel (none when it is not).
    std::shared_ptr<LMQLiveContextViewCell> pageCell(long index) const;

protected:
    LMQLiveDetailViewController() = default;

private:
    void buildHeadBar(double width);
    void buildDayBar(double width, double height);
    void buildHint();
    void startPosition();
    std::shared_ptr<LMQLiveItemModel> channelAt(long index) const;
    std::shared_ptr<LMQLiveDateModel> dayAt(long index) const;
    // The guide slot of a day (none when the channel has no such slot yet).
    static std::shared_ptr<LMQLiveListBill> billSlot(const LMQLiveItemModel& channel, long day);
    std::shared_ptr<LMQLiveContextViewCell> makePage(std::uint64_t index);
    // The guide of day `day` of the channel on `page`: from its slot when
    // loaded, else asked for.
    void showDay(const std::shared_ptr<LMQLiveContextViewCell>& page, long index, long day);
    // Whether the selection moved.
    bool selectDay(long day);
    // The day bar back on today, and the page of channel `index` with it.
    void backToToday(long index);
    void selectTab(long index, bool selected);
    // The tab strip scrolled so that tab `index` shows (`always`: to its left edge).
    void scrollTabBarTo(std::size_t index, bool always);
    void endOfSwipe();
    void handleBill(long index, const std::shared_ptr<LMQLiveItemModel>& item, long day, const Json& body);
    void presentPlayer();
    void noBoxAlert(bool fromTVButton);
    void presentBoxList(bool awaitSwitch);
    void startSwitch(const std::string& text);
    void followUpSwitch();
    void endHint();
    void switchEnded(bool succeeded, const std::optional<std::string>& message);

    std::shared_ptr<LMQLiveModel> m_liveModel;
    Channels m_selectArray;
    long m_preSelectItemIndex { 0 };
    long m_selectDateIndex { 0 };
    long m_nowDateIndex { 0 };
    std::vector<std::shared_ptr<ui::Button>> m_dateButtons;
    long m_reqBillState { 0 };

    std::shared_ptr<UIColumnView> m_barColumnView;
    std::shared_ptr<UIColumnView> m_contextColumnView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::ScrollView> m_dayBar;

    std::shared_ptr<ui::View> m_promptView;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    // Written on the main thread, read by whoever waits on the switch.
    std::atomic<long> m_switchingState { 0 };
    bool m_switchingFlag { false };
    core::DelayedCall m_hintClose;
    core::DelayedCall m_overlayHide;
};
