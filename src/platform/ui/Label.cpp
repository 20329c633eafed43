#include "platform/ui/Label.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace ui {

namespace {

TextLayout::Options optionsFor(const Label& label, double width, double maxHeight)
{
    TextLayout::Options options;
    options.width = width;
    options.maxHeight = maxHeight;
    options.numberOfLines = label.numberOfLines();
    options.lineBreakMode = label.lineBreakMode();
    options.alignment = label.textAlignment();
    return options;
}

} // namespace

std::shared_ptr<Label> Label::create(const Rect& frame)
{
    return std::make_shared<Label>(frame);
}

Label::Label(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(const std::string& text)
{
    m_text = text;
}

void Label::setFont(const Font& font)
{
    m_font = font;
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return { 0, 0 };
    if (m_numberOfLines == 1)
        return TextLayout(m_text, m_font).size();
    TextLayout::Options options = optionsFor(*this, size.width, 0);
    if (options.lineBreakMode != LineBreakMode::CharWrap)
        options.lineBreakMode = LineBreakMode::WordWrap;
    return TextLayout(m_text, m_font, options).size();
}

bool Label::isTruncated() const
{
    if (m_text.empty())
        return false;
    return TextLayout(m_text, m_font, optionsFor(*this, bounds().width(), bounds().height())).isTruncated();
}

void Label::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (m_text.empty())
        return;
    const Rect b = bounds();
    const Color color = (m_highlighted && !m_highlightedTextColor.isClear()) ? m_highlightedTextColor : m_textColor;
    TextLayout layout(m_text, m_font, optionsFor(*this, b.width(), b.height()));
    const double y = b.y() + (b.height() - layout.exactSize().height) / 2;
    canvas.drawText(layout, { b.x(), y }, color);
}

} // namespace ui
