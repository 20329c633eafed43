/*
 * Keeps m_stack as the list of screens and sends each change through replaceTop, or through the
 * same-top shortcut in setViewControllers. replaceTop swaps the views at once and begins the
 * appearance calls. The ends of those calls and the moved-to-parent calls wait in
 * pendingTransition. Each change first completes any pending transition, so the callbacks of the
 * earlier change run before the new one begins. showTopView leaves only the top screen's view in
 * the content view, and layoutBar places the bar and the content area below the status bar.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

std::shared_ptr<NavigationController> NavigationController::create(const std::shared_ptr<ViewController>& root)
{
    auto nav = adopt(new NavigationController());
    if (root)
        nav->setViewControllers({ root }, false);
    return nav;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController()) {
        // Follows the presentation chain to its end: if the container presents A and A presents B,
        // this answers B.
        while (auto above = presented->presentedViewController())
            presented = above;
        return presented;
    }
    return topViewController();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    // Only the top screen gets the container's appearance calls; the ones below it are off screen.
    auto top = topViewController();
    if (!top)
        return {};
    return { top };
}

void NavigationController::loadView()
{
    // m_content goes in before the bar, so the bar lies above it. layoutBar needs both views, and
    // showTopView then shows a root that was set before the view loaded.
    ViewController::loadView();
    auto container = view();
    m_content = View::create(container->bounds());
    m_content->setAutoresizingMask(Autoresizing::FlexibleSize);
    m_content->setBackgroundColor(Color::clear());
    container->addSubview(m_content);
    m_navigationBar = View::create({});
    m_navigationBar->setBackgroundColor(Color::rgb(247, 247, 247));
    m_navigationBar->setAutoresizingMask(Autoresizing::FlexibleWidth);
    container->addSubview(m_navigationBar);
    layoutBar();
    showTopView();
}

std::shared_ptr<View> NavigationController::navigationBar()
{
    // view() is called here only so that the container, and with it the bar, has been made before
    // the bar is returned.
    view();
    return m_navigationBar;
}

Rect NavigationController::contentFrame()
{
    const Rect b = view()->bounds();
    if (m_navigationBarHidden)
        return b;
    // Example: status bar hidden, container 320×480: barBottom is 44 and the content frame is {0,
    // 44, 320, 436}. A container shorter than barBottom gets height 0, not a negative one.
    const double top = Application::sharedApplication().isStatusBarHidden() ? 0 : Application::kStatusBarHeight;
    const double barBottom = top + kNavigationBarHeight;
    return { 0, barBottom, b.width(), std::max(0.0, b.height() - barBottom) };
}

void NavigationController::layoutBar()
{
    // Before loadView neither the bar nor m_content exists.
    if (!m_navigationBar)
        return;
    const Rect b = view()->bounds();
    const double top = Application::sharedApplication().isStatusBarHidden() ? 0 : Application::kStatusBarHeight;
    m_navigationBar->setFrame({ 0, top, b.width(), kNavigationBarHeight });
    m_navigationBar->setHidden(m_navigationBarHidden);
    m_content->setFrame(contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    (void)animated;
    m_navigationBarHidden = hidden;
    if (isViewLoaded())
        layoutBar();
}

void NavigationController::showTopView()
{
    if (!m_content)
        return;
    auto top = topViewController();
    std::shared_ptr<View> topView = top ? top->view() : nullptr;
    // Copies the subview list, because removeFromSuperview changes the content's subviews during
    // the loop.
    const auto shown = m_content->subviews();
    for (const auto& v : shown) {
        if (v != topView)
            v->removeFromSuperview();
    }
    if (!topView)
        return;
    topView->setFrame(m_content->bounds());
    topView->setAutoresizingMask(Autoresizing::FlexibleSize);
    // A top that stays is not added again, so it keeps its place.
    if (topView->superviewPointer() != m_content.get())
        m_content->addSubview(topView);
}

bool NavigationController::wantsBottomBarHidden() const
{
    // Starts at index 1, so the root can never hide the tab bar. The empty check keeps begin() + 1
    // from passing end().
    return std::any_of(m_stack.begin() + (m_stack.empty() ? 0 : 1), m_stack.end(),
        [](const auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void NavigationController::bottomBarMayHaveChanged()
{
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
}

bool NavigationController::shouldAutorotate() const
{
    auto top = topViewController();
    return top ? top->shouldAutorotate() : true;
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    if (!controller)
        return;
    // A controller that already has a parent (this stack included), is presented, or is this
    // controller would end up shown twice, so it is refused.
    if (controller->parentViewController() || controller->presentingViewController() || controller.get() == this) {
        SK_LOG_WARN("refused to push a controller that is already shown elsewhere");
        return;
    }
    // The earlier transition's end calls run now, before this push's begin calls.
    pendingTransition().complete();
    auto from = topViewController();
    addChildViewController(controller);
    m_stack.push_back(controller);
    replaceTop(from, controller, {}, { controller }, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // With only the root, or nothing, there is nothing to pop.
    if (m_stack.size() < 2)
        return nullptr;
    pendingTransition().complete();
    auto from = m_stack.back();
    m_stack.pop_back();
    // The controller is told now, but it stays a child until the transition finishes.
    from->willMoveToParentViewController(nullptr);
    replaceTop(from, topViewController(), { from }, {}, animated);
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller,
    bool animated)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [controller](const auto& c) { return c.get() == controller; });
    // Nothing is popped when `controller` is not on the stack or is already the top.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    pendingTransition().complete();
    // Kept in stack order, so popped.back() is the old top. Example: for A B C D, popping to B
    // answers C and D; D disappears and B appears.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    for (const auto& c : popped)
        c->willMoveToParentViewController(nullptr);
    replaceTop(popped.back(), topViewController(), popped, {}, animated);
    return popped;
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated)
{
    pendingTransition().complete();
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> stack;
    for (const auto& c : controllers) {
        // Null and repeated entries are dropped, and the first occurrence keeps its place: [A, B,
        // A] becomes [A, B].
        if (!c || std::find(stack.begin(), stack.end(), c) != stack.end())
            continue;
        // A controller that is already a child of this stack passes, even though it has a parent.
        if (c->parentViewController().get() != this && (c->parentViewController() || c->presentingViewController())) {
            SK_LOG_WARN("left out a controller that is already shown elsewhere");
            continue;
        }
        stack.push_back(c);
    }
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (const auto& c : m_stack) {
        if (std::find(stack.begin(), stack.end(), c) == stack.end())
            leaving.push_back(c);
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (const auto& c : stack) {
        // Only newcomers are added as children and told later; the ones already here keep their
        // link.
        if (c->parentViewController().get() != this) {
            addChildViewController(c);
            added.push_back(c);
        }
    }
    for (const auto& c : leaving)
        c->willMoveToParentViewController(nullptr);
    m_stack = std::move(stack);
    auto to = topViewController();
    // The top is unchanged, so no screen appears or disappears. Children are removed and told at
    // once, with no transition.
    if (from == to) {
        for (const auto& c : leaving)
            c->removeFromParentViewController();
        for (const auto& c : added)
            c->didMoveToParentViewController(this);
        showTopView();
        bottomBarMayHaveChanged();
        return;
    }
    replaceTop(from, to, leaving, added, animated);
}

void NavigationController::replaceTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
    std::vector<std::shared_ptr<ViewController>> leaving, std::vector<std::shared_ptr<ViewController>> added,
    bool animated)
{
    // Off screen the views still swap, but no screen is told it appears or disappears.
    const bool onScreen = isVisible();
    // The end state at once: the new top's view in, the old one's out.
    showTopView();
    if (onScreen) {
        if (to)
            to->beginAppearanceTransition(true, animated);
        if (from)
            from->beginAppearanceTransition(false, animated);
    }
    bottomBarMayHaveChanged();
    if (onScreen)
        Application::sharedApplication().updateStatusBarAppearance();

    // Runs without the controller too: the children's transitions end whatever becomes of it.
    const auto weak = weakSelf(this);
    // Holds from, to, leaving and added strongly but the controller only weakly. If the controller
    // is gone when this runs, the end and removal calls still happen and only the did-move calls
    // are skipped.
    auto finish = [weak, from, to, leaving = std::move(leaving), added = std::move(added)] {
        auto self = weak.lock();
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
        for (const auto& c : leaving)
            c->removeFromParentViewController();
        for (const auto& c : added) {
            // Skips a controller that left this stack again before the transition finished.
            if (self && c->parentViewController() == self)
                c->didMoveToParentViewController(self.get());
        }
    };
    // A zero duration is passed whenever the change is not animated or not on screen.
    pendingTransition().start(animated && onScreen ? kPushDuration : 0, std::move(finish));
}

} // namespace ui
