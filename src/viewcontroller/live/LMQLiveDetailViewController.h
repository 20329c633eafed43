#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"
#include "viewcontroller/live/LMQLiveContextViewCellDelegate.h"
#include "viewcontroller/live/LMQLiveDetailBarCellDelegate.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ui {
class Button;
class ScrollView;
}
class LMQLiveBillLoader;
class LMQLiveContextViewCell;
class LMQLiveDateModel;
class LMQLiveDayBar;
class LMQLiveItemModel;
class LMQLiveListBill;
class LMQLiveModel;
class LMQLiveTVSwitch;
class UIColumnView;

// The live channel page: one channel at a time out of a list. A head bar
// ("详情"), a strip of channel-name tabs ("tabs"), one full-width page per
// channel ("pages", paged sideways) with the channel's logo, its programme on
// air, the "电视" and "手机" buttons and the guide of the chosen day, and a
// bar of guide days (LMQLiveDayBar). The guides come through LMQLiveBillLoader
// and stay in the channel's model, shared with the opener. "手机" plays the
// channel in the player; "电视" switches the linked box to it (LMQLiveTVSwitch).
class LMQLiveDetailViewController : public LMQPlayDataViewController,
                                    public UIColumnViewDataSource,
                                    public UIColumnViewDelegate,
                                    public ui::ScrollViewDelegate,
                                    public LMQLiveDetailBarCellDelegate,
                                    public LMQLiveContextViewCellDelegate {
public:
    using Channels = std::vector<std::shared_ptr<LMQLiveItemModel>>;

    // The channels `selectArray` of the opener's `liveModel`, showing
    // channel `preSelectItemIndex` first (one outside the list, a negative
    // index too, shows the first page). The page keeps its own sequence; the
    // channel objects are shared.
    static std::shared_ptr<LMQLiveDetailViewController> create(std::shared_ptr<LMQLiveModel> liveModel,
        Channels selectArray, long preSelectItemIndex);
    ~LMQLiveDetailViewController() override;

    const std::shared_ptr<LMQLiveModel>& liveModel() const { return m_liveModel; }
    const Channels& selectArray() const { return m_selectArray; }
    // The channel shown.
    long preSelectItemIndex() const { return static_cast<long>(m_preSelectItemIndex); }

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

    // The cells' play buttons: "手机" (tag 1) and "电视".
    void openPlayAction(ui::Button& sender, long index) override;

    // Guides.
    void billArrived(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
                     const std::shared_ptr<LMQLiveListBill>& bill);
    void billFailed(std::size_t index, std::size_t day);
    std::shared_ptr<LMQLiveItemModel> channelOnScreen() const;

    // Width of tab `index`: its title at 15·s points plus 10·s, at least 70·s.
    double tabWidth(std::size_t index) const;
    // Left edge of tab `index`: the widths of the tabs before it.
    double tabOrigin(std::size_t index) const;

    // The day whose guide the page shows.
    long selectDateIndex() const;
    // The state of the guide asked for last.
    LMQReqState reqBillState() const;
    // The page on screen for a channel (none when it is not).
    std::shared_ptr<LMQLiveContextViewCell> pageCell(std::size_t index) const;

protected:
    LMQLiveDetailViewController(std::shared_ptr<LMQLiveModel> liveModel, Channels selectArray, long preSelectItemIndex);
    void didCreate() override;

private:
    std::shared_ptr<UIColumnView> makeColumnView(const ui::Rect& frame, long tag);
    void startPosition();
    std::shared_ptr<LMQLiveItemModel> channelAt(std::size_t index) const;
    std::shared_ptr<LMQLiveDateModel> dayAt(std::size_t index) const;
    std::shared_ptr<LMQLiveContextViewCell> makePage(std::size_t index);
    // The guide of day `day` of the channel on `page`: from its slot when
    // loaded, else asked for.
    void showDay(const std::shared_ptr<LMQLiveContextViewCell>& page, std::size_t index, std::size_t day);
    // The guide asked for through the loader.
    void loadBill(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day);
    void clickLiveDateAction(std::size_t day);
    // The day bar back on today, and the page of channel `index` with it.
    void backToToday(std::size_t index);
    void selectTab(std::size_t index, bool selected);
    // The tab strip scrolled so that tab `index` shows (`always`: to its left edge).
    void scrollTabBarTo(std::size_t index, bool always);
    void endOfSwipe();
    void presentPlayer();

    const std::shared_ptr<LMQLiveModel> m_liveModel;
    const Channels m_selectArray;
    std::size_t m_preSelectItemIndex { 0 };

    std::unique_ptr<LMQLiveBillLoader> m_bills;
    std::shared_ptr<LMQLiveTVSwitch> m_tvSwitch;
    std::shared_ptr<UIColumnView> m_barColumnView;
    std::shared_ptr<UIColumnView> m_contextColumnView;
    std::shared_ptr<LMQLiveDayBar> m_dayBar;
};
