/*
 * Maps screen class names to factories that build a fresh screen each time, for the script step
 * that opens a screen by name. applicationScreens() fills the shared registry once. join()
 * registers a screen made with fixed arguments, and joinFullScreen() also hides the tab bar when
 * that screen is pushed. Two screens get hand-written factories, one of them taking arguments from
 * the script. Each entry records how many script arguments its factory accepts; make() refuses
 * more than that, refuses names it does not know, and returns a new screen otherwise.
 */
#include "app/ScreenRegistry.h"

#include "model/LMQShowDetailModel.h"
#include "platform/ui/ViewController.h"
#include "viewcontroller/album/LMQMPhotoViewController.h"
#include "viewcontroller/album/LMQPhotoListViewController.h"
#include "viewcontroller/album/LMQUploaderViewController.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/box/LMQQRCodeViewController.h"
#include "viewcontroller/box/LMQUserQRCodeViewController.h"
#include "viewcontroller/box/LMQZBarViewController.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/home/LMQHomeViewController.h"
#include "viewcontroller/live/LMQLiveViewController.h"
#include "viewcontroller/remote/LMQControllerViewController.h"
#include "viewcontroller/search/LMQPlayHistoryViewController.h"
#include "viewcontroller/search/LMQSearchViewController.h"
#include "viewcontroller/search/LMQVoiceViewController.h"
#include "viewcontroller/settings/LMQSCityViewController.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/my/LMQMyViewController.h"
#include "viewcontroller/vod/LMQVODViewController.h"
#include "viewcontroller/web/LMQPWebViewController.h"

namespace app {

namespace {

// The delegate of a screen a script opens: it has no opener to report to.
template <typename Delegate>
std::weak_ptr<Delegate> nobody()
{
    // An empty weak pointer, so the screen's calls to its delegate find no one.
    return {};
}

// `arguments`: what the screen's create() takes from its opener.
template <typename Screen, typename... Arguments>
void join(ScreenRegistry& registry, std::string className, Arguments... arguments)
{
    // The arguments are copied into the factory, so every make() passes the same values to
    // create().
    registry.add(std::move(className),
        [arguments...] { return std::shared_ptr<ui::ViewController>(Screen::create(arguments...)); });
}

// A screen the application only ever presents over everything: opened by a
// script inside a tab, it covers the tab bar too.
template <typename Screen, typename... Arguments>
void joinFullScreen(ScreenRegistry& registry, std::string className, Arguments... arguments)
{
    registry.add(std::move(className), [arguments...] {
        auto screen = Screen::create(arguments...);
        // Set before the screen is returned, so it holds wherever the script pushes it.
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
    // The literal arguments stand in for what an opener would pass to these screens' create(), and
    // are fixed here.
    join<LMQUploaderViewController>(registry, "LMQUploaderViewController", false);
    join<LMQSettingViewController>(registry, "LMQSettingViewController");
    join<LMQSCityViewController>(registry, "LMQSCityViewController", nobody<LMQSCityViewControllerDelegate>());
    joinFullScreen<LMQBoxViewController>(registry, "LMQBoxViewController", false);
    joinFullScreen<LMQQRCodeViewController>(registry, "LMQQRCodeViewController", nobody<LMQRCodeViewDelegate>());
    joinFullScreen<LMQZBarViewController>(registry, "LMQZBarViewController", nobody<LMQRCodeViewDelegate>());
    joinFullScreen<LMQUserQRCodeViewController>(registry, "LMQUserQRCodeViewController", nobody<LMQRCodeViewDelegate>());
    joinFullScreen<LMQControllerViewController>(registry, "LMQControllerViewController");
    join<LMQSearchViewController>(registry, "LMQSearchViewController");
    join<LMQVoiceViewController>(registry, "LMQVoiceViewController", nobody<LMQVoiceViewControllerDelegate>());
    join<LMQPlayHistoryViewController>(registry, "LMQPlayHistoryViewController");
    // The page every help button opens.
    registry.add("LMQPWebViewController", [] { return std::shared_ptr<ui::ViewController>(LMQPWebViewController::helpPage()); });
    // open "LMQDetailViewController" "SOURCE" "ID": the programme as an opener sets it up.
    registry.add("LMQDetailViewController", 2, [](const std::vector<std::string>& arguments) {
        // With no arguments the screen gets an empty source and a model without an id; with one,
        // only the source is set.
        auto wanted = LMQShowDetailModel::create();
        if (arguments.size() > 1)
            wanted->setId(arguments[1]);
        return std::shared_ptr<ui::ViewController>(
            LMQDetailViewController::create(arguments.empty() ? std::string() : arguments[0], std::move(wanted)));
    });
    return registry;
}

} // namespace

const ScreenRegistry& ScreenRegistry::shared()
{
    // Built on the first call only; the language guarantees that this initialization runs once
    // even if threads race.
    static const ScreenRegistry registry = applicationScreens();
    return registry;
}

void ScreenRegistry::add(std::string className, Factory factory)
{
    // An empty factory still registers the name, so contains() reports it while make() returns
    // null for it.
    if (!factory) {
        m_factories.insert_or_assign(std::move(className), Entry {});
        return;
    }
    // A plain factory is wrapped to accept zero arguments, so make() refuses it when given any
    // argument.
    add(std::move(className), 0, [factory = std::move(factory)](const std::vector<std::string>&) { return factory(); });
}

void ScreenRegistry::add(std::string className, std::size_t maxArguments, ArgumentFactory factory)
{
    // insert_or_assign replaces an entry of the same name.
    m_factories.insert_or_assign(std::move(className), Entry { maxArguments, std::move(factory) });
}

bool ScreenRegistry::contains(std::string_view className) const
{
    // The transparent comparator lets a string_view be looked up without building a string.
    return m_factories.find(className) != m_factories.end();
}

std::size_t ScreenRegistry::maxArguments(std::string_view className) const
{
    auto it = m_factories.find(className);
    // An unknown name allows no arguments.
    return it == m_factories.end() ? 0 : it->second.maxArguments;
}

std::shared_ptr<ui::ViewController> ScreenRegistry::make(std::string_view className,
                                                         const std::vector<std::string>& arguments) const
{
    auto it = m_factories.find(className);
    // Returns null for an unknown name, an empty factory, or more arguments than the entry allows,
    // for example three for the detail screen.
    if (it == m_factories.end() || !it->second.factory || arguments.size() > it->second.maxArguments)
        return nullptr;
    return it->second.factory(arguments);
}

std::vector<std::string> ScreenRegistry::classNames() const
{
    std::vector<std::string> names;
    // The map keeps its keys ordered, so the names come out sorted.
    for (const auto& [name, factory] : m_factories)
        names.push_back(name);
    return names;
}

} // namespace app
