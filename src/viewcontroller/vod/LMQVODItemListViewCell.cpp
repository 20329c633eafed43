/*
 * Builds one row of the category title list: didCreate makes three fixed poster tiles once, and
 * setDataArray refills them each time the row is reused. Each tile keeps its views and the title
 * it shows in m_tiles, so a tap can report that title without looking back at the row's data. A
 * tap on a tile's view runs clickAction with the tile's slot, which hands the tile's title to the
 * delegate. Slots with no title are cleared, made transparent and stop taking taps.
 */
#include "viewcontroller/vod/LMQVODItemListViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQCateItemModel.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "viewcontroller/vod/LMQVODItemListViewCellDelegate.h"

namespace {

constexpr const char* kPosterPlaceholder = "on_demand/image_ondemand-logo2";

} // namespace

std::shared_ptr<LMQVODItemListViewCell> LMQVODItemListViewCell::create(std::weak_ptr<LMQVODItemListViewCellDelegate> delegate)
{
    return adopt(new LMQVODItemListViewCell(std::move(delegate)));
}

LMQVODItemListViewCell::LMQVODItemListViewCell(std::weak_ptr<LMQVODItemListViewCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQVODItemListViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    const double s = designScale();
    const auto weak = weakSelf(this);
    for (std::size_t n = 0; n < kTiles; ++n) {
        Tile& t = m_tiles[n];
        // Tiles sit at x = (8 + 104n)·s, each 96·s wide with 8·s between them; at s = 1 they start
        // at 8, 112 and 216.
        t.itemBG = ui::View::create({ (8 + 104 * static_cast<double>(n)) * s, 8 * s, 96 * s, 152 * s });
        t.itemBG->setBackgroundColor(ui::Color::clear());

        t.imgBG = ui::ImageView::create(ui::Rect { 0, 0, 96 * s, 128 * s });
        t.imgBG->setClipsToBounds(true);
        // The whole tile, poster and title, takes the tap.
        t.itemBG->addGestureRecognizer(ui::TapGestureRecognizer::create(
            core::weakTarget(weak, [n](LMQVODItemListViewCell& self) { self.clickAction(n); })));
        t.itemBG->addSubview(t.imgBG);

        t.subImgBG = ui::ImageView::create(ui::Image::named("on_demand/image_poster_mine"));
        // At y 110 and 18 high, the caption strip covers the bottom 18 points of the 128-high
        // poster.
        t.subImgBG->setFrame({ 0, 110 * s, 96 * s, 18 * s });
        t.captionLabel = makeLabel({ 0, 0, 96 * s, 18 * s }, {},
            { .fontSize = 11 * s, .color = ui::Color::white(), .alignment = ui::TextAlignment::Center });
        t.subImgBG->addSubview(t.captionLabel);
        t.itemBG->addSubview(t.subImgBG);

        t.titleLabel = makeLabel({ 0, 134 * s, 96 * s, 18 * s }, {},
            { .fontSize = 14 * s, .alignment = ui::TextAlignment::Center });
        t.itemBG->addSubview(t.titleLabel);

        contentView()->addSubview(t.itemBG);
    }
}

void LMQVODItemListViewCell::setDataArray(std::vector<std::shared_ptr<LMQCateItemModel>> items)
{
    m_dataArray = std::move(items);
    const auto loader = pictures::ImageLoader::sharedInstance();
    for (std::size_t n = 0; n < kTiles; ++n) {
        Tile& t = m_tiles[n];
        // Every tile is first reset (invisible, no taps, no caption, no title) so nothing from an
        // earlier fill of a reused row survives; only slots that get a title are turned back on
        // below.
        t.itemBG->setAlpha(0);
        t.itemBG->setUserInteractionEnabled(false);
        t.subImgBG->setHidden(true);
        t.cateItemModel.reset();
        // Slots past the end of `items`, or holding a null entry, stay blank; with two items, tile
        // 2 is cleared and ignores taps.
        if (n >= m_dataArray.size() || !m_dataArray[n]) {
            // A reused row forgets the poster it waited for.
            loader->cancel(t.imgBG.get());
            t.imgBG->setImage(nullptr);
            t.titleLabel->setText("");
            continue;
        }
        const auto& item = m_dataArray[n];
        t.itemBG->setAlpha(1);
        t.itemBG->setUserInteractionEnabled(true);
        t.cateItemModel = item;
        const std::string url = item->image();
        if (url.empty()) {
            // The earlier title's pending load is cancelled before the placeholder is set, so it
            // cannot replace the placeholder later.
            loader->cancel(t.imgBG.get());
            t.imgBG->setImage(ui::Image::named(kPosterPlaceholder));
        } else {
            // The placeholder shows until the poster arrives; a failed load is only logged, so the
            // placeholder stays.
            loader->setImage(t.imgBG, url, ui::Image::named(kPosterPlaceholder), true,
                [url](const std::shared_ptr<ui::Image>&, const std::optional<core::Error>& error) {
                    if (error)
                        SK_LOG_ERROR("%s=%s error=%s", "LMQVODItemListViewCell", url.c_str(), error->description.c_str());
                });
        }
        // The caption strip was hidden by the reset above and is shown again only for a title with
        // a non-empty caption.
        if (!item->caption().empty()) {
            t.subImgBG->setHidden(false);
            t.captionLabel->setText(item->caption());
        }
        t.titleLabel->setText(item->title());
    }
}

void LMQVODItemListViewCell::clickAction(std::size_t index)
{
    // Blank tiles already take no taps; this check also covers a slot out of range or a tile
    // cleared since the tap. Once the delegate is gone the tap does nothing.
    if (index >= kTiles || !m_tiles[index].cateItemModel)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->clickItemDetailAction(m_tiles[index].cateItemModel);
}
