/*
 * Builds a view that stacks one wrapping label per text block, from top to bottom. create makes
 * the view at the given width with zero height. build then lays out the labels inside a margin on
 * every side and grows the view's height to fit. The view's height is therefore meaningful only
 * after create returns.
 */
#include "platform/services/web/PageTextView.h"

#include "platform/ui/Label.h"

#include <algorithm>

namespace services {

namespace {

struct PageLook {
    ui::Font font;
    ui::Color colour;
    double spaceAbove;
};

// Sets size and spacing per kind. A first-level heading is 20 pt with 4 above. A second-level
// heading is 16 pt and lower levels are 15 pt, both with 14 above. Links are 15 pt blue with 10
// above. Paragraphs and list items are 14 pt with 8 above.
PageLook pageLookOf(const PageText::Block& block)
{
    const ui::Color text = ui::Color::rgb(54, 54, 54);
    switch (block.kind) {
    case PageText::Kind::Heading:
        return { ui::Font::boldSystemFont(block.level <= 1 ? 20 : block.level == 2 ? 16 : 15), text, block.level <= 1 ? 4.0 : 14.0 };
    case PageText::Kind::Link:
        return { ui::Font::systemFont(15), ui::Color::rgb(35, 125, 210), 10 };
    case PageText::Kind::ListItem:
    case PageText::Kind::Paragraph:
        break;
    }
    return { ui::Font::systemFont(14), text, 8 };
}

} // namespace

std::shared_ptr<PageTextView> PageTextView::create(double width, const std::vector<PageText::Block>& blocks)
{
    auto view = adopt(new PageTextView(ui::Rect { 0, 0, width, 0 }));
    view->build(blocks);
    return view;
}

PageTextView::PageTextView(const ui::Rect& frame)
    : ui::View(frame)
{
}

void PageTextView::build(const std::vector<PageText::Block>& blocks)
{
    setBackgroundColor(ui::Color::clear());
    // Label width never goes negative when the view is narrower than its two margins.
    const double width = std::max(0.0, frame().size.width - 2 * kMargin);
    double y = kMargin;
    for (const auto& block : blocks) {
        const PageLook look = pageLookOf(block);
        auto label = ui::Label::create();
        label->setFont(look.font);
        label->setTextColor(look.colour);
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::WordWrap);
        label->setText(block.kind == PageText::Kind::ListItem ? "\xE2\x80\xA2 " + block.text : block.text);
        // The first label gets no space above, so the top gap is only the margin. For example, two
        // paragraph labels 20 high make the view 16 + 20 + 8 + 20 + 16 = 80 high.
        if (!m_labels.empty())
            y += look.spaceAbove;
        // A height of 0 in the fitting size leaves the height open, so a wrapped label grows as
        // tall as its text.
        const ui::Size size = label->sizeThatFits({ width, 0 });
        label->setFrame({ kMargin, y, width, size.height });
        y += size.height;
        addSubview(label);
        m_labels.push_back(label);
    }
    // The origin and width stay as created, and only the height grows to the last label plus the
    // bottom margin.
    setFrame({ frame().origin, { frame().size.width, y + kMargin } });
}

} // namespace services
