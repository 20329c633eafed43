/*
 * One guide row with three labels laid out in columns that scale with the screen width: start
 * time, programme name and an on-air hint. `showEntry` fills the labels and chooses their colour
 * from the entry's `current` value and the caller's `over` flag.
 */
#include "viewcontroller/live/LMQLiveBillViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQLiveBillModel.h"
#include "platform/ui/Label.h"

std::shared_ptr<LMQLiveBillViewCell> LMQLiveBillViewCell::create(double screenWidth)
{
    return adopt(new LMQLiveBillViewCell(screenWidth));
}

LMQLiveBillViewCell::LMQLiveBillViewCell(double screenWidth)
    : ui::TableViewCell(kReuseIdentifier)
    , m_screenWidth(screenWidth)
{
}

void LMQLiveBillViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    // Only the x positions and widths scale. For example, the time column ends at 60s, where the
    // title column begins, and the title ends at 245s, leaving a 5s gap before the hint column at
    // 250s.
    const double s = designScale(m_screenWidth);
    auto make = [this](const ui::Rect& frame) {
        auto label = makeLabel(frame);
        contentView()->addSubview(label);
        return label;
    };
    m_timeLabel = make(ui::Rect { 10 * s, 5, 50 * s, 30 });
    m_titleLabel = make(ui::Rect { 60 * s, 5, 185 * s, 30 });
    m_tishiLabel = make(ui::Rect { 250 * s, 5, 60 * s, 30 });
}

void LMQLiveBillViewCell::showEntry(const std::shared_ptr<LMQLiveBillModel>& entry, bool over)
{
    if (!entry) {
        m_timeLabel->setText("");
        m_titleLabel->setText("");
        m_tishiLabel->setText("");
        return;
    }
    m_timeLabel->setText(entry->time());
    m_titleLabel->setText(entry->name());
    // A `current` value of 1 marks the programme on air. That branch returns early, so `over` has
    // no effect on an on-air row.
    if (entry->current() == 1) {
        m_timeLabel->setTextColor(onAirOrangeColor());
        m_titleLabel->setTextColor(onAirOrangeColor());
        m_tishiLabel->setTextColor(onAirOrangeColor());
        m_tishiLabel->setText(kOnAir);
        return;
    }
    // A reused cell may still hold the on-air hint and orange text, so both are reset here.
    m_tishiLabel->setText("");
    const auto colour = over ? faintTextColor() : bodyTextColor();
    m_timeLabel->setTextColor(colour);
    m_titleLabel->setTextColor(colour);
}
