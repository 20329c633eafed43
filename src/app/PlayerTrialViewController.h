#pragma once

#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class TextField;
}

// For scripted runs and tests only: opens the player the way the live
// channel page and the programme detail do, without them. Typed into its
// field, "live/ID/TITLE" plays a channel; "SOURCE/ID" loads the programme
// (vod/detail) and plays its first episode of its first source.
class PlayerTrialViewController : public LMQPlayDataViewController {
public:
    static constexpr const char* kPlaceholder = "来源/编号";

    static std::shared_ptr<PlayerTrialViewController> create();

    void viewDidLoad() override;
    // Opens the player for the text as typed; false when it is not of the
    // forms above.
    bool openFor(const std::string& text);

protected:
    PlayerTrialViewController() = default;

private:
    void presentPlayer(long episode, bool live);

    std::shared_ptr<ui::TextField> m_field;
    std::shared_ptr<ui::Label> m_status;
};
