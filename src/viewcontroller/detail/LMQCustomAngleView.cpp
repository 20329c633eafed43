/*
 * Builds the option tile: a button over the whole tile that takes the tap, a centre label that may
 * be led by a play icon, and an orange ribbon turned across the top-left corner that holds either
 * one label or a pair of labels. The constructor fixes the height and the scale. didCreate builds
 * every subview, so each setter here needs didCreate to have run first. The setData overloads
 * switch the ribbon between its one-line and two-line forms, and setBtnText and resetCenter place
 * the centre text. A tap goes through clickBGAction to the delegate, if the delegate still exists.
 */
#include "viewcontroller/detail/LMQCustomAngleView.h"

#include "additions/UIScreenAdditions.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/detail/LMQCustomAngleViewDelegate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Each ribbon label starts hidden, clear and white; the setData overloads decide which of the
// three labels shows.
std::shared_ptr<ui::Label> ribbonLabel(const ui::Rect& frame, double fontSize)
{
    auto label = ui::Label::create(frame);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(ui::Color::white());
    label->setHidden(true);
    return label;
}

} // namespace

std::shared_ptr<LMQCustomAngleView> LMQCustomAngleView::create(const ui::Rect& frame,
    std::weak_ptr<LMQCustomAngleViewDelegate> delegate, std::shared_ptr<LMQShowRatesModel> showRatesM)
{
    // The constructor is protected, so this is the only way in; adopt takes the raw pointer into
    // shared ownership.
    return adopt(new LMQCustomAngleView(frame, std::move(delegate), std::move(showRatesM)));
}

// Only the frame's origin and width are kept; the height is always kDesignHeight times the scale,
// e.g. 36 × 1.5 = 54 when designScale() is 1.5. m_scale keeps that same scale, so every later
// layout step uses one value.
LMQCustomAngleView::LMQCustomAngleView(const ui::Rect& frame, std::weak_ptr<LMQCustomAngleViewDelegate> delegate,
    std::shared_ptr<LMQShowRatesModel> showRatesM)
    : View({ frame.x(), frame.y(), frame.width(), kDesignHeight * designScale() })
    , m_scale(designScale())
    , m_delegate(std::move(delegate))
    , m_showRatesM(std::move(showRatesM))
{
    // Clipping is what cuts the turned ribbon down to the triangle inside the tile's corner.
    setClipsToBounds(true);
    setOpaque(false);
}

void LMQCustomAngleView::didCreate()
{
    View::didCreate();
    const double s = m_scale;
    const double w = bounds().width();

    // The button fills the whole tile, so a tap anywhere lands on it; the icon and the centre
    // label are its subviews and move with it.
    m_button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, w, kDesignHeight * s });
    m_button->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The target holds the tile weakly, so the button does not keep its own tile alive.
    m_button->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQCustomAngleView::clickBGAction));
    addSubview(m_button);

    // This is the default placement until resetCenter or the two-argument setBtnText moves things:
    // the icon at x 25 and the 40-wide text box at x 45. Both sit 10.5 down, so a 15-high row is
    // centred in the 36-high tile (10.5 + 15 + 10.5).
    m_imgV = ui::ImageView::create({ 25 * s, 10.5 * s, 15 * s, 15 * s });
    m_imgV->setImage(ui::Image::named("live/icon_paly"));
    m_imgV->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_button->addSubview(m_imgV);

    m_btnLabel = ui::Label::create({ 45 * s, 10.5 * s, 40 * s, 15 * s });
    m_btnLabel->setTextAlignment(ui::TextAlignment::Left);
    m_btnLabel->setBackgroundColor(ui::Color::clear());
    m_btnLabel->setFont(ui::Font::systemFont(15 * s));
    m_btnLabel->setTextColor(ui::Color::white());
    // A text longer than its box is cut with an ellipsis.
    m_btnLabel->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    m_button->addSubview(m_btnLabel);

    // The ribbon is laid out unturned, then turned a quarter of pi
    // counter-clockwise about its centre; the tile's clipping leaves its
    // inner triangle.
    m_angleView = ui::View::create({ -28 * s, -10 * s, 100 * s, 18 * s });
    m_angleView->setBackgroundColor(ui::Color::rgb(255, 72, 0));
    // Taps pass through the ribbon to the button beneath it.
    m_angleView->setUserInteractionEnabled(false);
    // The turn is about the view's centre, which the frame above puts at (22, -1) design points:
    // -28 + 100/2 and -10 + 18/2.
    m_angleView->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 4));
    addSubview(m_angleView);
    // The single label fills the ribbon's 18-point height, while the pair splits it 9 + 9 (name on
    // top, price below) in a smaller 8-point font.
    m_textLabel = ribbonLabel({ 13 * s, 0, 40 * s, 18 * s }, 12 * s);
    m_titleLabel = ribbonLabel({ 13 * s, 0, 40 * s, 9 * s }, 8 * s);
    m_pricelabel = ribbonLabel({ 13 * s, 9 * s, 40 * s, 9 * s }, 8 * s);
    m_angleView->addSubview(m_textLabel);
    m_angleView->addSubview(m_titleLabel);
    m_angleView->addSubview(m_pricelabel);
}

