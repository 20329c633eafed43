/*
 * Runs a row of tabs, shown as a bar along the bottom, above which sits the selected tab's screen.
 * setViewControllers adopts the tabs as children, and buildItems makes one item view per tab whose
 * tap goes through userSelected to setSelectedIndex. setSelectedIndex swaps the content view,
 * refreshes the icons, sends appearance calls and re-reads whether the bar should hide. The views
 * exist only after loadView, so buildItems, layoutBars and showSelectedView return early until
 * then. The icon names are still worked out beforehand, so shownImageName answers without the view
 * loaded.
 */
#include "platform/ui/TabBarController.h"

#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItemProvider.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

namespace {

// The top edge is a hairline: one pixel on a scale-2 screen.
constexpr double kTopEdgeThickness = 0.5;

// One tab of the bar: its icon (and title, when shown), centred; reports a
// tap that lifts inside it.
class TabBarItemView : public View {
public:
    static std::shared_ptr<TabBarItemView> create(std::function<void()> onTap)
    {
        return adopt(new TabBarItemView(std::move(onTap)));
    }

protected:
    explicit TabBarItemView(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        setBackgroundColor(Color::clear());
        setOpaque(false);
        m_icon = ImageView::create();
        m_icon->setContentMode(ContentMode::Center);
        addSubview(m_icon);
        m_title = Label::create();
        m_title->setFont(Font::systemFont(10));
        m_title->setTextAlignment(TextAlignment::Center);
        // The title stays hidden until show is called with titles turned on and a non-empty title.
        m_title->setHidden(true);
        addSubview(m_title);
    }

public:
    void show(const std::string& imageName, const std::string& title, bool showsTitle, bool selected)
    {
        // An empty image name clears the icon instead of looking up an asset.
        m_icon->setImage(imageName.empty() ? nullptr : Image::named(imageName));
        m_title->setText(title);
        m_title->setHidden(!showsTitle || title.empty());
        m_title->setTextColor(selected ? Color::rgb(0, 122, 255) : Color::gray());
        // Lays out at once instead of waiting for the next pass, so the frames match the new image
        // size right away.
        setNeedsLayout();
        layoutSubviews();
    }

    void layoutSubviews() override
    {
        const Rect b = bounds();
        const auto image = m_icon->image();
        const Size size = image ? image->size() : Size();
        const double titleHeight = m_title->isHidden() ? 0 : 14;
        // The icon is centred in the space above the title strip. In an 80 by 50 item with a 25 by
        // 25 icon and a title, the icon goes to x 27.5, y 5.5, and the title strip to y 34.
        m_icon->setFrame({ (b.width() - size.width) / 2, (b.height() - titleHeight - size.height) / 2, size.width, size.height });
        m_title->setFrame({ 0, b.height() - titleHeight - 2, b.width(), titleHeight });
    }

