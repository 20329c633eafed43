#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

// The readable text of an HTML page, as the headless web engine shows it: a
// list of blocks (headings, paragraphs, list items, links) in page order,
// with entities decoded and white space collapsed. What is not shown text is
// left out: the head, scripts, styles, comments, images, form controls.
// Tolerant: any byte sequence gives some list, never an error.
class PageText {
public:
    enum class Kind { Heading, Paragraph, ListItem, Link };
    struct Block {
        Kind kind { Kind::Paragraph };
        int level { 0 }; // headings: 1 to 6
        std::string text;
        bool operator==(const Block&) const = default;
    };

    static std::vector<Block> parse(std::string_view html);
    // The text with its character references (&amp; &#21644; &#x4E2D;) decoded.
    static std::string decodeEntities(std::string_view text);
};

} // namespace services
