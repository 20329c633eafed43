#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}
class LMQCustomAngleViewDelegate;
class LMQShowRatesModel;

// An option tile of the programme detail: a quality variant (with its price
// in the corner), a tab, or a play-mode tile. A button over the whole tile
// takes the tap; the centre text may be led by a play icon; a ribbon turned
// across the top-left corner carries one short text or two lines (a name
// over a price). The tile is always 36 design points high and clips the
// ribbon to its inner triangle. Lengths are design points scaled by
// designScale().
class LMQCustomAngleView : public ui::View {
public:
    static constexpr double kDesignHeight = 36;
    // The box of the centre text beside the play icon, and what the icon and
    // the gap after it take.
    static constexpr double kTextBoxWidth = 40;
    static constexpr double kIconAndGap = 25;

    // `frame`'s height is ignored. `showRatesM`: the quality variant the
    // tile stands for; none on tabs and play modes.
    static std::shared_ptr<LMQCustomAngleView> create(const ui::Rect& frame,
        std::weak_ptr<LMQCustomAngleViewDelegate> delegate, std::shared_ptr<LMQShowRatesModel> showRatesM);

    const std::shared_ptr<LMQShowRatesModel>& showRatesM() const { return m_showRatesM; }

    // One ribbon line.
    void setData(const std::string& text);
    // Two ribbon lines: a name over a price.
    void setData(const std::string& upper, const std::string& lower);
    // Takes the ribbon away for good.
    void hideAngleV();
    void setBtnBgImg(std::shared_ptr<ui::Image> image);
    // The centre text after the play icon (shown); the text stays where it is.
    void setBtnText(const std::string& text);
    // The centre text alone, centred in the tile (`hidePlayIcon` true): in a
    // box 40 design points wide, or as wide as a longer text needs, up to
    // the tile's width.
    void setBtnText(const std::string& text, bool hidePlayIcon);
    void setBtnTextColor(const ui::Color& color);
    // Centres the icon and the text as one group; the text takes its own
    // width up to kTextBoxWidth, past which it is cut with an ellipsis.
    void resetCenter();

    const std::shared_ptr<ui::Button>& button() const { return m_button; }
    const std::shared_ptr<ui::ImageView>& imgV() const { return m_imgV; }
    const std::shared_ptr<ui::Label>& btnLabel() const { return m_btnLabel; }
    const std::shared_ptr<ui::View>& angleView() const { return m_angleView; }
    const std::shared_ptr<ui::Label>& textLabel() const { return m_textLabel; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& pricelabel() const { return m_pricelabel; }

protected:
    LMQCustomAngleView(const ui::Rect& frame, std::weak_ptr<LMQCustomAngleViewDelegate> delegate,
        std::shared_ptr<LMQShowRatesModel> showRatesM);
    void didCreate() override;

private:
    void clickBGAction();
    // Gives the centre text the font that fits `room` (15 design points,
    // down to kSmallestTextScale of it) and answers its width, at most `room`.
    double fitCentreText(double room);
    // A tab's text too long for its room is drawn down to this share of its
    // font size before it is cut.
    static constexpr double kSmallestTextScale = 0.8;

    double m_scale { 1 };
    std::weak_ptr<LMQCustomAngleViewDelegate> m_delegate;
    const std::shared_ptr<LMQShowRatesModel> m_showRatesM;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::ImageView> m_imgV;
    std::shared_ptr<ui::Label> m_btnLabel;
    std::shared_ptr<ui::View> m_angleView;
    std::shared_ptr<ui::Label> m_textLabel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_pricelabel;
};
