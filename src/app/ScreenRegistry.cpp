#include "app/ScreenRegistry.h"

#include "app/PlayerTrialViewController.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/album/LMQMPhotoViewController.h"
#include "viewcontroller/album/LMQPhotoListViewController.h"
#include "viewcontroller/album/LMQUploaderViewController.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/box/LMQQRCodeViewController.h"
#include "viewcontroller/box/LMQUserQRCodeViewController.h"
#include "viewcontroller/box/LMQZBarViewController.h"
#include "viewcontroller/home/LMQHomeViewController.h"
#include "viewcontroller/live/LMQLiveViewController.h"
#include "viewcontroller/remote/LMQControllerViewController.h"
#include "viewcontroller/settings/LMQSCityViewController.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/shell/LMQMyViewController.h"
#include "viewcontroller/vod/LMQVODViewController.h"
#include "viewcontroller/web/LMQPWebViewController.h"

namespace app {

namespace {

template <typename Screen>
void join(ScreenRegistry& registry, std::string className)
{
    registry.add(std::move(className), [] { return std::shared_ptr<ui::ViewController>(Screen::create()); });
}

// A screen the application only ever presents over everything: opened by a
// script inside a tab, it covers the tab bar too.
template <typename Screen>
void joinFullScreen(ScreenRegistry& registry, std::string className)
{
    registry.add(std::move(className), [] {
        auto screen = Screen::create();
        screen->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ui::ViewController>(screen);
    });
}

ScreenRegistry applicationScreens()
{
    ScreenRegistry registry;
    join<LMQHomeViewController>(registry, "LMQHomeViewController");
    join<LMQLiveViewController>(registry, "LMQLiveViewController");
    join<LMQVODViewController>(registry, "LMQVODViewController");
    join<LMQMyViewController>(registry, "LMQMyViewController");
    join<LMQMPhotoViewController>(registry, "LMQMPhotoViewController");
    join<LMQPhotoListViewController>(registry, "LMQPhotoListViewController");
    join<LMQUploaderViewController>(registry, "LMQUploaderViewController");
    join<LMQSettingViewController>(registry, "LMQSettingViewController");
    join<LMQSCityViewController>(registry, "LMQSCityViewController");
    joinFullScreen<LMQBoxViewController>(registry, "LMQBoxViewController");
    joinFullScreen<LMQQRCodeViewController>(registry, "LMQQRCodeViewController");
    joinFullScreen<LMQZBarViewController>(registry, "LMQZBarViewController");
    joinFullScreen<LMQUserQRCodeViewController>(registry, "LMQUserQRCodeViewController");
    joinFullScreen<LMQControllerViewController>(registry, "LMQControllerViewController");
    // The page every help button opens.
    registry.add("LMQPWebViewController", [] { return std::shared_ptr<ui::ViewController>(LMQPWebViewController::helpPage()); });
    // Opens the player until the live channel page and the programme detail do.
    join<PlayerTrialViewController>(registry, "PlayerTrialViewController");
    return registry;
}

} // namespace

const ScreenRegistry& ScreenRegistry::shared()
{
    static const ScreenRegistry registry = applicationScreens();
    return registry;
}

void ScreenRegistry::add(std::string className, Factory factory)
{
    m_factories.insert_or_assign(std::move(className), std::move(factory));
}

bool ScreenRegistry::contains(std::string_view className) const
{
    return m_factories.find(className) != m_factories.end();
}

std::shared_ptr<ui::ViewController> ScreenRegistry::make(std::string_view className) const
{
    auto it = m_factories.find(className);
    return it == m_factories.end() || !it->second ? nullptr : it->second();
}

std::vector<std::string> ScreenRegistry::classNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : m_factories)
        names.push_back(name);
    return names;
}

} // namespace app
