#include "app/ScreenRegistry.h"

#include "platform/ui/ViewController.h"
#include "viewcontroller/home/LMQHomeViewController.h"
#include "viewcontroller/live/LMQLiveViewController.h"
#include "viewcontroller/settings/LMQSCityViewController.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/my/LMQMyViewController.h"
#include "viewcontroller/vod/LMQVODViewController.h"
#include "viewcontroller/web/LMQPWebViewController.h"

namespace app {

namespace {

template <typename Screen>
void join(ScreenRegistry& registry, std::string className)
{
    registry.add(std::move(className), [] { return std::shared_ptr<ui::ViewController>(Screen::create()); });
}

ScreenRegistry applicationScreens()
{
    ScreenRegistry registry;
    join<LMQHomeViewController>(registry, "LMQHomeViewController");
    join<LMQLiveViewController>(registry, "LMQLiveViewController");
    join<LMQVODViewController>(registry, "LMQVODViewController");
    join<LMQMyViewController>(registry, "LMQMyViewController");
    join<LMQSettingViewController>(registry, "LMQSettingViewController");
    join<LMQSCityViewController>(registry, "LMQSCityViewController");
    // The page every help button opens.
    registry.add("LMQPWebViewController", [] { return std::shared_ptr<ui::ViewController>(LMQPWebViewController::helpPage()); });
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
