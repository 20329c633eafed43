#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Window;

// Base of the alert view and the action sheet: a set of buttons laid over a
// dimmed window, closed by a press of one of them.
//
// Buttons have indexes in the order of their titles; a press removes the
// overlay, then runs the subclass's callback with that index, once. While
// shown the window keeps the overlay alive; several stack, the last shown on
// top (topmostShown). The subclass lays the buttons out and styles them.
class ChoiceOverlay : public View {
public:
    ~ChoiceOverlay() override;

    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // -1 without a cancel button.
    int cancelButtonIndex() const { return m_cancelIndex; }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }

    bool isVisible() const { return m_visible; }
    // Closes as if button `index` was pressed (the callback runs); an index
    // out of range closes without the callback.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // Presses the first button with that title; false when none has it (or
    // the overlay is not shown).
    bool pressButtonWithTitle(const std::string& title);

protected:
    // `titles` in index order; `cancelIndex` is -1 without a cancel button.
    ChoiceOverlay(std::vector<std::string> titles, int cancelIndex);

    // Makes a button per title into `container` (from didCreate); `style`
    // dresses each.
    void makeButtons(View& container, const std::function<void(Button& button, int index)>& style);
    // Over the whole of `window`; true when shown (already or now).
    bool presentOn(Window& window);
    // Off the window, without the callback.
    void close();
    // Takes the callback out (it runs at most once) and runs it.
    virtual void runCallback(int index) = 0;
    virtual void willClose() {}

    // The overlay of class T shown last and still on a window, if any.
    template <typename T>
    static std::shared_ptr<T> topmostShown();

private:
    static std::vector<std::weak_ptr<ChoiceOverlay>>& shown();

    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex;
    std::vector<std::shared_ptr<Button>> m_buttons;
    bool m_visible { false };
};

template <typename T>
std::shared_ptr<T> ChoiceOverlay::topmostShown()
{
    auto& overlays = shown();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        auto overlay = std::dynamic_pointer_cast<T>(it->lock());
        if (overlay && overlay->isVisible() && overlay->superviewPointer())
            return overlay;
    }
    return nullptr;
}

} // namespace ui