    // These phases do nothing, so a tap acts only when it lifts.
    void touchesBegan(const Touches&, const Event&) override {}
    void touchesMoved(const Touches&, const Event&) override {}
    void touchesCancelled(const Touches&, const Event&) override {}
    void touchesEnded(const Touches& touches, const Event&) override
    {
        // Only the first touch counts, and only if it lifts inside the item's bounds.
        if (touches.empty() || !pointInside(touches.front().locationInView(this)))
            return;
        if (m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    std::shared_ptr<ImageView> m_icon;
    std::shared_ptr<Label> m_title;
};

// The screen that answers for a tab: the tab itself, or the root of a
// navigation container standing in as the tab.
const TabBarItemProvider* providerFor(const std::shared_ptr<ViewController>& tab)
{
    // A tab that provides its own items wins over a navigation container's root. An empty stack,
    // or a root with no provider, gives none, and the bar then shows no icon for that tab.
    if (auto* provider = dynamic_cast<const TabBarItemProvider*>(tab.get()))
        return provider;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(tab)) {
        if (!nav->viewControllers().empty())
            return dynamic_cast<const TabBarItemProvider*>(nav->viewControllers().front().get());
    }
    return nullptr;
}

} // namespace

std::shared_ptr<TabBarController> TabBarController::create(double tabBarHeight)
{
    return adopt(new TabBarController(tabBarHeight));
}

// A height of zero or less falls back to the default.
TabBarController::TabBarController(double tabBarHeight)
    : m_tabBarHeight(tabBarHeight > 0 ? tabBarHeight : kDefaultTabBarHeight)
{
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    // With no tabs, m_selected 0 is out of range, so this returns null.
    return m_selected < m_tabs.size() ? m_tabs[m_selected] : nullptr;
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    // Only the selected tab takes part in the appearance calls passed on to children.
    auto selected = selectedViewController();
    if (!selected)
        return {};
    return { selected };
}

bool TabBarController::shouldAutorotate() const
{
    auto selected = selectedViewController();
    // Rotation follows the selected tab, and with no tab it is allowed.
    return selected ? selected->shouldAutorotate() : true;
}

unsigned TabBarController::supportedInterfaceOrientations() const
{
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers)
{
    // The order matters. While on screen, the old tab begins disappearing. Then tabs left out are
    // detached and the new list adopted, and the views and items are rebuilt. Only after that does
    // the old tab's transition end and the new selected tab appear.
    auto oldSelected = selectedViewController();
    const bool onScreen = isVisible();
    if (onScreen && oldSelected)
        oldSelected->beginAppearanceTransition(false, false);
    // Only tabs missing from the new list are detached. Tabs that stay remain children and get no
    // new move calls.
    for (const auto& tab : m_tabs) {
        if (std::find(controllers.begin(), controllers.end(), tab) == controllers.end()) {
            tab->willMoveToParentViewController(nullptr);
            // The view is removed only while it still sits in the content view, so a view moved
            // elsewhere is left alone.
            if (tab->isViewLoaded() && tab->view()->superviewPointer() == m_content.get())
                tab->view()->removeFromSuperview();
            tab->removeFromParentViewController();
        }
    }
    m_tabs.clear();
    for (const auto& c : controllers) {
        // Null entries and repeats are dropped, so an index in m_tabs can differ from its index in
        // the list passed in.
        if (!c || std::find(m_tabs.begin(), m_tabs.end(), c) != m_tabs.end())
            continue;
        if (c->parentViewController().get() != this) {
            // A controller that has another parent or is being presented is skipped rather than
            // taken over.
            if (c->parentViewController() || c->presentingViewController()) {
                SK_LOG_WARN("left out a tab that is already shown elsewhere");
                continue;
            }
            addChildViewController(c);
            c->didMoveToParentViewController(this);
        }
        m_tabs.push_back(c);
    }
    // Selection always restarts at the first tab.
    m_selected = 0;
    buildItems();
    showSelectedView();
    m_hiddenByStack = false;
    updateTabBarVisibility();
    if (oldSelected)
        oldSelected->endAppearanceTransition();
    if (onScreen) {
        if (auto selected = selectedViewController()) {
            selected->beginAppearanceTransition(true, false);
            selected->endAppearanceTransition();
        }
    }
}

void TabBarController::setSelectedIndex(std::size_t index)
{
    if (index >= m_tabs.size()) {
        SK_LOG_WARN("no tab %zu to select (%zu tabs)", index, m_tabs.size());
        return;
    }
    // Choosing the tab already selected does nothing, so no appearance calls are repeated.
    if (index == m_selected)
        return;
    auto from = selectedViewController();
    auto to = m_tabs[index];
    m_selected = index;
    showSelectedView();
    refreshItems();
    updateTabBarVisibility();
    // Off screen, only the state, views and items change, with no appearance calls.
    if (!isVisible())
        return;
    // The calls nest: the incoming tab begins before the outgoing one, and the outgoing tab ends
    // first.
    to->beginAppearanceTransition(true, false);
    if (from)
        from->beginAppearanceTransition(false, false);
    if (from)
        from->endAppearanceTransition();
    to->endAppearanceTransition();
    // Status bar style and hiding follow the selected tab, so they are asked for again after the
    // switch.
    Application::sharedApplication().updateStatusBarAppearance();
}

void TabBarController::userSelected(std::size_t index)
{
    // A tap for an index past the last tab is dropped without calling on_didSelect.
    if (index >= m_tabs.size())
        return;
    setSelectedIndex(index);
    // Runs even when the tab was already selected and setSelectedIndex returned early.
    if (on_didSelect)
        on_didSelect(*this, index);
}

// ---- Look ------------------------------------------------------------------

void TabBarController::setTabBarColor(const Color& color)
{
    m_tabBarColor = color;
    // Before the view loads there is no bar, and loadView applies the stored colour then.
    if (m_bar)
        m_bar->setBackgroundColor(color);
}

void TabBarController::setTopEdgeColor(const Color& color)
{
    m_topEdgeColor = color;
    if (m_topEdge)
        m_topEdge->setBackgroundColor(color);
}

void TabBarController::setShowsTitles(bool shows)
{
    m_showsTitles = shows;
    // The items are rebuilt so that each applies the new title setting.
    buildItems();
}

void TabBarController::setTabBarHidden(bool hidden)
{
    // Hiding by hand is kept apart from hiding by the stack, and the bar hides if either is set.
    m_hiddenByHand = hidden;
    layoutBars();
}

void TabBarController::updateTabBarVisibility()
{
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    // Only a navigation container as the selected tab can hide the bar. Any other tab clears the
    // stack flag.
    m_hiddenByStack = nav && nav->wantsBottomBarHidden();
    layoutBars();
}

std::shared_ptr<View> TabBarController::tabBar()
{
    // Loads the view first so the bar exists.
    view();
    return m_bar;
}

std::shared_ptr<View> TabBarController::tabItemView(std::size_t index)
{
    view();
    return index < m_items.size() ? m_items[index] : nullptr;
}

std::string TabBarController::shownImageName(std::size_t index) const
{
    // Past the last tab this returns an empty name.
    return index < m_shownImages.size() ? m_shownImages[index] : std::string();
}

// ---- Views -----------------------------------------------------------------

void TabBarController::loadView()
{
    ViewController::loadView();
    auto container = view();
    m_content = View::create(container->bounds());
    m_content->setBackgroundColor(Color::clear());
    // The content follows the container's size, and layoutBars then trims it to end above the bar.
    m_content->setAutoresizingMask(Autoresizing::FlexibleSize);
    container->addSubview(m_content);

    m_bar = View::create({});
    m_bar->setBackgroundColor(m_tabBarColor);
    // A flexible top margin keeps the bar at the bottom when the container resizes.
    m_bar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    container->addSubview(m_bar);
    m_topEdge = View::create({});
    m_topEdge->setBackgroundColor(m_topEdgeColor);
    m_topEdge->setAutoresizingMask(Autoresizing::FlexibleWidth);
    m_bar->addSubview(m_topEdge);

    // Bars are laid out before any items exist, and buildItems lays out again once it has added
    // them. showSelectedView needs m_content, which is made above.
    layoutBars();
    buildItems();
    showSelectedView();
}

void TabBarController::layoutBars()
{
    // There is nothing to lay out until loadView has made the bar.
    if (!m_bar)
        return;
    const Rect b = view()->bounds();
    const bool hidden = isTabBarHidden();
    m_bar->setFrame({ 0, b.height() - m_tabBarHeight, b.width(), m_tabBarHeight });
    m_bar->setHidden(hidden);
    m_topEdge->setFrame({ 0, 0, b.width(), kTopEdgeThickness });
    // For a 320 by 568 view with a 50-tall bar, the bar goes at y 518, the content is 320 by 518,
    // and four items are 80 wide each. When the bar is hidden, the content takes all 568. A view
    // shorter than the bar gives the content a height of 0.
    m_content->setFrame(hidden ? b : Rect(0, 0, b.width(), std::max(0.0, b.height() - m_tabBarHeight)));
    // With no items the width is 0, so nothing is divided by zero.
    const double width = m_items.empty() ? 0 : b.width() / static_cast<double>(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->setFrame({ width * static_cast<double>(i), 0, width, m_tabBarHeight });
}

void TabBarController::buildItems()
{
    if (!m_bar)
        return;
    for (const auto& item : m_items)
        item->removeFromSuperview();
    m_items.clear();
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        auto item = TabBarItemView::create(
            core::weakTarget(weakSelf(this), [i](TabBarController& self) { self.userSelected(i); }));
        m_bar->addSubview(item);
        m_items.push_back(item);
    }
    layoutBars();
    refreshItems();
}

void TabBarController::refreshItems()
{
    // Names are worked out for every tab, the selected one using its active image, even when no
    // item views exist yet.
    m_shownImages.assign(m_tabs.size(), std::string());
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const auto* provider = providerFor(m_tabs[i]);
        if (!provider)
            continue;
        m_shownImages[i] = i == m_selected ? provider->activeTabImageName() : provider->tabImageName();
    }
    // Item views exist only after the view loads. Until then only the names are kept.
    if (m_items.size() != m_tabs.size())
        return;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        showItem(i);
}

