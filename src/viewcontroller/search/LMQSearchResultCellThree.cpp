/*
 * Builds a row of three tiles, each a clipped poster over a centred title, with a half-black
 * caption strip inside the poster that is created hidden and never shown here. A tap on a poster
 * goes to the delegate. didCreate makes every subview once per cell; the list then fills the tiles
 * and sets the cell's tag to the row. clickAction takes the column from the tapped poster's tag
 * and the row from the cell's own tag, so both must be set before a tap means anything.
 */
#include "viewcontroller/search/LMQSearchResultCellThree.h"

#include "additions/UILabelAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "viewcontroller/search/LMQSearchResultCellDelegate.h"

std::shared_ptr<LMQSearchResultCellThree> LMQSearchResultCellThree::create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate)
{
    // The constructor builds no views; every tile's subviews are made in didCreate.
    return adopt(new LMQSearchResultCellThree(reuseIdentifier, std::move(delegate)));
}

LMQSearchResultCellThree::LMQSearchResultCellThree(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchResultCellDelegate> delegate)
    : ui::TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQSearchResultCellThree::didCreate()
{
    ui::TableViewCell::didCreate();
    setBackgroundColor(ui::Color::white());
    contentView()->setBackgroundColor(ui::Color::clear());
    auto weak = weakSelf(this);
    for (int i = 0; i < kTiles; ++i) {
        Tile& tile = m_tiles.at(static_cast<std::size_t>(i));
        // Tiles are 96 wide with 8-point gaps, starting at x = 8 + 104·i: 8, 112 and 216.
        tile.item = ui::View::create({ 8.0 + 104.0 * i, 0, 96, 160 });
        tile.item->setBackgroundColor(ui::Color::clear());
        addSubview(tile.item);

        tile.poster = ui::ImageView::create({ 0, 0, 96, 128 });
        tile.poster->setContentMode(ui::ContentMode::ScaleAspectFill);
        tile.poster->setClipsToBounds(true);
        // Interaction is enabled so the poster itself takes the tap; the title below it gets no
        // recognizer.
        tile.poster->setUserInteractionEnabled(true);
        // The tag is the column handed to clickAction; the list sets it again each time it fills
        // the row.
        tile.poster->setTag(i);
        auto tap = ui::TapGestureRecognizer::create(
            core::weakCall(weak, [](LMQSearchResultCellThree& self, ui::GestureRecognizer& recognizer) {
                self.clickAction(static_cast<ui::TapGestureRecognizer&>(recognizer));
            }));
        tile.poster->addGestureRecognizer(tap);
        tile.item->addSubview(tile.poster);

        // The strip covers the poster's bottom 20 points, from y 108 to 128.
        tile.captionStrip = ui::ImageView::create({ 0, 108, 96, 20 });
        tile.captionStrip->setBackgroundColor(ui::Color(0, 0, 0, 0.5));
        tile.captionStrip->setHidden(true);
        tile.caption = makeLabel({ 5, 0, 86, 20 }, {}, { .fontSize = 12, .color = ui::Color::white(), .alignment = ui::TextAlignment::Right });
        tile.captionStrip->addSubview(tile.caption);
        tile.poster->addSubview(tile.captionStrip);

        tile.title = makeLabel({ 0, 134, 96, 18 }, {}, { .fontSize = 14, .alignment = ui::TextAlignment::Center });
        tile.item->addSubview(tile.title);
    }
}

void LMQSearchResultCellThree::clickAction(ui::TapGestureRecognizer& recognizer)
{
    auto poster = recognizer.view();
    // A recognizer with no view gives no column, so the tap is dropped.
    if (!poster)
        return;
    // If the delegate is gone, the tap is dropped as well.
    if (auto delegate = m_delegate.lock())
        delegate->clickCell(tag(), poster->tag());
}
