#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class LMQSearchModel;
class LMQVoiceViewControllerDelegate;

// How a tab's header opens the search, voice and play history screens, so
// every tab opens them alike: the search and play history screens as the
// root of a navigation container with a hidden bar, presented animated; the
// voice screen presented with the flip transition, its opener as delegate.
class LMQSearchOpener {
public:
    LMQSearchOpener() = delete;

    // The search field of the header.
    static void openSearch(ui::ViewController& opener);
    // The voice button; `delegate` is the opener, which hears of several hits.
    static void openVoice(ui::ViewController& opener, const std::shared_ptr<LMQVoiceViewControllerDelegate>& delegate);
    // The play history button.
    static void openPlayHistory(ui::ViewController& opener);
    // A tab's answer to jumpToSearchVC: a new search screen showing the
    // voice reply, without a new request.
    static void openSearchWithReply(ui::ViewController& opener, const std::shared_ptr<LMQSearchModel>& model,
        const std::string& source, const std::string& keyword);
};