void TabBarController::showItem(std::size_t index)
{
    const auto* provider = providerFor(m_tabs[index]);
    // A provider's title wins, and an empty one falls back to the controller's own title.
    std::string title = provider ? provider->tabTitle() : std::string();
    if (title.empty())
        title = m_tabs[index]->title();
    // The cast holds because buildItems puts only TabBarItemView objects in m_items.
    std::static_pointer_cast<TabBarItemView>(m_items[index])
        ->show(m_shownImages[index], title, m_showsTitles, index == m_selected);
}

void TabBarController::showSelectedView()
{
    if (!m_content)
        return;
    auto selected = selectedViewController();
    // Asking for the selected tab's view loads it if needed.
    std::shared_ptr<View> shown = selected ? selected->view() : nullptr;
    const auto current = m_content->subviews();
    // Goes over a copy of the subview list, because removeFromSuperview changes the content's own
    // list.
    for (const auto& v : current) {
        if (v != shown)
            v->removeFromSuperview();
    }
    if (!shown)
        return;
    shown->setFrame(m_content->bounds());
    shown->setAutoresizingMask(Autoresizing::FlexibleSize);
    // A view already in place is only resized, not added again.
    if (shown->superviewPointer() != m_content.get())
        m_content->addSubview(shown);
}

} // namespace ui
