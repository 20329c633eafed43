#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <string>

namespace ui {

// Sizes of text, rounded up to whole points.
class TextMeasure {
public:
    // One line, never wrapped: width and line height.
    static Size singleLineSize(const std::string& text, const Font& font);
    static double singleLineWidth(const std::string& text, const Font& font);
    // Height of the text wrapped at `width` (WordWrap or CharWrap).
    static double heightForWidth(const std::string& text, const Font& font, double width,
                                 LineBreakMode mode = LineBreakMode::WordWrap);
    // The size the text takes inside `box`: wrapped at the box's width, only the
    // lines that fit its height, the last one shortened by `mode` when cut
    // (a truncating mode still wraps the lines before the last).
    static Size sizeInBox(const std::string& text, const Font& font, Size box,
                          LineBreakMode mode = LineBreakMode::WordWrap);
};

} // namespace ui
