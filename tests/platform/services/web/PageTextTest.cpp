/*
 * Checks PageText::parse, which reduces HTML to a flat list of readable blocks, each a kind, a
 * heading level (0 outside headings) and whitespace-collapsed text, and decodeEntities, which
 * replaces character references.
 */
#include "platform/services/web/PageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using services::PageText;
using PageKind = PageText::Kind;
using PageBlocks = std::vector<PageText::Block>;

TEST(PageTextTest, PagesBecomeTheirReadableBlocks)
{
    struct Case {
        const char* name;
        std::string html;
        PageBlocks blocks;
    };
    // Per the cases, style and script content is dropped even when it holds markup. Inline tags
    // join text while block tags and br split it, and unknown or malformed references stay as
    // written. A block left empty after &nbsp; and trimming yields nothing, and parsing stops at
    // the first unclosed tag or script.
    const std::vector<Case> cases {
        { "headings, paragraphs and a link",
            "<!DOCTYPE html>\n<html><head><title>帮助</title><style>p { color: red; }</style>"
            "<script>if (a < b) { document.write('<p>no</p>'); }</script></head>"
            "<body>\n<h1>使用帮助</h1>\n<h2>连接机顶盒</h2>\n<p>1.请打开Skarvo互动电视，\n   进入“手机互动”页面。</p>\n"
            "<a class=\"play\" href=\"#\" onclick=\"return openDetail('v1', 'vod')\">观看《鲸落之城》</a>\n</body></html>",
            { { PageKind::Heading, 1, "使用帮助" }, { PageKind::Heading, 2, "连接机顶盒" },
                { PageKind::Paragraph, 0, "1.请打开Skarvo互动电视， 进入“手机互动”页面。" }, { PageKind::Link, 0, "观看《鲸落之城》" } } },
        { "inline tags keep their text together, blocks split it",
            "<div>a <b>bold</b> <i>word</i><br>next line</div><ul><li>one</li><li> two </li></ul>",
            { { PageKind::Paragraph, 0, "a bold word" }, { PageKind::Paragraph, 0, "next line" }, { PageKind::ListItem, 0, "one" },
                { PageKind::ListItem, 0, "two" } } },
        { "entities",
            "<p>&lt;b&gt; &amp; &quot;x&quot; &#39;y&#39; &#21644;&#x4E2D; a&nbsp;b &unknown; & alone &#xZZ;</p>",
            { { PageKind::Paragraph, 0, "<b> & \"x\" 'y' 和中 a b &unknown; & alone &#xZZ;" } } },
        { "comments, images and empty blocks leave nothing",
            "<!-- <p>hidden</p> --><p>  </p><img src=\"a.png\" alt=\"x\"><p>&nbsp;</p><p>shown</p>",
            { { PageKind::Paragraph, 0, "shown" } } },
        { "text outside any tag", "just text", { { PageKind::Paragraph, 0, "just text" } } },
        { "broken markup ends where it breaks", "<p>before</p><p unclosed", { { PageKind::Paragraph, 0, "before" } } },
        { "an unclosed script hides the rest", "<p>a</p><script>var x = '<p>b</p>';", { { PageKind::Paragraph, 0, "a" } } },
        { "upper-case tags", "<H3>Title</H3><P>Body</P>", { { PageKind::Heading, 3, "Title" }, { PageKind::Paragraph, 0, "Body" } } },
        { "nothing", "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageText::parse(c.html), c.blocks) << c.name;
}

TEST(PageTextTest, CharacterReferencesOutsideUnicodeBecomeTheReplacementCharacter)
{
    // Zero, a surrogate and anything past the last code point become the replacement character,
    // while a number too large to read is left as text.
    EXPECT_EQ(PageText::decodeEntities("&#0;&#xD800;&#1114112;&#99999999999;"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD&#99999999999;");
    // A code point above the Basic Multilingual Plane comes out as a four-byte UTF-8 sequence.
    EXPECT_EQ(PageText::decodeEntities("&#x1F600;"), "\xF0\x9F\x98\x80");
}

} // namespace
