#pragma once

#include "platform/ui/ChoiceOverlay.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;

// A list of choices sliding up from the bottom of the window, over a dimmed
// screen: an optional title, the other buttons in the order given, then the
// cancel button.
//
// Button indexes follow the phone platform: the other buttons are 0..n-1 in
// the order given and the cancel button comes last (index n). A tap on the
// dimmed area outside the sheet counts as the cancel button; without one it
// is ignored. Pressing, indexes and stacking are ChoiceOverlay's.
class ActionSheet : public ChoiceOverlay {
public:
    using Callback = std::function<void(ActionSheet& sheet, int buttonIndex)>;

    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::vector<std::string> otherButtonTitles, Callback callback = {});
    ~ActionSheet() override;

    const std::optional<std::string>& title() const { return m_title; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // Shows over the window of `view` (the key window when the view is in
    // none). False, logged, when there is no window.
    bool showInView(const std::shared_ptr<View>& view);

    // The sheet now shown on top, if any.
    static std::shared_ptr<ActionSheet> visibleSheet() { return topmostShown<ActionSheet>(); }

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    ActionSheet(std::optional<std::string> title, std::optional<std::string> cancelButtonTitle,
                std::vector<std::string> otherButtonTitles, Callback callback);
    void didCreate() override;
    void runCallback(int index) override;

private:
    std::optional<std::string> m_title;
    Callback m_callback;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
};

} // namespace ui
