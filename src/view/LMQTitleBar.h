#pragma once

#include "platform/core/WeakCall.h"
#include "platform/ui/ImageView.h"
#include "view/TouchView.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// The title bar the secondary screens share: a bar 44 points high across the
// screen (grey 245, taking touches), a back button at (0, 1, 42, 42) showing
// "details/icon_left-arrow", a divider "home/image_line" along the bar's
// lower edge and a centred title (system font 20, body text). A screen adds
// its own buttons to it and moves what its layout wants elsewhere. Tests
// find the bar, its back button and its title by the identifiers "titleBar",
// "back" and "title".
class LMQTitleBar : public ui::ImageView {
public:
    static constexpr double kHeight = 44;
    // The divider below the bar: a point, or half of one as most screens
    // draw it.
    static constexpr double kDivider = 1;
    static constexpr double kThinDivider = 0.5;
    // Where what lies below the bar starts: past the bar and its divider.
    static constexpr double kBottom = kHeight + kDivider;
    static constexpr double kThinBottom = kHeight + kThinDivider;

    // What the bar tells its owner.
    struct Events {
        std::function<void(ui::Button& sender)> backTapped;
    };

    // A bar `width` points wide at the top of its superview. `dividerHeight`:
    // kDivider or kThinDivider, as each screen draws it.
    static std::shared_ptr<LMQTitleBar> create(double width, const std::string& title, Events events,
                                               double dividerHeight = kDivider);

    // A bar across the top of a screen's rootView whose back button calls
    // the screen's BackAction (with the button, or without when it takes
    // none) while the screen is there.
    template <class Screen>
    static std::shared_ptr<LMQTitleBar> addTo(Screen& screen, const std::string& title, double dividerHeight = kDivider)
    {
        std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(screen.sharedController());
        auto bar = create(screen.rootView()->bounds().size.width, title,
            { .backTapped = core::weakCall(weak, [](Screen& self, ui::Button& sender) {
                 if constexpr (requires { self.BackAction(sender); })
                     self.BackAction(sender);
                 else
                     self.BackAction();
             }) },
            dividerHeight);
        screen.rootView()->addSubview(bar);
        return bar;
    }
    const std::shared_ptr<ui::Button>& backButton() const { return m_backButton; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::ImageView>& divider() const { return m_divider; }

protected:
    LMQTitleBar(double width, std::string title, Events events, double dividerHeight);
    void didCreate() override;

private:
    std::string m_title;
    Events m_events;
    double m_dividerHeight;
    std::shared_ptr<ui::Button> m_backButton;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::ImageView> m_divider;
};
