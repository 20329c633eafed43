#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class TextLayout;

// A block of read-only text in one default style (font, colour, alignment,
// justified or not), wrapped at the view's width on every line it needs.
// Unlike a label it draws from its top edge and never shortens the text:
// fitHeightToText() makes the view exactly as high as its text.
class RichTextView : public View {
public:
    static std::shared_ptr<RichTextView> create(const Rect& frame = {});
    ~RichTextView() override;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isJustified() const { return m_justified; }
    void setJustified(bool justified);

    // The height of the whole text wrapped at `width`.
    double heightForWidth(double width) const;
    // Keeps the width and origin; the height becomes the text's.
    void fitHeightToText();
    int lineCount() const;

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit RichTextView(const Rect& frame);

private:
    const TextLayout& layoutForWidth(double width) const;

    std::string m_text;
    Font m_font { Font::systemFont(13) };
    Color m_textColor { Color::black() };
    TextAlignment m_alignment { TextAlignment::Left };
    bool m_justified { false };
    // The layout measured or drawn last, kept while text, style and width stay.
    mutable std::unique_ptr<TextLayout> m_layout;
    mutable double m_layoutWidth { -1 };
};

} // namespace ui
