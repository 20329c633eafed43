#pragma once

#include "additions/Json.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "view/LMQTNetViewDelegate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace core {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class PageControl;
class ScrollView;
class TabBarController;
}
class LMQTNetView;

// The root screen, first entry of the window's navigation container and
// beneath everything for the whole run. It shows the launch image with a
// spinner while the device login completes (polling the login state once a
// second), a three-page guide on the first run, the retry page when there is
// no network or the login failed, and then pushes the four-tab bar - once.
// It also offers the update that arrives with the login reply.
//
// The launch image is "launchImage" with its spinner "spinner", the retry
// page "retryPage"; the guide's pager is "guide", its dots "pageDots", its
// enter button "enter" with the spinner "guideSpinner".
class LMQMViewController : public ui::ViewController, public ui::ScrollViewDelegate, public LMQTNetViewDelegate {
public:
    static constexpr double kPollInterval = 1.0;
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kTabBarFade = 0.5;
    static constexpr double kTabBarHeight = 50;

    // The login is read from LMQAppState::sharedInstance().
    static std::shared_ptr<LMQMViewController> create();
    ~LMQMViewController() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The retry page's button.
    void clickNetV(long tag) override;
    // Builds the tab bar and pushes it; later calls do nothing.
    void enterHome();

    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return false; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // The guide pages: [{"id": "1", "image": "lead_2-568h.png"}, ...].
    const Json& dataArray() const;
    // The login poll while it runs.
    const std::shared_ptr<core::Timer>& timer() const { return m_timer; }
    // The pushed tab bar (none before enterHome).
    std::shared_ptr<ui::TabBarController> tabBarController() const { return m_tabBar; }

    // The launch image for the screen at hand.
    static std::string launchImageName();

protected:
    LMQMViewController();
    void didCreate() override;

private:
    // One poll of the login state.
    void timerAction(core::Timer& timer);
    // The guide's enter button.
    void EnterAction(ui::Button& sender);
    // The update offer: the notification's user info (null: nothing happens).
    void updataAction(const Json* userInfo);
    void autoLayoutImage();
    void autoLayoutLoadImage();
    void autoOtherLayoutLoadImage(ui::View& page, ui::View& spinner);
    void startWaiting(const std::shared_ptr<ui::ImageView>& spinner, double secondsPerTurn);
    void stopTimer();
    void showGuide();
    void showNetView();
    void trackPage(ui::ScrollView& scrollView);

    std::unique_ptr<Json> m_dataArray;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::ImageView> m_animationImgV;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::PageControl> m_pageControl;
    std::shared_ptr<ui::Button> m_enterBtn;
    std::shared_ptr<ui::ImageView> m_otherAnimationImgV;
    std::shared_ptr<LMQTNetView> m_netView;
    std::shared_ptr<core::Timer> m_timer;
    bool m_guideShown { false };
    std::size_t m_pageIndex { 0 };
    std::size_t m_pageNumberC { 0 };
    bool m_enteredHome { false };
    std::shared_ptr<ui::TabBarController> m_tabBar;
};
