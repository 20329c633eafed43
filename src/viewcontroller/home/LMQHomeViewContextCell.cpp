/*
 * Builds one Home row of two tile buttons, each an image view over a label, and tells the delegate
 * which item a tapped tile shows. didCreate sizes the row, makes both tiles through makeTile and
 * clears them; each of the two setters stores an item and repaints its own tile through show. A
 * tile's tag (0 left, 1 right) decides which stored item clickItemAction reports, so the tags
 * given in didCreate and the setters must stay paired.
 */
#include "viewcontroller/home/LMQHomeViewContextCell.h"

#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"

#include "model/LMQHomeItemCateModel.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "view/RemoteImage.h"
#include "viewcontroller/home/LMQHomeViewContextCellDelegate.h"

std::shared_ptr<LMQHomeViewContextCell> LMQHomeViewContextCell::create(double width, std::weak_ptr<LMQHomeViewContextCellDelegate> delegate)
{
    return adopt(new LMQHomeViewContextCell(width, std::move(delegate)));
}

LMQHomeViewContextCell::LMQHomeViewContextCell(double width, std::weak_ptr<LMQHomeViewContextCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_width(width)
    , m_delegate(std::move(delegate))
{
}

std::shared_ptr<ui::Button> LMQHomeViewContextCell::makeTile(double x, long tag, std::shared_ptr<ui::ImageView>& image,
                                                             std::shared_ptr<ui::Label>& title)
{
    // Every size is the design size times this scale: the tile is 144 by 106 design points, the
    // poster its top 81 and the title the 25 below it.
    const double s = designScale(m_width);
    auto tile = ui::Button::create(ui::ButtonType::Custom, ui::Rect { x, 0, 144 * s, 106 * s });
    tile->setTag(tag);
    tile->setBackgroundColor(ui::Color::clear());
    image = ui::ImageView::create(ui::Rect { 0, 0, 144 * s, 81 * s });
    image->setClipsToBounds(true);
    tile->addSubview(image);
    title = makeLabel({ 0, 81 * s, 144 * s, 25 * s }, {}, { .fontSize = 14 * s });
    tile->addSubview(title);
    // The handler reaches the cell through weakSelf, so the button does not keep the cell alive;
    // the cast holds because the control is this tile button.
    tile->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQHomeViewContextCell& self, ui::Control& control) {
        self.clickItemAction(static_cast<ui::Button&>(control));
    }));
    contentView()->addSubview(tile);
    return tile;
}

void LMQHomeViewContextCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double s = designScale(m_width);
    // The row's height, 106 times the scale, is the tile's height and matches the row height the
    // Home table sets.
    setFrame(ui::Rect { 0, 0, m_width, 106 * s });
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    m_leftTile = makeTile(11 * s, 0, m_imgView, m_titleLabel);
    // The right tile starts just past the middle (half the width plus 5 scaled points), mirroring
    // the left tile's 11-point inset.
    m_rightTile = makeTile(m_width / 2 + 5 * s, 1, m_imgViewT, m_titleLabelT);
    // Both tiles start empty (placeholder, no title) until the setters run.
    show(nullptr, m_imgView, m_titleLabel);
    show(nullptr, m_imgViewT, m_titleLabelT);
}

void LMQHomeViewContextCell::show(const std::shared_ptr<LMQHomeItemCateModel>& item,
                                  const std::shared_ptr<ui::ImageView>& image, const std::shared_ptr<ui::Label>& title)
{
    // A null item passes an empty image string and an empty title, so a reused cell drops the
    // previous row's text.
    setRemoteImage(image, item ? item->image() : std::string(), kPlaceholder, "LMQHomeViewContextCell");
    title->setText(item ? item->title() : std::string());
}

void LMQHomeViewContextCell::setItemCateModel(std::shared_ptr<LMQHomeItemCateModel> item)
{
    m_itemCateModel = std::move(item);
    show(m_itemCateModel, m_imgView, m_titleLabel);
}

void LMQHomeViewContextCell::setItemCateModelT(std::shared_ptr<LMQHomeItemCateModel> item)
{
    m_itemCateModelT = std::move(item);
    show(m_itemCateModelT, m_imgViewT, m_titleLabelT);
}

void LMQHomeViewContextCell::clickItemAction(ui::Button& sender)
{
    // Tag 0 reads the left item; any other tag reads the right one.
    const auto& item = sender.tag() == 0 ? m_itemCateModel : m_itemCateModelT;
    // The empty tile at the end of an odd category opens nothing.
    if (!item) {
        SK_LOG_DEBUG("clickItemAction: tile %ld shows no item", sender.tag());
        return;
    }
    // The delegate is held weakly; if it is gone the tap is dropped.
    if (auto delegate = m_delegate.lock())
        delegate->clickCellAction(item);
}
