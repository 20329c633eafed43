/*
 * Shared drawing helpers for the search screens: a width-based scale, a plain label builder and a
 * picture-based divider line.
 */
#include "viewcontroller/search/LMQSearchLook.h"

#include "additions/UIScreenAdditions.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

double LMQSearchLook::screenScale()
{
    // A 375-point-wide screen gives 1.171875; the 320-point design width gives 1.
    return screenWidth() / 320.0;
}

std::shared_ptr<ui::Label> LMQSearchLook::label(const ui::Rect& frame, double fontSize, const ui::Color& color,
    ui::TextAlignment alignment, const std::string& text)
{
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setText(text);
    return label;
}

std::shared_ptr<ui::ImageView> LMQSearchLook::line(const ui::Rect& frame, const std::string& imageName)
{
    auto line = ui::ImageView::create(frame);
    line->setImage(ui::Image::named(imageName));
    return line;
}
