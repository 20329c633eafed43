#pragma once

#include "platform/ui/TabBarItemProvider.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

// The My tab screen. As a tab it answers the tab bar's icon queries.
class LMQMyViewController : public SPViewController, public ui::TabBarItemProvider {
public:
    static std::shared_ptr<LMQMyViewController> create();

    std::string tabImageName() const override { return "home/button_mine"; }
    std::string activeTabImageName() const override { return "home/button_mine_choose"; }

protected:
    LMQMyViewController() = default;
};
