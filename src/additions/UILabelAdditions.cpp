#include "additions/UILabelAdditions.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, const LabelStyle& style)
{
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(style.bold ? ui::Font::boldSystemFont(style.fontSize) : ui::Font::systemFont(style.fontSize));
    label->setTextColor(style.color);
    label->setTextAlignment(style.alignment);
    label->setText(text);
    return label;
}
