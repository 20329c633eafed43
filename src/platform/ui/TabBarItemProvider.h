#pragma once

#include <string>

namespace ui {

// What a tab screen tells its tab bar: the image names of its icon when the
// tab is not selected and when it is (assets, as for Image::named), and an
// optional title. The tab bar asks whenever it draws its items.
class TabBarItemProvider {
public:
    virtual ~TabBarItemProvider() = default;
    virtual std::string tabImageName() const = 0;
    virtual std::string activeTabImageName() const = 0;
    virtual std::string tabTitle() const { return {}; }
};

} // namespace ui
