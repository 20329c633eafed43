/*
 * Turns HTML into blocks of readable text in one forward scan. parse finds each tag and skips
 * comments and the contents of hidden containers. It feeds text runs and block-level tags to
 * PageTextBuilder. The builder collapses white space, closes a block at each block tag, and
 * records whether the new block is a heading, list item, link or paragraph. Each finished block's
 * text then goes through decodeEntities. That turns named and numeric character references into
 * UTF-8 and keeps anything it cannot read as literal text.
 */
#include "platform/services/web/PageText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace services {

namespace {

// Lower-cases byte by byte in ASCII. It is used for tag names and entity names alike, so "<DIV>"
// and "&AMP;" both match.
std::string lowerCaseTag(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Writes the code point as one to four UTF-8 bytes. NUL, surrogates and values past U+10FFFF
// become U+FFFD. For example, U+4E2D is below 0x10000 and gives the three bytes E4 B8 AD.
void appendCodePoint(std::string& out, std::uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Tags whose content is no text of the page.
bool isHiddenTextContainer(const std::string& name)
{
    return name == "head" || name == "script" || name == "style" || name == "title" || name == "noscript"
        || name == "template" || name == "select" || name == "textarea";
}

// Tags that start and end a block of their own.
bool isTextBlockTag(const std::string& name)
{
    static const char* const blocks[] = { "p", "div", "br", "hr", "ul", "ol", "li", "section", "article", "header",
        "footer", "main", "nav", "aside", "table", "tr", "td", "th", "blockquote", "pre", "dl", "dt", "dd", "form",
        "h1", "h2", "h3", "h4", "h5", "h6", "a", "body", "html", "figure", "figcaption" };
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

class PageTextBuilder {
public:
    void text(std::string_view raw)
    {
        for (char c : raw) {
            if (std::isspace(static_cast<unsigned char>(c))) {
                // A run of white space becomes one pending blank, and none at all at the start of
                // a block. The blank is written only when a visible character follows, so trailing
                // white space is dropped.
                m_pendingSpace = !m_current.empty();
                continue;
            }
            if (m_pendingSpace)
                m_current.push_back(' ');
            m_pendingSpace = false;
            m_current.push_back(c);
        }
    }

    void open(const std::string& name)
    {
        if (!isTextBlockTag(name))
            return;
        // Text gathered so far closes under its own kind before the new tag sets the kind of what
        // follows.
        flush();
        // h1 to h6 take their level from the digit. Other block tags such as p or div keep the
        // Paragraph kind that flush restored.
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            m_kind = PageText::Kind::Heading;
            m_level = name[1] - '0';
        } else if (name == "li") {
            m_kind = PageText::Kind::ListItem;
        } else if (name == "a") {
            m_kind = PageText::Kind::Link;
        }
    }

    void close(const std::string& name)
    {
        // flush also resets the kind. So text after a closing </a> inside a paragraph becomes a
        // separate Paragraph block rather than part of the link.
        if (isTextBlockTag(name))
            flush();
    }

    std::vector<PageText::Block> finish()
    {
        flush();
        return std::move(m_blocks);
    }

private:
    void flush()
    {
        std::string decoded = PageText::decodeEntities(m_current);
        // Entities may have brought white space back (&nbsp;).
        const auto first = decoded.find_first_not_of(" \t\r\n");
        // A block that is only white space adds nothing, though the state below still resets.
        if (first != std::string::npos) {
            const auto last = decoded.find_last_not_of(" \t\r\n");
            // The level is kept only for headings. Every other kind gets 0.
            m_blocks.push_back({ m_kind, m_kind == PageText::Kind::Heading ? m_level : 0,
                decoded.substr(first, last - first + 1) });
        }
        m_current.clear();
        m_pendingSpace = false;
        m_kind = PageText::Kind::Paragraph;
        m_level = 0;
    }

    std::vector<PageText::Block> m_blocks;
    std::string m_current;
    bool m_pendingSpace { false };
    PageText::Kind m_kind { PageText::Kind::Paragraph };
    int m_level { 0 };
};

} // namespace

std::string PageText::decodeEntities(std::string_view text)
{
    static const std::pair<const char*, const char*> named[] = { { "amp", "&" }, { "lt", "<" }, { "gt", ">" },
        { "quot", "\"" }, { "apos", "'" }, { "nbsp", " " }, { "middot", "\xC2\xB7" }, { "hellip", "\xE2\x80\xA6" },
        { "ldquo", "\xE2\x80\x9C" }, { "rdquo", "\xE2\x80\x9D" }, { "copy", "\xC2\xA9" } };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const auto semi = text.find(';', i + 1);
        // A reference must close within 12 characters of its '&'. Otherwise only the '&' is
        // written and the scan resumes at the next character, so "a & b;" stays as written.
        if (semi == std::string_view::npos || semi - i > 12) {
            out.push_back('&');
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            bool valid = !digits.empty();
            for (char c : digits) {
                const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                                          : -1;
                // The limit is checked before the next digit is added, so a long digit string
                // stops before the 32-bit value can overflow. A value that ends just above
                // U+10FFFF still counts as valid, and appendCodePoint replaces it with U+FFFD.
                if (digit < 0 || code > 0x10FFFF) {
                    valid = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            }
            if (valid) {
                appendCodePoint(out, code);
                i = semi;
                continue;
            }
        } else {
            const std::string key = lowerCaseTag(name);
            const auto* found = std::find_if(std::begin(named), std::end(named), [&](const auto& entry) { return key == entry.first; });
            if (found != std::end(named)) {
                out += found->second;
                i = semi;
                continue;
            }
        }
        // Unknown names and malformed numbers land here. Only the '&' is written and the loop
        // resumes after it, so the rest of the reference follows as plain text.
        out.push_back('&');
    }
    return out;
}

std::vector<PageText::Block> PageText::parse(std::string_view html)
{
    PageTextBuilder builder;
    std::string hidden; // the container being skipped, if any
    std::size_t at = 0;
    while (at < html.size()) {
        const auto lt = html.find('<', at);
        // Text is passed on only outside hidden containers. Inside one it is dropped.
        if (hidden.empty())
            builder.text(html.substr(at, (lt == std::string_view::npos ? html.size() : lt) - at));
        if (lt == std::string_view::npos)
            break;
        // Comments are skipped whole, and one that never closes swallows the rest of the page.
        if (html.substr(lt, 4) == "<!--") {
            const auto end = html.find("-->", lt + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        const auto gt = html.find('>', lt + 1);
        // A '<' with no '>' after it ends parsing. The text before it has already been taken.
        if (gt == std::string_view::npos)
            break;
        std::string_view tag = html.substr(lt + 1, gt - lt - 1);
        at = gt + 1;
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing)
            tag.remove_prefix(1);
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[nameEnd])) || tag[nameEnd] == '-'))
            ++nameEnd;
        const std::string name = lowerCaseTag(tag.substr(0, nameEnd));
        if (name.empty())
            continue; // <!DOCTYPE ...>, <?xml ...?>, a stray '<'
        if (!hidden.empty()) {
            // Only the matching closing tag ends the skip. Every other tag is ignored, so a
            // "</div>" inside a script does not end it.
            if (closing && name == hidden)
                hidden.clear();
            continue;
        }
        if (isHiddenTextContainer(name)) {
            // A self-closing form such as <script/> hides nothing.
            if (!closing && !tag.ends_with("/"))
                hidden = name;
            continue;
        }
        if (closing)
            builder.close(name);
        else
            builder.open(name);
    }
    // Text still open at the end of the page becomes the last block.
    return builder.finish();
}

} // namespace services
