/*
 * Runs the app's root screen: the launch image with a spinner while a login runs, a paged
 * first-run guide, or the retry page, and then the tab bar. viewDidLoad picks one path from the
 * first-run flag, the network and the login state. startWaiting starts the login and a repeating
 * poll; timerAction then either fades into enterHome or hands control back to the guide's button
 * or to the retry page. The guide's enter button and the retry page's button both lead back into
 * startWaiting, and m_enteredHome lets enterHome push the tab bar only once.
 */
#include "viewcontroller/shell/LMQMViewController.h"

#include "additions/Global.h"
#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "model/LMQVersionModel.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/Timer.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "view/LMQTNetView.h"
#include "viewcontroller/home/LMQHomeViewController.h"
#include "viewcontroller/live/LMQLiveViewController.h"
#include "viewcontroller/my/LMQMyViewController.h"
#include "viewcontroller/shell/LMQUpdateOffer.h"
#include "viewcontroller/vod/LMQVODViewController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Smallest side, in points, of either spinner's square; spinnerSize lets a larger image widen it.
constexpr double kSpinnerSize = 28;
constexpr double kEnterButtonHeightRatio = 0.05985915492957746; // 34 / 568
// Left and right margin of the guide's enter button; on a 320-point-wide screen the button is 320
// - 2 x 94 = 132 points wide.
constexpr double kEnterButtonInset = 94;
// Seconds per full turn of a spinner, passed to the rotation; the retry path turns more slowly
// than the launch and guide paths.
constexpr double kLaunchSpinnerTurn = 1.0;
constexpr double kRetrySpinnerTurn = 1.5;

// Compares the main screen's size in pixels, not points, with an exact pair such as 640 x 1136;
// every device choice in this file goes through it.
bool pixelSizeIs(double width, double height)
{
    const ui::Size pixels = ui::Screen::mainPixelSize();
    return pixels.width == width && pixels.height == height;
}

// The spinner's square: at least 28 points, or the image's own size.
ui::Size spinnerSize(const ui::ImageView& spinner)
{
    // Each side is taken separately: an image of 40 x 20 gives a 40 x 28 square.
    ui::Size size { kSpinnerSize, kSpinnerSize };
    if (const auto& image = spinner.image()) {
        size.width = std::max(size.width, image->size().width);
        size.height = std::max(size.height, image->size().height);
    }
    return size;
}

// Spinners start hidden; startWaiting shows them, and the done, failure and retry paths hide them
// again.
std::shared_ptr<ui::ImageView> makeSpinner()
{
    auto spinner = ui::ImageView::create(ui::Image::named("loading.png"));
    spinner->setContentMode(ui::ContentMode::ScaleToFill);
    spinner->setHidden(true);
    return spinner;
}

} // namespace

std::shared_ptr<LMQMViewController> LMQMViewController::create()
{
    return adopt(new LMQMViewController());
}

// The observer is added once the screen exists, and the destructor removes it again.
void LMQMViewController::didCreate()
{
    ui::ViewController::didCreate();
    // The root screen lives for the whole run, so the offer is heard even
    // while the tab bar is on top.
    core::NotificationCenter::defaultCenter().addObserver(this, LMQAppState::kUpdateVersionNotification,
        core::weakCall(weakSelf(this), [](LMQMViewController& self, const core::Notification& notification) {
            self.updataAction(notification.userInfo.get());
        }));
}

LMQMViewController::LMQMViewController()
    : m_dataArray(std::make_unique<Json>(Json::array()))
{
    // The guide image suffix follows the pixel size: 640 x 960 gives "lead_2.png", 640 x 1136
    // gives "lead_2-568h.png", and any other size gives "lead_2-667h.png".
    const bool small = pixelSizeIs(640, 960);
    const bool tall = pixelSizeIs(640, 1136);
    for (int page = 2; page <= 4; ++page) {
        const std::string base = "lead_" + std::to_string(page);
        const std::string image = small ? base + ".png" : tall ? base + "-568h.png" : base + "-667h.png";
        // Pages 2 to 4 of the image set get the ids "1" to "3"; showGuide reads only the "image"
        // key.
        m_dataArray->push_back({ { "id", std::to_string(page - 1) }, { "image", image } });
    }
}

