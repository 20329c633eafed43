/*
 * Runs the life of a screen controller. Its view is loaded lazily and its appearance state moves
 * from will-callbacks to did-callbacks, passed on to its children. Controllers nest in a
 * containment tree, and each controller has a strong list of children and a weak link to its
 * parent. The root of each tree does the modal presenting, keeping a strong link to what it
 * presents and a weak link back from it. Presenting and dismissing change the window's views and
 * fire the will-callbacks at once. A closure handed to the controller's PendingTransition later
 * fires the did-callbacks and the completion.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>

namespace ui {

// The default view of a controller: it brackets its layout pass with the
// controller's layout hooks.
class ViewControllerView : public View {
public:
    static std::shared_ptr<ViewControllerView> create(const Rect& frame, const std::weak_ptr<ViewController>& controller)
    {
        return adopt(new ViewControllerView(frame, controller));
    }

protected:
    // The controller is held weakly because the controller owns this view strongly through m_view,
    // so a strong link here would form a cycle.
    ViewControllerView(const Rect& frame, const std::weak_ptr<ViewController>& controller)
        : View(frame)
        , m_controller(controller)
    {
    }

public:
    void layoutSubviews() override
    {
        auto controller = m_controller.lock();
        if (controller)
            controller->viewLayoutWillRun();
        View::layoutSubviews();
        // The will-hook or the layout pass may swap the controller's view through setView. A view
        // that is no longer the controller's own does not report the did-hook.
        if (controller && controller->m_view.get() == this)
            controller->viewLayoutDidRun();
    }

private:
    std::weak_ptr<ViewController> m_controller;
};

namespace {

// The controller at the bottom of the presented chain that `controller` is in.
std::shared_ptr<ViewController> bottomOfChain(std::shared_ptr<ViewController> controller)
{
    // Climbs presenting links, which themselves climb parents. For example, if A presents B and B
    // presents C, then starting from C gives B, then A, and returns A.
    for (;;) {
        auto presenting = controller->presentingViewController();
        if (!presenting)
            return controller;
        controller = presenting;
    }
}

// The view right above `view` among its superview's subviews, if any.
std::weak_ptr<View> viewAbove(const View& view)
{
    const View* superview = view.superviewPointer();
    if (!superview)
        return {};
    const auto& siblings = superview->subviews();
    auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& v) { return v.get() == &view; });
    // For siblings [x, view, y] this returns y. For [x, view], or when view is not among them, it
    // returns nothing.
    if (at == siblings.end() || ++at == siblings.end())
        return {};
    return *at;
}

// The effect a modal transition style plays on the view coming or going.
Transition modalEffect(ModalTransitionStyle style, bool presenting)
{
    Transition t;
    t.duration = ViewController::transitionDuration(style);
    t.timing = TimingFunction::EaseInEaseOut;
    // The presenting and dismissing effects mirror each other: move in from the top against reveal
    // to the bottom, and flip from the right against flip from the left. Cross dissolve sets no
    // subtype.
    switch (style) {
    case ModalTransitionStyle::CoverVertical:
        t.type = presenting ? Transition::kMoveIn : Transition::kReveal;
        t.subtype = presenting ? Transition::kFromTop : Transition::kFromBottom;
        break;
    case ModalTransitionStyle::FlipHorizontal:
        t.type = "flip";
        t.subtype = presenting ? Transition::kFromRight : Transition::kFromLeft;
        break;
    case ModalTransitionStyle::PartialCurl:
        t.type = presenting ? "pageCurl" : "pageUnCurl";
        break;
    case ModalTransitionStyle::CrossDissolve:
        t.type = Transition::kFade;
        break;
    }
    return t;
}

void rotateWindow(const std::shared_ptr<Window>& window, InterfaceOrientation orientation)
{
    auto& app = Application::sharedApplication();
    const bool wasLandscape = isLandscape(app.statusBarOrientation());
    app.setStatusBarOrientation(orientation);
    // The status bar orientation is always set. The window is resized only when switching between
    // landscape and portrait.
    if (!window || wasLandscape == isLandscape(orientation))
        return;
    const Rect screen = Screen::mainBounds();
    // In landscape, the main screen's width and height are swapped. For example, 320×480 bounds
    // become 480×320, and the window keeps its origin.
    const Size size = isLandscape(orientation) ? Size(screen.height(), screen.width()) : screen.size;
    window->setFrame(Rect(window->frame().origin, size));
}

} // namespace

std::shared_ptr<ViewController> ViewController::create()
{
    return adopt(new ViewController());
}

// The token holds a raw pointer to this controller. The observer reaches the controller only while
// the token is still alive.
ViewController::ViewController()
    : m_aliveToken(std::make_shared<ViewController*>(this))
{
    // Observed from the constructor, before the controller is shared: a token of its own stands for its weak self.
    std::weak_ptr<ViewController*> token = m_aliveToken;
    core::NotificationCenter::defaultCenter().addObserver(this, core::kAppDidReceiveMemoryWarning,
        [token](const core::Notification&) {
            auto alive = token.lock();
            if (alive)
                (*alive)->didReceiveMemoryWarning();
        });
}

ViewController::~ViewController()
{
    // The token is dropped first, so a memory warning posted during teardown finds it expired.
    // Then the view's responder link back to this controller is cleared.
    m_aliveToken.reset();
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_view)
        m_view->setNextResponderOverride({});
}

std::shared_ptr<ViewController> ViewController::sharedController()
{
    return std::static_pointer_cast<ViewController>(shared_from_this());
}

// ---- View ------------------------------------------------------------------

std::shared_ptr<View> ViewController::view()
{
    // m_loading guards against re-entry. A call to view() made while loadView runs returns
    // whatever m_view holds, possibly null, instead of loading again.
    if (m_view || m_loading)
        return m_view;
    SK_ASSERT_MAIN_THREAD();
    m_loading = true;
    loadView();
    // A loadView override that sets no view still leaves a plain view sized to the main screen
    // bounds.
    if (!m_view)
        setView(View::create(Screen::mainBounds()));
    m_loading = false;
    viewDidLoad();
    return m_view;
}

void ViewController::setView(const std::shared_ptr<View>& view)
{
    if (m_view == view)
        return;
    auto old = m_view;
    m_view = view;
    if (old) {
        old->setNextResponderOverride({});
        // The new view takes the old one's place on screen.
        if (auto superview = old->superview(); superview && view) {
            view->setFrame(old->frame());
            view->setAutoresizingMask(old->autoresizingMask());
            superview->insertSubviewAbove(view, old.get());
            old->removeFromSuperview();
        }
    }
    if (view)
        view->setNextResponderOverride(std::static_pointer_cast<Responder>(sharedController()));
}

void ViewController::loadView()
{
    auto view = ViewControllerView::create(Screen::mainBounds(), weakSelf(this));
    view->setBackgroundColor(Color::white());
    setView(view);
}

// ---- Appearance ------------------------------------------------------------

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Appearing while already appearing or appeared is ignored, and so is disappearing while
    // already disappearing or disappeared.
    SK_ASSERT_MAIN_THREAD();
    if (appearing) {
        if (isVisible())
            return;
        // The view is loaded before viewWillAppear so the override can use it.
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (!isVisible())
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // The parent's will-callback runs before its children's.
    for (const auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    SK_ASSERT_MAIN_THREAD();
    // A strong reference is kept because a did-callback may drop the last outside reference to
    // this controller.
    const auto keep = sharedController();
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        // An end with no begin before it does nothing and does not reach the children.
        return;
    }
    for (const auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

// ---- Containment -----------------------------------------------------------

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    // Walks this controller and its ancestors. For example, if A is B's parent,
    // B->addChildViewController(A) finds A on the way up and refuses.
    for (auto* up = this; up; up = up->m_parent.lock().get()) {
        if (up == child.get()) {
            SK_LOG_WARN("a controller cannot become a child of its own descendant");
            return;
        }
    }
    if (child->parentViewController().get() == this)
        return;
    if (child->parentViewController())
        child->removeFromParentViewController();
    // Only the will-callback is called here. didMoveToParentViewController is not called on
    // adding.
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = sharedController();
}

void ViewController::removeFromParentViewController()
{
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // Erasing from the parent's list may drop the last strong reference, so one is kept until the
    // end of the method.
    const auto keep = sharedController();
    auto& siblings = parent->m_children;
    // Removes every entry equal to this controller.
    std::erase(siblings, keep);
    m_parent.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so a container does not find itself.
    for (auto up = m_parent.lock(); up; up = up->m_parent.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(up))
            return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto up = m_parent.lock(); up; up = up->m_parent.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(up))
            return tabs;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor()
{
    auto top = sharedController();
    while (auto up = top->m_parent.lock())
        top = up;
    return top;
}

void ViewController::completePendingTransitions()
{
    const auto keep = sharedController();
    m_transition.complete();
    m_modalTransition.complete();
    // A copy is iterated because a completion may change m_children while the loop runs.
    const auto children = m_children;
    for (const auto& child : children)
        child->completePendingTransitions();
}

// ---- Modal presentation ----------------------------------------------------

double ViewController::transitionDuration(ModalTransitionStyle style)
{
    // Flip and partial curl take 0.5 s. Cover vertical and cross dissolve fall through to 0.4 s.
    switch (style) {
    case ModalTransitionStyle::FlipHorizontal:
        return 0.5;
    case ModalTransitionStyle::PartialCurl:
        return 0.5;
    case ModalTransitionStyle::CrossDissolve:
    case ModalTransitionStyle::CoverVertical:
        break;
    }
    return 0.4;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const
{
    // A controller inside a container sees what its container presents.
    for (auto* up = this; up;) {
        // A controller inside a container climbs to the first ancestor that presents.
        // presentingViewController below climbs the same way.
        if (up->m_presented)
            return up->m_presented;
        auto parent = up->m_parent.lock();
        up = parent.get();
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    for (auto* up = this; up;) {
        if (auto presenting = up->m_presenting.lock())
            return presenting;
        auto parent = up->m_parent.lock();
        up = parent.get();
    }
    return nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
    Completion completion)
{
    SK_ASSERT_MAIN_THREAD();
    if (!controller)
        return;
    // The root of the containment tree presents, whichever controller was asked.
    auto presenter = rootAncestor();
    bool shown = controller->parentViewController() || controller->m_presenting.lock() || controller->m_presented
        || controller->isVisible();
    // Checks whether the controller is itself in the presented chain this tree belongs to.
    for (auto c = bottomOfChain(presenter); c && !shown; c = c->m_presented)
        shown = c == controller;
    if (shown) {
        SK_LOG_WARN("refused to present a controller that is already shown");
        return;
    }
    if (presenter->m_presented) {
        SK_LOG_WARN("refused to present: the controller already presents another one");
        return;
    }
    // Finishes any earlier transitions in the whole chain first, so their late callbacks do not
    // run over the new state.
    for (auto c = bottomOfChain(presenter); c; c = c->m_presented)
        c->completePendingTransitions();

    auto presenterView = presenter->isViewLoaded() ? presenter->m_view : nullptr;
    auto window = presenterView ? presenterView->window() : nullptr;
    // The key window is used only when the root is not itself presented. A presented root with no
    // window gets no view change.
    if (!window && !presenter->m_presenting.lock())
        window = Window::keyWindow();

    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    controller->m_beingPresented = true;

    auto shownView = controller->view();
    if (window) {
        // Full screen: what lay beneath leaves the window; the new controller
        // may turn the interface to an orientation it supports.
        if (presenterView && presenterView->window() == window) {
            // Records the sibling above the presenter's view, so dismissal can put the view back
            // at the same depth.
            presenter->m_viewAbove = viewAbove(*presenterView);
            presenterView->removeFromSuperview();
        }
        const auto orientation = controller->preferredOrientation(Application::sharedApplication().statusBarOrientation());
        rotateWindow(window, orientation);
        shownView->setFrame(window->bounds());
        shownView->setAutoresizingMask(Autoresizing::FlexibleSize);
        window->addSubview(shownView);
        if (animated)
            Animation::addTransition(window, modalEffect(controller->m_modalTransitionStyle, true));
    }

    // The presented controller's will-appear runs before the presenter's will-disappear.
    controller->beginAppearanceTransition(true, animated);
    presenter->beginAppearanceTransition(false, animated);
    Application::sharedApplication().updateStatusBarAppearance();

    // Each side held weakly on its own: what is left of the two ends its transition, and the completion runs.
    std::weak_ptr<ViewController> weakPresenter = presenter;
    std::weak_ptr<ViewController> weakPresented = controller;
    auto finish = [weakPresenter, weakPresented, completion = std::move(completion)] {
        if (auto p = weakPresenter.lock())
            p->endAppearanceTransition();
        if (auto c = weakPresented.lock()) {
            c->m_beingPresented = false;
            c->endAppearanceTransition();
        }
        if (completion)
            completion();
    };
    // With animation off, the duration passed is 0.
    presenter->m_modalTransition.start(animated ? transitionDuration(controller->m_modalTransitionStyle) : 0,
        std::move(finish));
}

void ViewController::dismissViewController(bool animated, Completion completion)
{
    SK_ASSERT_MAIN_THREAD();
    auto root = rootAncestor();
    // If the root presents, its whole chain above it goes. If the root is itself presented, its
    // presenter dismisses it and everything presented above it.
    if (root->m_presented) {
        dismissChain(root, animated, std::move(completion));
        return;
    }
    if (auto presenting = root->m_presenting.lock()) {
        dismissChain(presenting, animated, std::move(completion));
        return;
    }
    SK_LOG_WARN("nothing to dismiss");
}

void ViewController::dismissChain(const std::shared_ptr<ViewController>& presenter, bool animated, Completion completion)
{
    // Pending transitions are completed before the chain is read, because their callbacks may
    // change the links.
    for (auto c = bottomOfChain(presenter); c; c = c->m_presented)
        c->completePendingTransitions();
    if (!presenter->m_presented)
        return;

    // Everything above the presenter goes; only the topmost one is on screen.
    std::vector<std::shared_ptr<ViewController>> chain;
    // For example, if A presents B and B presents C, dismissChain(A) collects [B, C], and top is
    // C.
    for (auto c = presenter->m_presented; c; c = c->m_presented)
        chain.push_back(c);
    auto top = chain.back();
    // Only the top view is on the window, so the window is taken from it.
    auto window = top->isViewLoaded() && top->m_view ? top->m_view->window() : nullptr;

    presenter->m_presented.reset();
    for (const auto& c : chain) {
        c->m_presenting.reset();
        c->m_presented.reset();
        c->m_beingDismissed = true;
        // Middle controllers' views are removed at once. The top view stays until after the
        // transition is added below.
        if (c != top && c->isViewLoaded())
            c->m_view->removeFromSuperview();
    }

    if (window) {
        rotateWindow(window, presenter->preferredOrientation(Application::sharedApplication().statusBarOrientation()));
        auto presenterView = presenter->view();
        presenterView->setFrame(window->bounds());
        // When the presenter is the window's root controller and at the bottom of the chain, its
        // view goes back as the window's root content view. It is cleared first so that setting
        // the same view again takes effect.
        if (presenter == bottomOfChain(presenter) && window->rootViewController() == presenter) {
            window->setRootContentView(nullptr);
            window->setRootContentView(presenterView);
        } else {
            // Back where it was: under what lay above it then, when that is
            // still on the window (a view laid over the window stays over it).
            presenterView->setAutoresizingMask(Autoresizing::FlexibleSize);
            const auto above = std::exchange(presenter->m_viewAbove, {}).lock();
            // The recorded view is used only when it is still a direct subview of the window and
            // is not the leaving top view. Otherwise the presenter's view goes right below the top
            // view.
            const bool placed = above && above != top->m_view && above->superviewPointer() == window.get();
            window->insertSubviewBelow(presenterView, placed ? above.get() : top->m_view.get());
        }
    }
    if (window && animated)
        Animation::addTransition(window, modalEffect(top->m_modalTransitionStyle, false));
    // The presenter's will-appear runs before the top controller's will-disappear, mirroring
    // presentation.
    presenter->beginAppearanceTransition(true, animated);
    top->beginAppearanceTransition(false, animated);
    if (top->isViewLoaded())
        top->m_view->removeFromSuperview();
    Application::sharedApplication().updateStatusBarAppearance();

    // The chain ends its transitions and the completion runs whatever becomes of the presenter.
    std::weak_ptr<ViewController> weakPresenter = presenter;
    // The chain is captured strongly, which keeps the dismissed controllers alive until the finish
    // closure runs. Only the top controller gets the did-disappear callback.
    auto finish = [weakPresenter, chain, completion = std::move(completion)] {
        const auto& last = chain.back();
        last->endAppearanceTransition();
        for (const auto& c : chain)
            c->m_beingDismissed = false;
        if (auto p = weakPresenter.lock())
            p->endAppearanceTransition();
        if (completion)
            completion();
    };
    presenter->m_modalTransition.start(animated ? transitionDuration(top->m_modalTransitionStyle) : 0, std::move(finish));
}

// ---- Orientation and status bar --------------------------------------------

InterfaceOrientation ViewController::preferredOrientation(InterfaceOrientation current) const
{
    const unsigned mask = supportedInterfaceOrientations();
    // For example, with the current orientation landscape left and a mask of portrait only, the
    // mask misses, the loop returns Portrait.
    if (mask & maskOf(current))
        return current;
    for (auto o : { InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeRight,
             InterfaceOrientation::LandscapeLeft, InterfaceOrientation::PortraitUpsideDown }) {
        if (mask & maskOf(o))
            return o;
    }
    // Reached when the mask names none of the four orientations.
    return current;
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    Application::sharedApplication().updateStatusBarAppearance();
}

// ---- Responder -------------------------------------------------------------

std::shared_ptr<Responder> ViewController::nextResponder() const
{
    // The responder chain goes to the view's superview first, then to the parent controller.
    if (m_view) {
        if (auto superview = m_view->superview())
            return superview;
    }
    return m_parent.lock();
}

std::shared_ptr<Window> ViewController::responderWindow() const
{
    return m_view ? m_view->window() : nullptr;
}

} // namespace ui
