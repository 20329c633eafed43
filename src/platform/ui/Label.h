#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class TextLayout;

// A read-only text. Like the phone's label it does not take touches by default
// (a tap falls through to the view under it), has a clear background, one
// line and tail truncation; the text is centred vertically in the bounds.
class Label : public View {
public:
    static std::shared_ptr<Label> create(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { assignDisplayed(m_textColor, color); }
    const Color& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const Color& color) { assignDisplayed(m_highlightedTextColor, color); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { assignDisplayed(m_highlighted, highlighted); }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { assignDisplayed(m_alignment, alignment); }
    // 0: as many lines as the height allows.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { assignDisplayed(m_lineBreakMode, mode); }

    // One line: the whole line's size. Several: wrapped at size.width (no limit
    // when 0), up to numberOfLines lines; the height is not limited.
    Size sizeThatFits(Size size) const override;
    // Whether the text as drawn in the current bounds is cut short.
    bool isTruncated() const;

    void draw(Canvas& canvas, const Rect& rect) override;

    ~Label() override;

protected:
    explicit Label(const Rect& frame = {});

private:
    // The layout drawn last, kept while text, look and bounds stay the same.
    const TextLayout& layoutForBounds() const;

    std::string m_text;
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    Color m_highlightedTextColor;
    bool m_highlighted { false };
    TextAlignment m_alignment { TextAlignment::Left };
    int m_numberOfLines { 1 };
    LineBreakMode m_lineBreakMode { LineBreakMode::TruncateTail };
    struct CachedLayout;
    mutable std::unique_ptr<CachedLayout> m_cache;
};

} // namespace ui
