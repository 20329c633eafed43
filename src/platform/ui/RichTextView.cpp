/*
 * Draws and measures wrapped text, building one TextLayout and reusing it while the width asked
 * for stays the same. Each setter that changes text, font, alignment or justification clears the
 * cache key, so the next measurement or draw rebuilds the layout.
 */
#include "platform/ui/RichTextView.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/TextLayout.h"

namespace ui {

std::shared_ptr<RichTextView> RichTextView::create(const Rect& frame)
{
    return adopt(new RichTextView(frame));
}

RichTextView::RichTextView(const Rect& frame) : View(frame)
{
    setOpaque(false);
}

RichTextView::~RichTextView() = default;

void RichTextView::setText(const std::string& text)
{
    m_text = text;
    // -1 matches no positive width, so the next measurement or draw at such a width rebuilds the
    // layout.
    m_layoutWidth = -1;
}

void RichTextView::setFont(const Font& font)
{
    m_font = font;
    m_layoutWidth = -1;
}

void RichTextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    m_layoutWidth = -1;
}

void RichTextView::setJustified(bool justified)
{
    m_justified = justified;
    m_layoutWidth = -1;
}

const TextLayout& RichTextView::layoutForWidth(double width) const
{
    // Rebuilt only when the width differs, so measuring at one width and drawing at another
    // rebuilds each time.
    if (m_layout && m_layoutWidth == width)
        return *m_layout;
    TextLayout::Options options;
    options.width = width;
    options.lineBreakMode = LineBreakMode::WordWrap;
    options.alignment = m_alignment;
    options.justify = m_justified;
    m_layout = std::make_unique<TextLayout>(m_text, m_font, options);
    m_layoutWidth = width;
    return *m_layout;
}

double RichTextView::heightForWidth(double width) const
{
    // Empty text or no width gives height 0 without building a layout.
    if (m_text.empty() || width <= 0)
        return 0;
    return layoutForWidth(width).size().height;
}

void RichTextView::fitHeightToText()
{
    Rect frame = this->frame();
    // Empty text makes the view 0 high.
    frame.size.height = heightForWidth(frame.size.width);
    setFrame(frame);
}

int RichTextView::lineCount() const
{
    return m_text.empty() ? 0 : layoutForWidth(bounds().width()).lineCount();
}

Size RichTextView::sizeThatFits(Size size) const
{
    // Keeps the offered width and works out only the height at it.
    return { size.width, heightForWidth(size.width) };
}

void RichTextView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (m_text.empty() || bounds().width() <= 0)
        return;
    // Draws from the top-left of bounds whatever rect is; the colour is applied here, so
    // setTextColor leaves the cached layout in place.
    canvas.drawText(layoutForWidth(bounds().width()), bounds().origin, m_textColor);
}

} // namespace ui
