#pragma once

namespace ui {
class Button;
}

// The four buttons of a tab screen's header, told to the tab screen.
class LMQTabHeaderViewDelegate {
public:
    virtual ~LMQTabHeaderViewDelegate() = default;

    virtual void SearchBtnAction(ui::Button& sender) = 0;
    virtual void AudioBtnAction(ui::Button& sender) = 0;
    virtual void LinkBoxAction(ui::Button& sender) = 0;
    virtual void PlayHistoryAction(ui::Button& sender) = 0;
};
