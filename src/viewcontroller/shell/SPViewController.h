#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"
#include "view/TouchViewDelegate.h"

#include <functional>
#include <memory>

namespace ui {
class ProgressOverlay;
class ProgressOverlayDelegate;
}
class LMQLink;
class LMQRequester;
class TouchView;

// The base of every content screen: a content container `rootView` below the
// status bar (with a white strip behind the bar), the screen rectangles,
// portrait only, and an optional callback for taps on the empty background.
// A subclass calls SPViewController::viewDidLoad() first, then builds into
// rootView(); it sends its requests through requester().
class SPViewController : public ui::ViewController, public TouchViewDelegate {
public:
    using ClickBGBlock = std::function<void(SPViewController&)>;

    // The height of the status bar, and of the strip behind it on systems
    // from 7 on, which draw the bar over the screen.
    static constexpr double kStatusStripHeight = 20;

    static std::shared_ptr<SPViewController> create();
    ~SPViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Asks the platform to read this screen's status bar answers again.
    void adaptIos7();

    // Colours the status strip (when there is one) and rootView.
    void setBGColor(const ui::Color& color);
    // While the status bar shows: hides or shows rootView and the strip
    // together. While it is hidden: nothing.
    void hideRootView(bool hide);
    // The design's hook for taps on the empty background (none until set):
    // whoever holds the screen may set or change it while the screen shows.
    void setClickBGBlock(ClickBGBlock block) { m_clickBGB = std::move(block); }
    // A progress overlay over the whole screen (black at alpha 0.5), added
    // to the view and hidden until shown; `delegate` is told when it hides.
    // Tests find it by the identifier "progress".
    std::shared_ptr<ui::ProgressOverlay> addProgressHUD(const std::weak_ptr<ui::ProgressOverlayDelegate>& delegate = {});

    void viewTouchesBegan(TouchView& view, const ui::Touches& touches, const ui::Event& event) override;

    // The screen's requests (made on first use, held by the screen): replies
    // reach it on the main loop while it is there and the request is the
    // newest of its kind.
    LMQRequester& requester();

    // Leaves the screen the way it came: pops it when it is the top of a
    // navigation stack with a screen below it, else dismisses it (a screen
    // presented, or the root of a navigation container presented).
    void goBack(bool animated = true);
    // Whether goBack pops the screen rather than dismissing it.
    bool goesBackByPop() const;

    const std::shared_ptr<TouchView>& rootView() const { return m_rootView; }
    // The white strip behind the status bar (none while the bar was hidden
    // when the view loaded).
    const std::shared_ptr<ui::View>& statusBgView() const { return m_statusBgView; }
    // Read from the platform when the view loads.
    float statusFrameHeight() const { return m_statusFrameHeight; }
    ui::Rect mainScreen() const { return m_mainScreen; }
    ui::Rect showScreen() const { return m_showScreen; }

    // The link this screen loaded its data for (the reply cache's key). The
    // setter keeps its own copy, so later changes of the given link do not
    // reach it.
    std::shared_ptr<LMQLink> linkObject() const { return m_linkObject; }
    void setLinkObject(const std::shared_ptr<const LMQLink>& link);

    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::Default; }
    ui::StatusBarAnimation preferredStatusBarUpdateAnimation() const override { return ui::StatusBarAnimation::Slide; }

protected:
    SPViewController();

private:
    std::shared_ptr<ui::View> m_statusBgView;
    ClickBGBlock m_clickBGB;
    float m_statusFrameHeight { 0 };
    std::shared_ptr<TouchView> m_rootView;
    ui::Rect m_mainScreen;
    ui::Rect m_showScreen;
    std::shared_ptr<LMQLink> m_linkObject;
    std::unique_ptr<LMQRequester> m_requester;
};