// Switching to the one-line form hides the pair, so the ribbon never shows both forms at once.
void LMQCustomAngleView::setData(const std::string& text)
{
    m_textLabel->setText(text);
    m_textLabel->setHidden(false);
    m_titleLabel->setHidden(true);
    m_pricelabel->setHidden(true);
}

void LMQCustomAngleView::setData(const std::string& upper, const std::string& lower)
{
    m_textLabel->setHidden(true);
    m_titleLabel->setText(upper);
    m_titleLabel->setHidden(false);
    m_pricelabel->setText(lower);
    m_pricelabel->setHidden(false);
}

// Nothing in this class unhides m_angleView again, so later setData calls change the labels but
// the ribbon stays out of sight.
void LMQCustomAngleView::hideAngleV()
{
    m_textLabel->setHidden(true);
    m_titleLabel->setHidden(true);
    m_pricelabel->setHidden(true);
    m_angleView->setHidden(true);
}

void LMQCustomAngleView::setBtnBgImg(std::shared_ptr<ui::Image> image)
{
    m_button->setBackgroundImage(std::move(image), ui::ControlState::Normal);
}

// This shows the icon again but leaves the label's frame, alignment and font as they are.
void LMQCustomAngleView::setBtnText(const std::string& text)
{
    m_imgV->setHidden(false);
    m_btnLabel->setText(text);
}

void LMQCustomAngleView::setBtnText(const std::string& text, bool hidePlayIcon)
{
    if (!hidePlayIcon) {
        setBtnText(text);
        return;
    }
    const double s = m_scale;
    m_imgV->setHidden(true);
    m_btnLabel->setTextAlignment(ui::TextAlignment::Center);
    m_btnLabel->setText(text);
    // The label's width is at least 40 design points and at most the tile width less 8. For
    // example, at scale 1 in a 100-wide tile, a text measuring 70 gets width 71, so x = (100 - 71)
    // / 2 = 14.5.
    const double width = std::max(40 * s, fitCentreText(bounds().width() - 8 * s));
    m_btnLabel->setFrame({ (bounds().width() - width) / 2, 10.5 * s, width, 15 * s });
}

// It first measures the text in the 15-point font. If that is wider than room, it scales the font
// by (room - 1) / width, never below kSmallestTextScale, and measures again. For example, with
// room 92 and width 120, the ratio 91/120 ≈ 0.76 is raised to 0.8, giving a 12-point font.
double LMQCustomAngleView::fitCentreText(double room)
{
    const double s = m_scale;
    ui::Font font = ui::Font::systemFont(15 * s);
    // One point more than the measure, so that a text that fits is never cut by rounding.
    double width = std::ceil(ui::TextMeasure::singleLineWidth(m_btnLabel->text(), font)) + 1;
    if (width > room) {
        font = ui::Font::systemFont(15 * s * std::max(kSmallestTextScale, (room - 1) / width));
        width = std::ceil(ui::TextMeasure::singleLineWidth(m_btnLabel->text(), font)) + 1;
    }
    // The font is set on every call, so a text that now fits goes back to 15 points after an
    // earlier shrink.
    m_btnLabel->setFont(font);
    // The shrunk text may still be wider than room; the cap leaves the label's tail truncation to
    // cut it.
    return std::min(width, room);
}

void LMQCustomAngleView::setBtnTextColor(const ui::Color& color)
{
    m_btnLabel->setTextColor(color);
}

void LMQCustomAngleView::resetCenter()
{
    const double s = m_scale;
    // The text takes its own width up to a box of 40 design points; past
    // that it is cut with an ellipsis, and the group is 65 wide.
    const double textWidth
        = std::min(ui::TextMeasure::singleLineWidth(m_btnLabel->text(), m_btnLabel->font()), kTextBoxWidth * s);
    // The icon and the text are centred as one group. For example, at scale 1 with a tile 100 wide
    // and a text 30 wide, iconX = (100 - 55) / 2 = 22.5 and the text starts at 47.5. The width is
    // measured in the label's current font.
    const double iconX = (bounds().width() - (textWidth + kIconAndGap * s)) / 2;
    m_imgV->setFrame({ iconX, 10.5 * s, 15 * s, 15 * s });
    m_btnLabel->setTextAlignment(ui::TextAlignment::Center);
    m_btnLabel->setFrame({ iconX + kIconAndGap * s, 10.5 * s, textWidth, 15 * s });
}

void LMQCustomAngleView::clickBGAction()
{
    // A tap does nothing once the delegate is gone; the tile passes itself, so the delegate can
    // read its tag and showRatesM.
    if (auto delegate = m_delegate.lock())
        delegate->clickCustomAngleViewAction(*this);
}
