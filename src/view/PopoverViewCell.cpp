/*
 * Builds one list row at a given width: the constructor gives it a frame of that width and the row
 * height, and didCreate reads the width back from that frame to size the title and the bottom
 * line, so the frame has to be in place before didCreate runs.
 */
#include "view/PopoverViewCell.h"

#include "additions/UILabelAdditions.h"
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
    // Taps give no built-in highlight; the row's look comes only from the colours it is given.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_imgView = ui::ImageView::create();
    m_imgView->setContentMode(ui::ContentMode::Center);
    contentView()->addSubview(m_imgView);

    // Its colour is the row's: PopoverView sets it.
    m_labelText = makeLabel({ 10, 0, width - 10, kRowHeight }, "", { .fontSize = 15, .color = ui::Color::black() });
    contentView()->addSubview(m_labelText);

    // At y 27.5 with height 0.5 the line ends on the 28-point row's bottom edge, inset 5 points on
    // each side.
    m_lineV = ui::View::create(ui::Rect { 5, 27.5, width - 10, 0.5 });
    m_lineV->setBackgroundColor(ui::Color::white());
    contentView()->addSubview(m_lineV);
}
