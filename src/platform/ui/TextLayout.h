#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ui {

class Canvas;

// Text laid out by Pango, measured in points. Layouts do not depend on the
// scale they are later drawn at (metric hinting is off), so what is measured
// is what is drawn.
//
// Width <= 0: one paragraph line per line, never wrapped. With a width, the
// wrapping modes wrap and the truncating ones keep a single line (or
// `numberOfLines`) and put the ellipsis where the mode says. `maxHeight` > 0
// limits the text to the whole lines that fit; with a truncating or wrapping
// mode the last line that fits ends in an ellipsis when text was cut.
class TextLayout {
public:
    struct Options {
        double width { 0 };
        double maxHeight { 0 };
        int numberOfLines { 0 }; // 0: as many as needed
        LineBreakMode lineBreakMode { LineBreakMode::WordWrap };
        TextAlignment alignment { TextAlignment::Left };
        // Wrapped lines, all but a paragraph's last, stretched to the full
        // width (the alignment still places the last line).
        bool justify { false };
    };

    TextLayout(const std::string& text, const Font& font, const Options& options);
    TextLayout(const std::string& text, const Font& font);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // Size of the laid-out text (the ink may reach a little outside), rounded
    // up to whole points as the phone does.
    Size size() const;
    // Unrounded logical size.
    Size exactSize() const;
    int lineCount() const;
    bool isTruncated() const;

    // Caret positions on the first line, for a layout without a width (an
    // editable line of text). Positions are byte offsets into the text as
    // laid out (text that was not valid UTF-8 is laid out repaired, each bad
    // byte as U+FFFD); x is in points from the layout's left edge.
    // Where the caret stands before the byte at `index` (the end for an
    // index past it).
    double caretOffset(std::size_t index) const;
    // The caret position nearest to `x`, between two characters as the
    // text shows them (never inside a cluster of combining characters).
    std::size_t caretIndexAt(double x) const;

    // Draws with the top-left of the layout box at `origin`. With a width,
    // alignment places each line within it.
    void draw(Canvas& canvas, Point origin, const Color& color) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ui
