#pragma once

#include "platform/ui/TabBarItemProvider.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

// The Home tab screen. As a tab it answers the tab bar's icon queries.
class LMQHomeViewController : public SPViewController, public ui::TabBarItemProvider {
public:
    static std::shared_ptr<LMQHomeViewController> create();

    std::string tabImageName() const override { return "home/button_home-page"; }
    std::string activeTabImageName() const override { return "home/button_home-page_choose"; }

protected:
    LMQHomeViewController() = default;
};
