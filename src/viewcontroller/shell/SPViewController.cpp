/*
 * The base screen. On load it builds a root view that reports touches and is sized around the
 * status bar. It also offers a requester made on demand, going back by pop or dismiss, a progress
 * overlay and portrait-only rotation. viewDidLoad chooses the layout once, from whether the status
 * bar is hidden and whether the system supports status bar appearance updates; setBGColor and
 * hideRootView then act on the views made there.
 */
#include "viewcontroller/shell/SPViewController.h"

#include "model/LMQLink.h"
#include "platform/core/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "view/TouchView.h"
#include "viewcontroller/shell/LMQRequester.h"

namespace {

bool hasStatusBarAppearanceUpdate()
{
    return core::Device::isSystem7OrLater();
}

} // namespace

std::shared_ptr<SPViewController> SPViewController::create()
{
    return adopt(new SPViewController());
}

SPViewController::SPViewController() = default;
SPViewController::~SPViewController() = default;

LMQRequester& SPViewController::requester()
{
    // Made on first use with a weak reference to this screen as owner. If the screen is not yet
    // held by a shared pointer, that reference is empty and no reply is ever delivered.
    if (!m_requester)
        m_requester = std::make_unique<LMQRequester>(weak_from_this());
    return *m_requester;
}

void SPViewController::goBack(bool animated)
{
    if (goesBackByPop())
        navigationController()->popViewController(animated);
    else
        dismissViewController(animated);
}

bool SPViewController::goesBackByPop() const
{
    const auto navigation = navigationController();
    // Pop only when this screen is the top of a navigation stack with something under it;
    // otherwise dismiss, e.g. a modal screen or the root of its stack.
    return navigation && navigation->viewControllers().size() > 1 && navigation->topViewController().get() == this;
}

void SPViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    const bool modern = hasStatusBarAppearanceUpdate();
    if (modern)
        setModalPresentationCapturesStatusBarAppearance(false);

    m_mainScreen = ui::Screen::mainBounds();
    m_showScreen = m_mainScreen;

    auto& application = ui::Application::sharedApplication();
    const std::weak_ptr<TouchViewDelegate> touches = std::dynamic_pointer_cast<SPViewController>(sharedController());
    // The layout is decided once: later changes of the status bar leave it.
    if (application.isStatusBarHidden()) {
        // With the status bar hidden, the root view is the screen's view itself and covers the
        // full main bounds.
        m_rootView = TouchView::create(m_showScreen, touches);
        m_rootView->setClipsToBounds(true);
        setView(m_rootView);
    } else {
        // On modern systems the root view starts kStatusStripHeight down and a white strip fills
        // the gap; on older ones it starts at 0. Either way it loses kStatusStripHeight of height.
        const double y = modern ? kStatusStripHeight : 0;
        m_showScreen = ui::Rect { m_mainScreen.origin.x, y, m_mainScreen.size.width,
            m_mainScreen.size.height - kStatusStripHeight };
        m_rootView = TouchView::create(m_showScreen, touches);
        m_rootView->setClipsToBounds(!modern);
        view()->addSubview(m_rootView);
        if (modern) {
            m_statusBgView = ui::View::create(ui::Rect { 0, 0, m_mainScreen.size.width, kStatusStripHeight });
            m_statusBgView->setBackgroundColor(ui::Color::white());
            view()->addSubview(m_statusBgView);
        }
    }

    const auto statusFrame = application.statusBarFrame();
    const auto orientation = application.statusBarOrientation();
    const bool portrait = orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
    // Portrait reads the status bar frame's height; every other orientation reads its width.
    m_statusFrameHeight = static_cast<float>(portrait ? statusFrame.size.height : statusFrame.size.width);

    m_rootView->setBackgroundColor(ui::Color::white());
}

void SPViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    adaptIos7();
}

void SPViewController::adaptIos7()
{
    if (hasStatusBarAppearanceUpdate()) {
        setNeedsStatusBarAppearanceUpdate();
        return;
    }
    ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::Slide);
}

void SPViewController::setBGColor(const ui::Color& color)
{
    if (m_statusBgView)
        m_statusBgView->setBackgroundColor(color);
    if (m_rootView)
        m_rootView->setBackgroundColor(color);
}

void SPViewController::hideRootView(bool hide)
{
    // With the status bar hidden, the root view is the screen's own view, so nothing is hidden.
    if (ui::Application::sharedApplication().isStatusBarHidden())
        return;
    if (m_rootView)
        m_rootView->setHidden(hide);
    if (m_statusBgView)
        m_statusBgView->setHidden(hide);
}

std::shared_ptr<ui::ProgressOverlay> SPViewController::addProgressHUD(
    const std::weak_ptr<ui::ProgressOverlayDelegate>& delegate)
{
    auto overlay = ui::ProgressOverlay::create(view());
    overlay->setDelegate(delegate);
    overlay->setColor(ui::Color::black().withAlpha(0.5));
    overlay->setIdentifier("progress");
    view()->addSubview(overlay);
    return overlay;
}

void SPViewController::viewTouchesBegan(TouchView& view, const ui::Touches& touches, const ui::Event& event)
{
    (void)view, (void)touches, (void)event;
    if (!m_clickBGB)
        return;
    // The callback may replace itself; run a copy.
    auto block = m_clickBGB;
    block(*this);
}

void SPViewController::setLinkObject(const std::shared_ptr<const LMQLink>& link)
{
    m_linkObject = link ? link->copy() : nullptr;
}

unsigned SPViewController::supportedInterfaceOrientations() const
{
    return ui::InterfaceOrientationMask::Portrait;
}

bool SPViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
{
    return orientation == ui::InterfaceOrientation::Portrait;
}
