#pragma once

#include "platform/core/Creatable.h"
#include "platform/core/DelayedCall.h"
#include "viewcontroller/live/LMQSwitchHintState.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ProgressOverlay;
class View;
class ViewController;
}
class LMQLiveItemModel;
class LMQReqStateMonitor;
class LMQRequester;

// The live channel page's "电视": asks the server to switch the linked box
// to the channel on the page (remote/switching). The first time in a run a
// full-screen gesture hint comes first (closed by a tap, its close button or
// after kHintDelay), and without a box the box list is offered; a switch that
// waited for the box list starts on whichever live page comes into view once
// a box is linked. While the TV switches, an overlay over the page says so
// (and keeps the switch from being sent again); it stays kOverlayLinger after
// the answer, then a failure is told. Once a switch succeeded the TV follows
// every channel the page moves to, until a switch fails.
//
// The hint is identified "switchHint", its close button "closeHint"; the
// overlay is the page's "progress". Owned by its page, whose requester
// outlives it.
class LMQLiveTVSwitch : public core::Creatable<LMQLiveTVSwitch> {
public:
    static constexpr double kHintDelay = 3.0;
    // Seconds the overlay stays after a switch has been answered.
    static constexpr double kOverlayLinger = 1.0;
    static constexpr const char* kNoBox = "未绑定机顶盒";
    // Told when a switch fails without a message of the server's, or with
    // one of white space alone.
    static constexpr const char* kSwitchFailed = "切换失败，请稍后重试";

    // What the switch asks of the page.
    struct Questions {
        // The channel the page shows (none when it shows none; none when not set).
        std::function<std::shared_ptr<LMQLiveItemModel>()> channelOnScreen;
    };

    // Made once the page's view has loaded: the hint is laid over it and the
    // box list offered over the page; `overlay` is the page's overlay that
    // shows while the TV switches.
    static std::shared_ptr<LMQLiveTVSwitch> create(LMQRequester& requester, std::weak_ptr<ui::ViewController> page,
                                                   std::shared_ptr<ui::ProgressOverlay> overlay, Questions questions);
    ~LMQLiveTVSwitch() override;
    LMQLiveTVSwitch(const LMQLiveTVSwitch&) = delete;
    LMQLiveTVSwitch& operator=(const LMQLiveTVSwitch&) = delete;
    // "电视" was tapped on the page.
    void tvButtonTapped();
    // The page has come to rest on a channel: the TV follows it once a switch succeeded.
    void channelChanged();
    // The screen comes into view.
    void screenWillAppear();

    // The hint state of the run (main thread); tests start from None.
    static LMQSwitchHintState hintState();
    static void setHintState(LMQSwitchHintState state);

    // The TV follows the page (the last switch succeeded).
    bool isFollowing() const { return m_following; }
    // The state of the switch request.
    const std::shared_ptr<LMQReqStateMonitor>& state() const { return m_state; }

protected:
    LMQLiveTVSwitch(LMQRequester& requester, std::weak_ptr<ui::ViewController> page,
                    std::shared_ptr<ui::ProgressOverlay> overlay, Questions questions);
    // Lays the hint over the page's view.
    void didCreate() override;

private:
    std::shared_ptr<LMQLiveItemModel> channelOnScreen() const;

    // The switch asked for with "电视" (after the hint, or a box linked).
    void switchToChannel();
    void closeHint();
    void followUp();
    void offerBoxList(bool fromTVButton);
    void start(const std::string& text);
    void send();
    // The switch has been answered: `failure` is what to tell, empty when it succeeded.
    void ended(const std::string& failure);

    LMQRequester& m_requester;
    std::weak_ptr<ui::ViewController> m_page;
    Questions m_questions;
    std::shared_ptr<ui::View> m_hint;
    std::shared_ptr<ui::ProgressOverlay> m_overlay;
    std::shared_ptr<LMQReqStateMonitor> m_state;
    bool m_following { false };
    core::DelayedCall m_hintClose;
    core::DelayedCall m_overlayHide;
};
