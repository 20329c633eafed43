#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;

// A list of choices sliding up from the bottom of the window, over a dimmed
// screen: an optional title, the other buttons in the order given, then the
// cancel button.
//
// Button indexes follow the phone platform: the other buttons are 0..n-1 in
// the order given and the cancel button comes last (index n). A tap on the
// dimmed area outside the sheet counts as the cancel button; without one it
// is ignored. A press removes the sheet, then runs the callback.
class ActionSheet : public View {
public:
    using Callback = std::function<void(ActionSheet& sheet, int buttonIndex)>;

    static std::shared_ptr<ActionSheet> create(std::optional<std::string> title,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::vector<std::string> otherButtonTitles, Callback callback = {});
    ~ActionSheet() override;

    const std::optional<std::string>& title() const { return m_title; }
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_hasCancel ? numberOfButtons() - 1 : -1; }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // Shows over the window of `view` (the key window when the view is in
    // none). False, logged, when there is no window.
    bool showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool pressButtonWithTitle(const std::string& title);

    // The sheet now shown on top, if any.
    static std::shared_ptr<ActionSheet> visibleSheet();

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    ActionSheet(std::optional<std::string> title, std::optional<std::string> cancelButtonTitle,
                std::vector<std::string> otherButtonTitles, Callback callback);
    void didCreate() override;

private:

    std::optional<std::string> m_title;
    std::vector<std::string> m_buttonTitles;
    bool m_hasCancel { false };
    Callback m_callback;
    bool m_visible { false };
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

} // namespace ui
