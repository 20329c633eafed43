#include "view/PopoverViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<PopoverViewCell> PopoverViewCell::create(double width)
{
    return adopt(new PopoverViewCell(width));
}

PopoverViewCell::PopoverViewCell(double width)
    : ui::TableViewCell("cell")
{
    setFrame(ui::Rect { 0, 0, width, kRowHeight });
}

void PopoverViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double width = frame().size.width;
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_imgView = ui::ImageView::create();
    m_imgView->setContentMode(ui::ContentMode::Center);
    contentView()->addSubview(m_imgView);

    m_labelText = ui::Label::create(ui::Rect { 10, 0, width - 10, kRowHeight });
    m_labelText->setBackgroundColor(ui::Color::clear());
    m_labelText->setTextAlignment(ui::TextAlignment::Left);
    m_labelText->setFont(ui::Font::systemFont(15));
    contentView()->addSubview(m_labelText);

    m_lineV = ui::View::create(ui::Rect { 5, 27.5, width - 10, 0.5 });
    m_lineV->setBackgroundColor(ui::Color::white());
    contentView()->addSubview(m_lineV);
}
