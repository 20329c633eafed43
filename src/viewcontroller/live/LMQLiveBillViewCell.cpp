#include "viewcontroller/live/LMQLiveBillViewCell.h"

#include "model/LMQLiveBillModel.h"
#include "platform/ui/Label.h"

namespace {

const ui::Color kBillText = ui::Color::rgb(54, 54, 54);
const ui::Color kBillOver = ui::Color::rgb(201, 201, 201);
const ui::Color kBillOnAir = ui::Color::rgb(255, 129, 72);

} // namespace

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
    const double s = m_screenWidth / 320.0;
    auto make = [this](const ui::Rect& frame) {
        auto label = ui::Label::create(frame);
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setFont(ui::Font::systemFont(15));
        label->setTextColor(kBillText);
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
    if (entry->current() == 1) {
        m_timeLabel->setTextColor(kBillOnAir);
        m_titleLabel->setTextColor(kBillOnAir);
        m_tishiLabel->setTextColor(kBillOnAir);
        m_tishiLabel->setText(kOnAir);
        return;
    }
    m_tishiLabel->setText("");
    const auto colour = over ? kBillOver : kBillText;
    m_timeLabel->setTextColor(colour);
    m_titleLabel->setTextColor(colour);
}
