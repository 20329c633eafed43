/*
 * Draws a string in its bounds through a TextLayout built from the label's text, font, line count,
 * line-break mode and alignment. layoutForBounds keeps the last layout together with those inputs
 * and the bounds size, and rebuilds it only when one of them differs, so draw and isTruncated
 * share one layout. sizeThatFits builds a fresh layout on each call and never touches that cache.
 */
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

// Copies of every input the layout was made from; a difference in any one of them rebuilds the
// layout.
struct Label::CachedLayout {
    std::string text;
    Font font;
    Size size;
    int numberOfLines;
    LineBreakMode mode;
    TextAlignment alignment;
    TextLayout layout;
};

Label::~Label() = default;

const TextLayout& Label::layoutForBounds() const
{
    const Size size = bounds().size;
    if (m_cache && m_cache->text == m_text && m_cache->font == m_font && m_cache->size == size
        && m_cache->numberOfLines == m_numberOfLines && m_cache->mode == m_lineBreakMode
        && m_cache->alignment == m_alignment)
        return m_cache->layout;
    m_cache = std::make_unique<CachedLayout>(CachedLayout { m_text, m_font, size, m_numberOfLines, m_lineBreakMode, m_alignment,
                                                            TextLayout(m_text, m_font, optionsFor(*this, size.width, size.height)) });
    return m_cache->layout;
}

std::shared_ptr<Label> Label::create(const Rect& frame)
{
    return adopt(new Label(frame));
}

Label::Label(const Rect& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(const std::string& text)
{
    assignDisplayed(m_text, text);
}

void Label::setFont(const Font& font)
{
    assignDisplayed(m_font, font);
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts clamp to 0, so -3 becomes 0, the case that allows as many lines as the
    // height takes.
    assignDisplayed(m_numberOfLines, std::max(0, lines));
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return { 0, 0 };
    if (m_numberOfLines == 1)
        return TextLayout(m_text, m_font).size();
    // A maxHeight of 0 leaves the height open. Truncating modes are measured as word wrap so that
    // the size covers the whole text, while CharWrap is kept as it is.
    TextLayout::Options options = optionsFor(*this, size.width, 0);
    if (options.lineBreakMode != LineBreakMode::CharWrap)
        options.lineBreakMode = LineBreakMode::WordWrap;
    return TextLayout(m_text, m_font, options).size();
}

bool Label::isTruncated() const
{
    if (m_text.empty())
        return false;
    return layoutForBounds().isTruncated();
}

void Label::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (m_text.empty())
        return;
    const Rect b = bounds();
    const Color color = (m_highlighted && !m_highlightedTextColor.isClear()) ? m_highlightedTextColor : m_textColor;
    const TextLayout& layout = layoutForBounds();
    // Centres on the exact text height: bounds 44 high with text 20 high give y = b.y() + 12.
    const double y = b.y() + (b.height() - layout.exactSize().height) / 2;
    canvas.drawText(layout, { b.x(), y }, color);
}

} // namespace ui
