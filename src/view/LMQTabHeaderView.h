#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
}

// The header along the top of the Home, Live, on-demand and My tabs: the
// logo, a search bar (tapping it anywhere opens search, its right end
// dictation), the box-link button and the play-history button, on the
// background grey over a divider line. kHeight points high, across a
// screen `width` wide; lengths of the 320-point design are scaled by
// designScale(width). While a box is linked the link button hides and the
// search bar grows into its place (resetHeadV). The buttons' identifiers:
// "search", "voice", "linkBox", "playHistory".
class LMQTabHeaderView : public ui::View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kBarHeight = 43.5;

    // The four buttons, told to the tab screen.
    struct Events {
        std::function<void(ui::Button& sender)> searchTapped;
        std::function<void(ui::Button& sender)> voiceTapped;
        std::function<void(ui::Button& sender)> linkBoxTapped;
        std::function<void(ui::Button& sender)> playHistoryTapped;
    };

    static std::shared_ptr<LMQTabHeaderView> create(double width, Events events);

    // Lays the search bar and the link button out for the link state.
    void resetHeadV(bool linked);

    const std::shared_ptr<ui::ImageView>& searchBG() const { return m_searchBG; }
    const std::shared_ptr<ui::Button>& searchBGBtn() const { return m_searchBGBtn; }
    const std::shared_ptr<ui::Button>& audioBtn() const { return m_audioBtn; }
    const std::shared_ptr<ui::Button>& linkBox() const { return m_linkBox; }
    const std::shared_ptr<ui::Button>& historyBtn() const { return m_historyBtn; }

protected:
    LMQTabHeaderView(double width, Events events);
    void didCreate() override;

private:
    using Event = std::function<void(ui::Button& sender)> Events::*;
    std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const char* image, Event event);
    void layoutSearchBar(double width);

    double m_width;
    Events m_events;
    std::shared_ptr<ui::ImageView> m_headBar;
    std::shared_ptr<ui::ImageView> m_line;
    std::shared_ptr<ui::ImageView> m_logo;
    std::shared_ptr<ui::ImageView> m_searchBG;
    std::shared_ptr<ui::ImageView> m_searchIcon;
    std::shared_ptr<ui::Button> m_searchBGBtn;
    std::shared_ptr<ui::Button> m_audioBtn;
    std::shared_ptr<ui::Button> m_linkBox;
    std::shared_ptr<ui::Button> m_historyBtn;
};