// The notification observer and the poll are both stopped here, so neither can reach the screen
// after it is destroyed.
LMQMViewController::~LMQMViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_timer)
        m_timer->invalidate();
}

const Json& LMQMViewController::dataArray() const
{
    return *m_dataArray;
}

std::string LMQMViewController::launchImageName()
{
    // Only three exact pixel sizes have their own launch image; any other size falls back by
    // system version.
    if (pixelSizeIs(640, 1136))
        return "LaunchImage-700-568h.png";
    if (pixelSizeIs(750, 1334))
        return "LaunchImage-800-667h";
    if (pixelSizeIs(1242, 2208))
        return "LaunchImage-800-Portrait-736h.png";
    return !core::Device::isSystem7OrLater() ? "Default460.png" : "LaunchImage.png";
}

unsigned LMQMViewController::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationMask::Portrait;
}

bool LMQMViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
{
    return orientation == ui::InterfaceOrientation::Portrait;
}

void LMQMViewController::viewDidLoad()
{
    // Before the launch image is built, on system 7 and later, a modally presented screen is told
    // not to take over status-bar appearance.
    if (core::Device::isSystem7OrLater())
        setModalPresentationCapturesStatusBarAppearance(false);

    auto root = view();
    root->setFrame({ { 0, 0 }, { screenWidth(), screenHeight() } });

    m_imageView = ui::ImageView::create(ui::Image::named(launchImageName()));
    m_imageView->setIdentifier("launchImage");
    // A missing image is only logged; the view stays and the layout falls back to the full bounds.
    if (!m_imageView->image())
        SK_LOG_WARN("launch image %s is missing", launchImageName().c_str());
    m_imageView->setContentMode(ui::ContentMode::ScaleToFill);
    m_imageView->setUserInteractionEnabled(true);
    root->addSubview(m_imageView);

    m_animationImgV = makeSpinner();
    m_animationImgV->setIdentifier("spinner");
    m_imageView->addSubview(m_animationImgV);
    // Both layouts run here and again on each subview layout, since the bounds may change after
    // load.
    autoLayoutImage();
    autoLayoutLoadImage();

    // The order matters: the first-run guide wins over the network check, and in that case the
    // login starts only when the enter button is tapped.
    if (LMQAppState::sharedInstance()->isFristRun()) {
        showGuide();
        return;
    }
    if (!Global::connectedToNetwork()) {
        SK_LOG_INFO("start: no network, showing the retry page");
        showNetView();
        return;
    }
    // A login that is already done skips the spinner and the poll.
    if (LMQAppState::sharedInstance()->loginState() == LMQLoginStateDone) {
        enterHome();
        return;
    }
    // Otherwise the launch spinner turns and the login poll begins.
    startWaiting(m_animationImgV, kLaunchSpinnerTurn);
}

void LMQMViewController::viewDidLayoutSubviews()
{
    // Layout passes can come before viewDidLoad has built the launch image; they do nothing then.
    if (!m_imageView)
        return;
    autoLayoutImage();
    autoLayoutLoadImage();
}

void LMQMViewController::autoLayoutImage()
{
    if (!m_imageView || !isViewLoaded())
        return;
    const ui::Rect bounds = view()->bounds();
    const double height = bounds.size.height;
    double width = bounds.size.width;
    const auto& image = m_imageView->image();
    // On a 640 x 1136 screen before system 7 the image is stretched to the full bounds; everywhere
    // else it keeps its own shape.
    const bool keepsAspect = !(pixelSizeIs(640, 1136) && !core::Device::isSystem7OrLater());
    if (image && keepsAspect && image->size().height > 0) {
        // Single precision, as the constraint's multiplier is.
        const float ratio = static_cast<float>(image->size().height) / static_cast<float>(image->size().width);
        if (ratio > 0)
            width = std::round(height / ratio * 1000) / 1000;
    }
    m_imageView->setFrame({ { (bounds.size.width - width) / 2, (bounds.size.height - height) / 2 }, { width, height } });
}

void LMQMViewController::autoLayoutLoadImage()
{
    if (!m_imageView || !m_animationImgV)
        return;
    const ui::Rect host = m_imageView->bounds();
    const ui::Size size = spinnerSize(*m_animationImgV);
    // The spinner sits with its bottom 60 or 80 points above the image's bottom: on a
    // 568-point-tall image that is not small, a 28-point spinner gets y = 568 - 80 - 28 = 460.
    const double bottom = host.size.height - (isSmallScreen() ? 60 : 80);
    m_animationImgV->setFrame({ { (host.size.width - size.width) / 2, bottom - size.height }, size });
}

