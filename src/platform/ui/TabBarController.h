#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// Tabs along a bar at the bottom: tapping an item shows its screen above the
// bar. Each tab screen supplies its icons (TabBarItemProvider; a navigation
// container's root screen answers for it). The bar hides while the selected
// tab's navigation stack holds a screen that asks for it
// (hidesBottomBarWhenPushed), and the content then fills the whole view.
class TabBarController : public ViewController {
public:
    static constexpr double kDefaultTabBarHeight = 50;

    static std::shared_ptr<TabBarController> create(double tabBarHeight = kDefaultTabBarHeight);

    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_tabs; }
    std::size_t selectedIndex() const { return m_selected; }
    // An index past the last tab is ignored.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;

    // Look: plain bar colour, a hairline along its top edge, icons only
    // unless titles are asked for.
    double tabBarHeight() const { return m_tabBarHeight; }
    const Color& tabBarColor() const { return m_tabBarColor; }
    void setTabBarColor(const Color& color);
    const Color& topEdgeColor() const { return m_topEdgeColor; }
    void setTopEdgeColor(const Color& color);
    bool showsTitles() const { return m_showsTitles; }
    void setShowsTitles(bool shows);

    // Hidden by hand, or while the selected tab's stack asks for it.
    bool isTabBarHidden() const { return m_hiddenByHand || m_hiddenByStack; }
    void setTabBarHidden(bool hidden);
    // Reads again whether the selected tab's navigation stack hides the bar.
    void updateTabBarVisibility();

    std::shared_ptr<View> tabBar();
    // The item view of tab `index` (none past the last tab).
    std::shared_ptr<View> tabItemView(std::size_t index);
    // The icon image name tab `index` shows now (normal or selected).
    std::string shownImageName(std::size_t index) const;

    // After the user picked a tab (also when it was already selected).
    std::function<void(TabBarController&, std::size_t)> on_didSelect;

    void loadView() override;
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return selectedViewController(); }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override { return selectedViewController(); }

protected:
    explicit TabBarController(double tabBarHeight = kDefaultTabBarHeight);
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void userSelected(std::size_t index);
    void buildItems();
    void refreshItems();
    void showItem(std::size_t index);
    void showSelectedView();
    void layoutBars();

    double m_tabBarHeight { kDefaultTabBarHeight };
    Color m_tabBarColor { Color::rgb(245, 245, 245) };
    Color m_topEdgeColor { Color::black().withAlpha(0.5) };
    bool m_showsTitles { false };
    bool m_hiddenByHand { false };
    bool m_hiddenByStack { false };

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    std::size_t m_selected { 0 };
    std::shared_ptr<View> m_content;
    std::shared_ptr<View> m_bar;
    std::shared_ptr<View> m_topEdge;
    std::vector<std::shared_ptr<View>> m_items;
    std::vector<std::string> m_shownImages;
};

} // namespace ui
