/*
 * Opens the search, voice and play history screens from a tab's header. presentInContainer wraps
 * the search and play history screens in a navigation controller with its bar hidden and presents
 * it animated. The voice screen is presented bare with a horizontal flip transition, and
 * openSearchWithReply builds a search screen from a preset holding the reply, source and keyword.
 */
#include "viewcontroller/search/LMQSearchOpener.h"

#include "platform/ui/NavigationController.h"
#include "viewcontroller/search/LMQPlayHistoryViewController.h"
#include "viewcontroller/search/LMQSearchViewController.h"
#include "viewcontroller/search/LMQVoiceViewController.h"

namespace {

void presentInContainer(ui::ViewController& opener, const std::shared_ptr<ui::ViewController>& screen)
{
    // The screen becomes the container's root, so it can push its own pages.
    auto container = ui::NavigationController::create(screen);
    container->setNavigationBarHidden(true);
    opener.presentViewController(container, true);
}

} // namespace

void LMQSearchOpener::openSearch(ui::ViewController& opener)
{
    presentInContainer(opener, LMQSearchViewController::create());
}

void LMQSearchOpener::openVoice(ui::ViewController& opener,
    const std::shared_ptr<LMQVoiceViewControllerDelegate>& delegate)
{
    auto voice = LMQVoiceViewController::create(delegate);
    // Not wrapped in a container like the other screens.
    voice->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
    opener.presentViewController(voice, true);
}

void LMQSearchOpener::openPlayHistory(ui::ViewController& opener)
{
    presentInContainer(opener, LMQPlayHistoryViewController::create());
}

void LMQSearchOpener::openSearchWithReply(ui::ViewController& opener, const std::shared_ptr<LMQSearchModel>& model,
    const std::string& source, const std::string& keyword)
{
    // The preset carries the reply already fetched, so the screen shows it as given.
    presentInContainer(opener,
        LMQSearchViewController::create(LMQSearchViewController::Preset { model, source, keyword }));
}
