/*
 * Answers size questions by building a TextLayout for each call and returning its rounded size,
 * choosing the options per question and handling empty text before Pango sees it.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/ui/TextLayout.h"

namespace ui {

Size TextMeasure::singleLineSize(const std::string& text, const Font& font)
{
    // Empty text still has a line height, measured from "A", so an empty line is as tall as one
    // with text but 0 wide.
    if (text.empty())
        return { 0, TextLayout("A", font).size().height };
    return TextLayout(text, font).size();
}

double TextMeasure::singleLineWidth(const std::string& text, const Font& font)
{
    return singleLineSize(text, font).width;
}

double TextMeasure::heightForWidth(const std::string& text, const Font& font, double width, LineBreakMode mode)
{
    // Unlike singleLineSize, empty text here is 0 high.
    if (text.empty())
        return 0;
    TextLayout::Options options;
    options.width = width;
    // Every mode but CharWrap becomes WordWrap, so a height query is never cut short by a
    // truncating mode.
    options.lineBreakMode = mode == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
    return TextLayout(text, font, options).size().height;
}

Size TextMeasure::sizeInBox(const std::string& text, const Font& font, Size box, LineBreakMode mode)
{
    if (text.empty())
        return {};
    TextLayout::Options options;
    options.width = box.width;
    // A box height of 0 or less sets no line limit, and a width of 0 or less leaves the lines
    // unwrapped.
    options.maxHeight = box.height;
    // Multi-line: earlier lines wrap at word boundaries whatever the mode.
    options.lineBreakMode = mode;
    return TextLayout(text, font, options).size();
}

} // namespace ui
