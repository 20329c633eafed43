#pragma once

#include <memory>
#include <string>

class LMQSearchModel;

// How a voice search with several hits reaches the screen that opened the
// voice screen, after the voice screen has gone: the reply, the source of
// its first hit and the keyword. Both operations are optional; each answers
// whether it took the reply (the defaults take nothing). The voice screen
// offers the reply to jumpToSearchVC first, then to searchVCData.
class LMQVoiceViewControllerDelegate {
public:
    virtual ~LMQVoiceViewControllerDelegate() = default;

    // A tab: opens a new search screen showing the reply.
    virtual bool jumpToSearchVC(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
        const std::string& text)
    {
        (void)model, (void)showT, (void)text;
        return false;
    }
    // The search screen: shows the reply in place.
    virtual bool searchVCData(const std::shared_ptr<LMQSearchModel>& model, const std::string& showT,
        const std::string& text)
    {
        (void)model, (void)showT, (void)text;
        return false;
    }
};
