#pragma once

#include "platform/ui/TabBarItemProvider.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

// The on-demand tab screen. As a tab it answers the tab bar's icon queries.
class LMQVODViewController : public SPViewController, public ui::TabBarItemProvider {
public:
    static std::shared_ptr<LMQVODViewController> create();

    std::string tabImageName() const override { return "home/button_on-demand"; }
    std::string activeTabImageName() const override { return "home/button_on-demand_choose"; }

protected:
    LMQVODViewController() = default;
};
