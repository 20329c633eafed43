#pragma once

namespace ui {

enum class TextAlignment { Left, Center, Right };

// How text that does not fit is broken or shortened.
enum class LineBreakMode {
    WordWrap,       // break between words (a word longer than the line breaks inside)
    CharWrap,       // break between any two characters
    Clip,           // lines as they come, cut at the edge
    TruncateHead,   // "...end"
    TruncateTail,   // "start..."
    TruncateMiddle, // "sta...end"
};

} // namespace ui
