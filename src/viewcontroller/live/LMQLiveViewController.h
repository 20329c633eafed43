#pragma once

#include "platform/ui/TabBarItemProvider.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

// The Live tab screen. As a tab it answers the tab bar's icon queries.
class LMQLiveViewController : public SPViewController, public ui::TabBarItemProvider {
public:
    static std::shared_ptr<LMQLiveViewController> create();

    std::string tabImageName() const override { return "home/button_live"; }
    std::string activeTabImageName() const override { return "home/button_live_choose"; }

protected:
    LMQLiveViewController() = default;
};
