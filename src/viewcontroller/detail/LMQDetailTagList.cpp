/*
 * Stacks a title's tags top to bottom in a non-paging scroll view, one label per tag. setTags
 * rebuilds every label in its closed form and gives a tap to each tag whose text wraps at the line
 * width. Each label's handleState is its open flag, 0 for closed and 1 for open. toggle flips the
 * tapped label, then re-stacks all labels from the top, so opening one moves every label below it.
 */
#include "viewcontroller/detail/LMQDetailTagList.h"

#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "view/CDetailLabel.h"

#include <algorithm>
#include <cmath>

namespace {

// The width of a tag's line, in design points.
constexpr double kLineWidth = 175;

} // namespace

std::shared_ptr<LMQDetailTagList> LMQDetailTagList::create(const ui::Rect& frame)
{
    return adopt(new LMQDetailTagList(frame));
}

LMQDetailTagList::LMQDetailTagList(const ui::Rect& frame)
    : ScrollView(frame)
{
}

void LMQDetailTagList::didCreate()
{
    ScrollView::didCreate();
    setIdentifier("tags");
    setPagingEnabled(false);
    setBounces(false);
    setShowsHorizontalScrollIndicator(false);
    setBackgroundColor(ui::Color::clear());
}

void LMQDetailTagList::setTags(const std::vector<std::string>& tags)
{
    const double s = designScale();
    // Old labels are removed first, so calling setTags again replaces them rather than stacking
    // new ones on top.
    for (const auto& label : m_labels)
        label->removeFromSuperview();
    m_labels.clear();
    const ui::Font font = ui::Font::systemFont(13 * s);
    const auto weak = weakSelf(this);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        auto label = CDetailLabel::create(
            { 0, (2 + 23.0 * static_cast<double>(i)) * s, kLineWidth * s, 13 * s });
        label->setTextColor(ui::Color::white());
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setFont(font);
        label->setUserInteractionEnabled(true);
        label->setText(tags[i]);
        const double oneLine = ui::TextMeasure::singleLineSize(tags[i], font).height;
        // Only text that wraps to more than one line at the line width becomes tappable; the 0.5
        // absorbs rounding in the measurement.
        if (ui::TextMeasure::heightForWidth(tags[i], font, kLineWidth * s) > oneLine + 0.5) {
            label->addGestureRecognizer(ui::TapGestureRecognizer::create(
                core::weakCall(weak, [](LMQDetailTagList& self, ui::GestureRecognizer& tap) {
                    if (auto tapped = std::dynamic_pointer_cast<CDetailLabel>(tap.view()))
                        self.toggle(*tapped);
                })));
            label->setHandleState(0);
        }
        addSubview(label);
        m_labels.push_back(label);
    }
    // With s = 1 and three tags, the content is 23 × 3 − 8 = 61 points high.
    setContentSize({ kLineWidth * s, (23.0 * static_cast<double>(tags.size()) - 8) * s });
}

void LMQDetailTagList::toggle(CDetailLabel& tapped)
{
    const double s = designScale();
    const ui::Font font = tapped.font();
    const double width = kLineWidth * s;
    // One line's height as this font draws it (13 design points on the phone's).
    const double lineHeight = std::max(13 * s, ui::TextMeasure::singleLineSize("字", font).height);
    if (tapped.handleState() == 0) {
        // The line count is the wrapped height over one line's height, rounded and at least 1: 40
        // / 13 rounds to 3, which gives a 39-point frame.
        const long lines = std::max<long>(1, static_cast<long>(
            std::lround(ui::TextMeasure::heightForWidth(tapped.text(), font, width) / lineHeight)));
        tapped.setNumberOfLines(static_cast<int>(lines));
        tapped.setLineBreakMode(ui::LineBreakMode::WordWrap);
        tapped.setFrame({ tapped.frame().x(), tapped.frame().y(), width, lineHeight * static_cast<double>(lines) });
        tapped.setHandleState(1);
    } else {
        tapped.setNumberOfLines(1);
        tapped.setLineBreakMode(ui::LineBreakMode::TruncateTail);
        tapped.setFrame({ tapped.frame().x(), tapped.frame().y(), width, 13 * s });
        tapped.setHandleState(0);
    }
    // Open labels sit flush at y and add a 10-point gap; closed ones keep the 2-point inset and a
    // 23-point step. With s = 1, an open 39-point label followed by a closed one puts the second
    // at y = 51, and y ends at 72.
    double y = 0;
    for (const auto& label : m_labels) {
        ui::Rect frame = label->frame();
        if (label->handleState() == 1) {
            frame.origin.y = y;
            y += frame.height() + 10 * s;
        } else {
            frame.origin.y = y + 2 * s;
            y += 23 * s;
        }
        label->setFrame(frame);
    }
    // The trailing 10-point gap is dropped, and the height never goes below zero: a final y of 72
    // gives 62.
    setContentSize({ width, std::max(0.0, y - 10 * s) });
}
