#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
}
class LMQTabHeaderViewDelegate;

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

    static std::shared_ptr<LMQTabHeaderView> create(double width);

    std::shared_ptr<LMQTabHeaderViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQTabHeaderViewDelegate>& delegate) { m_delegate = delegate; }

    // Lays the search bar and the link button out for the link state.
    void resetHeadV(bool linked);

    const std::shared_ptr<ui::ImageView>& searchBG() const { return m_searchBG; }
    const std::shared_ptr<ui::Button>& searchBGBtn() const { return m_searchBGBtn; }
    const std::shared_ptr<ui::Button>& audioBtn() const { return m_audioBtn; }
    const std::shared_ptr<ui::Button>& linkBox() const { return m_linkBox; }
    const std::shared_ptr<ui::Button>& historyBtn() const { return m_historyBtn; }

protected:
    explicit LMQTabHeaderView(double width);
    void didCreate() override;

private:
    using Action = void (LMQTabHeaderViewDelegate::*)(ui::Button&);
    std::shared_ptr<ui::Button> makeButton(const ui::Rect& frame, const char* image, Action action);
    void layoutSearchBar(double width);

    double m_width;
    std::weak_ptr<LMQTabHeaderViewDelegate> m_delegate;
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