// Same placement as autoLayoutLoadImage, but on a guide page and 85 points up when the screen is
// not small, so the spinner sits within the enter button's band.
void LMQMViewController::autoOtherLayoutLoadImage(ui::View& page, ui::View& spinner)
{
    const ui::Rect host = page.bounds();
    ui::Size size { kSpinnerSize, kSpinnerSize };
    // Only an image view can widen the square; any other view stays 28 x 28.
    if (auto* imageView = dynamic_cast<ui::ImageView*>(&spinner))
        size = spinnerSize(*imageView);
    const double bottom = host.size.height - (isSmallScreen() ? 60 : 85);
    spinner.setFrame({ { (host.size.width - size.width) / 2, bottom - size.height }, size });
}

void LMQMViewController::showGuide()
{
    // The launch image is hidden but kept, because showNetView and the launch spinner still depend
    // on it.
    m_imageView->setHidden(true);
    m_guideShown = true;

    auto root = view();
    const double width = root->bounds().size.width;
    const double height = root->bounds().size.height;
    const auto weak = weakSelf(this);

    m_scrollView = ui::ScrollView::create({ { 0, 0 }, { width, height } });
    m_scrollView->setIdentifier("guide");
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBounces(true);
    m_scrollView->setAlwaysBounceHorizontal(true);
    m_scrollView->setAlwaysBounceVertical(false);
    // The screen itself is the delegate, which feeds trackPage.
    m_scrollView->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(weak));
    root->addSubview(m_scrollView);

    const std::size_t count = m_dataArray->size();
    for (std::size_t i = 0; i < count; ++i) {
        const Json& entry = (*m_dataArray)[i];
        // Each page is one screen wide and placed side by side: page i starts at i x width.
        auto page = ui::ImageView::create(ui::Rect { { static_cast<double>(i) * width, 0 }, { width, height } });
        page->setUserInteractionEnabled(true);
        if (entry.contains("image") && entry["image"].is_string())
            page->setImage(ui::Image::named(entry["image"].get<std::string>()));
        m_scrollView->addSubview(page);
        // Only the last page gets the enter button and its spinner.
        if (i + 1 != count)
            continue;

        const bool small = isSmallScreen();
        m_enterBtn = ui::Button::create(ui::ButtonType::System);
        m_enterBtn->setIdentifier("enter");
        m_enterBtn->setBackgroundImage(ui::Image::named("lead_button.png"));
        // While the login runs the spinner turns on the button: its text gives way.
        m_enterBtn->setBackgroundImage(ui::Image::named("lead_button_disabled.png"), ui::ControlState::Disabled);
        m_enterBtn->onTouchUpInside(core::weakCall(weak, [](LMQMViewController& self, ui::Control& sender) {
            self.EnterAction(static_cast<ui::Button&>(sender));
        }));
        const double buttonHeight = height * kEnterButtonHeightRatio;
        const double buttonBottom = height - (small ? 60 : 80);
        // On a 568-point-tall, 320-point-wide screen that is not small: height 568 x 34/568 = 34,
        // bottom 488, so the frame is (94, 454, 132, 34). The width never goes below 0 on a narrow
        // screen.
        m_enterBtn->setFrame({ { kEnterButtonInset, buttonBottom - buttonHeight },
            { std::max(0.0, width - 2 * kEnterButtonInset), buttonHeight } });
        page->addSubview(m_enterBtn);

        m_otherAnimationImgV = makeSpinner();
        m_otherAnimationImgV->setIdentifier("guideSpinner");
        page->addSubview(m_otherAnimationImgV);
        // Placed after the page is in the pager, so the page's bounds are known.
        autoOtherLayoutLoadImage(*page, *m_otherAnimationImgV);
    }
    // Content is count screens wide, so paging stops at the last page.
    m_scrollView->setContentSize({ width * static_cast<double>(count), height });

    m_pageNumberC = count;
    m_pageIndex = 0;
    // The dots strip lies over the bottom 70 points of the screen, outside the pager.
    m_pageControl = ui::PageControl::create({ { 0, height - 70 }, { width, 72 } });
    m_pageControl->setIdentifier("pageDots");
    m_pageControl->setContentMode(ui::ContentMode::Center);
    m_pageControl->setAutoresizesSubviews(true);
    m_pageControl->setAutoresizingMask(ui::Autoresizing::FlexibleMargins);
    m_pageControl->setNumberOfPages(static_cast<long>(m_pageNumberC));
    m_pageControl->setCurrentPage(static_cast<long>(m_pageIndex));
    m_pageControl->setDotSpacing(8);
    m_pageControl->setDotSize(8);
    root->addSubview(m_pageControl);
}

void LMQMViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate)
{
    // A drag that will keep moving is tracked when deceleration ends instead, so a page is read
    // only once the pager stops.
    if (!willDecelerate)
        trackPage(scrollView);
}

void LMQMViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    trackPage(scrollView);
}

void LMQMViewController::trackPage(ui::ScrollView& scrollView)
{
    const double width = scrollView.bounds().size.width;
    if (width <= 0 || !m_pageControl)
        return;
    // A pull past either end counts as the page at that end.
    const double page = std::clamp(std::trunc(scrollView.contentOffset().x / width), 0.0, static_cast<double>(m_pageNumberC));
    m_pageIndex = static_cast<std::size_t>(page);
    m_pageControl->setCurrentPage(static_cast<long>(m_pageIndex));
    // Dots are hidden on the last page, where the enter button is: with 3 pages, index 2 gives 3
    // >= 3.
    m_pageControl->setHidden(m_pageIndex + 1 >= m_pageNumberC);
}

void LMQMViewController::stopTimer()
{
    // Invalidating only a valid timer and then dropping the reference means that calling this
    // again with no timer does nothing.
    if (m_timer && m_timer->isValid())
        m_timer->invalidate();
    m_timer.reset();
}

void LMQMViewController::startWaiting(const std::shared_ptr<ui::ImageView>& spinner, double secondsPerTurn)
{
    // Any earlier poll is stopped first, so only one timer ever polls.
    stopTimer();
    // A null spinner still starts the poll and the login; only the animation is skipped.
    if (spinner) {
        spinner->setHidden(false);
        ui::Animation::startRotation(spinner, secondsPerTurn);
    }
    // The destructor stops the poll, so it never outlives the screen.
    m_timer = core::Timer::scheduled(kPollInterval, true, core::weakCall(weakSelf(this), &LMQMViewController::timerAction));
    // The login starts after the poll is set up.
    LMQAppState::sharedInstance()->login();
}

void LMQMViewController::timerAction(core::Timer& timer)
{
    const LMQLoginState state = LMQAppState::sharedInstance()->loginState();
    // States below done mean the login is still running; the poll waits for the next tick.
    if (state < LMQLoginStateDone)
        return;
    const auto weak = weakSelf(this);
    if (state == LMQLoginStateDone) {
        // The poll stops now so no second tick runs during the fade.
        auto firing = timer.shared_from_this();
        ui::Animation::animate(kFadeDuration,
            [this] {
                if (m_animationImgV) {
                    ui::Animation::stopRotation(m_animationImgV.get());
                    m_animationImgV->setHidden(true);
                }
                if (m_enterBtn)
                    m_enterBtn->setEnabled(true);
            },
            core::weakTarget(weak, [weak, firing](LMQMViewController& self) {
                firing->invalidate();
                self.stopTimer();
                core::postToOwner(weak, &LMQMViewController::enterHome);
            }));
        timer.invalidate();
        return;
    }

    // Any state above done is handled as a failed login: the poll ends.
    timer.invalidate();
    stopTimer();
    // On the guide, a failure only stops the spinner and enables the button again, so the user can
    // tap again; otherwise the retry page appears.
    if (m_guideShown) {
        if (m_otherAnimationImgV) {
            ui::Animation::stopRotation(m_otherAnimationImgV.get());
            m_otherAnimationImgV->setHidden(true);
        }
        if (m_enterBtn)
            m_enterBtn->setEnabled(true);
        return;
    }
    SK_LOG_INFO("login failed (state %lld), showing the retry page", static_cast<long long>(state));
    showNetView();
}

