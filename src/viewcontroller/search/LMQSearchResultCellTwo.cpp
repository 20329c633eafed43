/*
 * Builds a 70-point channel row: a full-width button 69 high that carries a 68-point icon box and
 * the programme label, a title label on the cell itself, and a divider at y 69. A tap on the
 * button reports the cell's tag as the row, with column 0. iconFrameFor turns an image size into a
 * frame centred in the box at the image's aspect, and fitIcon applies that frame once an image has
 * loaded.
 */
#include "viewcontroller/search/LMQSearchResultCellTwo.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/search/LMQSearchResultCellDelegate.h"

std::shared_ptr<LMQSearchResultCellTwo> LMQSearchResultCellTwo::create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate)
{
    return adopt(new LMQSearchResultCellTwo(reuseIdentifier, std::move(delegate)));
}

LMQSearchResultCellTwo::LMQSearchResultCellTwo(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate)
    : ui::TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQSearchResultCellTwo::didCreate()
{
    ui::TableViewCell::didCreate();
    const double w = screenWidth();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());

    auto background = ui::Button::create(ui::ButtonType::Custom, { 0, 0, w, 69 });
    auto weak = weakSelf(this);
    background->onTouchUpInside(core::weakCall(weak, [](LMQSearchResultCellTwo& self, ui::Control& sender) {
        self.BGAction(static_cast<ui::Button&>(sender));
    }));
    addSubview(background);

    auto iconBox = ui::View::create({ 20, 1, kIconBox, kIconBox });
    iconBox->setBackgroundColor(ui::Color::clear());
    // Interaction is off so that touches on the icon fall through to the button underneath.
    iconBox->setUserInteractionEnabled(false);
    background->addSubview(iconBox);
    m_iconImg = ui::ImageView::create({ 0, 0, kIconBox, kIconBox });
    iconBox->addSubview(m_iconImg);

    m_titleLabel = makeLabel({ 115, 15, 200, 20 }, {}, { .fontSize = 16 });
    addSubview(m_titleLabel);
    m_nameLabel = makeLabel({ 115, 31, 200, 30 }, {}, { .color = faintTextColor() });
    background->addSubview(m_nameLabel);

    auto line = ui::ImageView::create(ui::Image::named("search/image_longline.png"));
    line->setFrame({ 15, 69, w - 30, 1 });
    addSubview(line);
}

ui::Rect LMQSearchResultCellTwo::iconFrameFor(ui::Size imageSize)
{
    // A zero or negative side would divide by zero or give a flipped frame, so the whole box is
    // used instead.
    if (imageSize.width <= 0 || imageSize.height <= 0)
        return { 0, 0, kIconBox, kIconBox };
    // The image is fitted to the width first. A 200×100 image has ratio 2, so the frame is 68 wide
    // and 68 / 2 = 34 high.
    const double ratio = imageSize.width / imageSize.height;
    double width = kIconBox;
    double height = kIconBox / ratio;
    // If the height overflows, the image is fitted to the height instead. A 100×200 image gives
    // 136, which is too tall, so the frame becomes 68 high and 68 · 0.5 = 34 wide.
    if (height > kIconBox) {
        height = kIconBox;
        width = kIconBox * ratio;
    }
    // The frame is centred: 68×34 gets origin (0, 17) and 34×68 gets origin (17, 0).
    return { (kIconBox - width) / 2, (kIconBox - height) / 2, width, height };
}

void LMQSearchResultCellTwo::fitIcon(const ui::Image& image)
{
    m_iconImg->setFrame(iconFrameFor(image.size()));
}

void LMQSearchResultCellTwo::BGAction(ui::Button& sender)
{
    (void)sender;
    // If the delegate is gone, the tap is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->clickCell(tag(), 0);
}