void LMQMViewController::showNetView()
{
    if (!m_imageView)
        return;
    // The retry page is built once; later failures bring the same page to the front.
    if (!m_netView) {
        // The page covers the screen; the launch image it lives in may be
        // wider or narrower than the screen (its own shape, centred).
        const ui::Rect screen { 0, 0, screenWidth(), screenHeight() };
        m_netView = LMQTNetView::create(m_imageView->convertRectFromView(screen, view().get()), weakSelf(this));
        m_netView->setIdentifier("retryPage");
        m_imageView->addSubview(m_netView);
    } else {
        m_imageView->bringSubviewToFront(m_netView.get());
    }
    // The spinner's stop and the page's appearance share one animation, so the spinner never turns
    // over the page.
    ui::Animation::animate(ui::Animation::kDefaultDuration, [this] {
        if (m_animationImgV) {
            ui::Animation::stopRotation(m_animationImgV.get());
            m_animationImgV->setHidden(true);
        }
        m_netView->setHidden(false);
    });
}

void LMQMViewController::EnterAction(ui::Button& sender)
{
    (void)sender;
    // Once the login is done, tapping the button goes straight to the tab bar without another
    // poll.
    if (LMQAppState::sharedInstance()->loginState() == LMQLoginStateDone) {
        enterHome();
        return;
    }
    // The disabled button shows its disabled background while the guide spinner turns over it.
    if (m_enterBtn)
        m_enterBtn->setEnabled(false);
    startWaiting(m_otherAnimationImgV, kLaunchSpinnerTurn);
}

void LMQMViewController::clickNetV(long tag)
{
    (void)tag;
    const auto weak = weakSelf(this);
    // The retry page fades out first; the login restarts only when the fade completes, and only if
    // the screen still exists.
    ui::Animation::animate(kFadeDuration,
        [this] {
            if (m_netView)
                m_netView->setHidden(true);
        },
        core::weakTarget(weak, [](LMQMViewController& self) { self.startWaiting(self.m_animationImgV, kRetrySpinnerTurn); }));
}

void LMQMViewController::enterHome()
{
    // The guide's button and the poll may both get here: the tab bar is
    // pushed once only.
    if (m_enteredHome)
        return;
    auto navigation = navigationController();
    // Without a navigation container the flag stays clear, so a later call can still push the tab
    // bar.
    if (!navigation) {
        SK_LOG_WARN("enterHome: the root screen is not inside a navigation container");
        return;
    }
    m_enteredHome = true;
    // No poll may tick after the tab bar is shown.
    stopTimer();

    // The guide is torn down, since the root screen remains beneath the tab bar.
    if (m_scrollView) {
        m_scrollView->removeAllSubviews();
        m_scrollView.reset();
    }

    auto tabBar = ui::TabBarController::create(kTabBarHeight);
    tabBar->setTopEdgeColor(ui::Color::black().withAlpha(0.5));
    tabBar->setShowsTitles(false);
    tabBar->setTabBarColor(backgroundGreyColor());

    // Only the first tab gets its own navigation container, with its bar hidden; the other three
    // tabs are used as they are.
    auto home = ui::NavigationController::create(LMQHomeViewController::create());
    home->setNavigationBarHidden(true);
    tabBar->setViewControllers({ home, LMQLiveViewController::create(), LMQVODViewController::create(),
        LMQMyViewController::create() });

    ui::Transition fade;
    fade.type = ui::Transition::kFade;
    fade.duration = kTabBarFade;
    fade.timing = ui::TimingFunction::EaseOut;
    // The fade is added to the container's view and the push itself is not animated, so the fade
    // is the only visible transition.
    ui::Animation::addTransition(navigation->view(), fade);
    navigation->pushViewController(tabBar, false);
    // Kept so that tabBarController() can return what was pushed.
    m_tabBar = tabBar;
    SK_LOG_INFO("logged in: showing the tab bar");
}

void LMQMViewController::updataAction(const Json* userInfo)
{
    if (!userInfo)
        return;
    // A user info that does not parse into a version model shows nothing; otherwise the offer is
    // compared with the app's current short version.
    if (auto offer = LMQVersionModel::fromJSON(*userInfo))
        LMQUpdateOffer::showAlert(*offer, core::Device::appShortVersion(), "现在是最新版本");
}
