/*
 * Lays out one row of the on-demand tab, rebuilding it from scratch on every setDataArray: old
 * subviews go, then one, two or three tile buttons, dividers and a bottom line are added for the
 * row's categories. iconSource decides from each category's image string whether the tile shows
 * the logo, a web picture, a bundled picture or nothing. Each tile button's tag is its index into
 * m_dataArray. clickAction uses that index to report the category, together with the section model
 * set through setVodItemModel, to the delegate.
 */
#include "viewcontroller/vod/LMQVODViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQItemModel.h"
#include "platform/core/Log.h"
#include "platform/core/WeakCall.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/vod/LMQVODViewCellDelegate.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr double kVodSmallTileWidth = 98;
constexpr const char* kVodLogo = "home/image_ondemand-logo";
constexpr const char* kVodTilePlaceholder = "on_demand/image_ondemand-logo2";

bool vodStartsWith(const std::string& text, const char* prefix)
{
    // rfind with start position 0 can only match at index 0, so this is a plain prefix test.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::shared_ptr<LMQVODViewCell> LMQVODViewCell::create(std::weak_ptr<LMQVODViewCellDelegate> delegate)
{
    return adopt(new LMQVODViewCell(std::move(delegate)));
}

LMQVODViewCell::LMQVODViewCell(std::weak_ptr<LMQVODViewCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQVODViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

LMQVODViewCell::IconSource LMQVODViewCell::iconSource(const std::string& image)
{
    // all_of is true for an empty string, so both "" and an all-whitespace string fall back to the
    // logo.
    const bool blank = std::all_of(image.begin(), image.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank)
        return IconSource::Logo;
    if (vodStartsWith(image, "http:") || vodStartsWith(image, "https:"))
        return IconSource::Web;
    // Any other address (a file, another scheme) is no picture of ours.
    if (image.find("://") != std::string::npos || vodStartsWith(image, "file:") || vodStartsWith(image, "data:"))
        return IconSource::None;
    // Anything left, such as "on_demand/x", is taken as the name of a bundled image.
    return IconSource::Bundled;
}

void LMQVODViewCell::setDataArray(std::vector<std::shared_ptr<LMQItemDataModel>> items)
{
    m_dataArray = std::move(items);
    // The row is rebuilt rather than updated, so a reused cell keeps no tiles, icons or dividers
    // from its last use.
    contentView()->removeAllSubviews();
    m_tiles.clear();
    m_icons.clear();
    const std::size_t count = m_dataArray.size();
    // No categories leaves the content empty, without even the bottom line.
    if (count == 0)
        return;
    const double w = screenWidth();
    contentView()->setFrame({ 0, 0, w, kTileHeight });
    if (count == 1) {
        // A lone tile is centred: with w = 375, x = (375 − 98) / 2 = 138.5.
        addTile(m_dataArray[0], 0, (w - kVodSmallTileWidth) / 2, kVodSmallTileWidth, true);
    } else if (count == 2) {
        // Each tile is centred in its half: with w = 375, x = 44.75 and 232.25, with the divider
        // at 187.
        addTile(m_dataArray[0], 0, (w / 2 - kVodSmallTileWidth) / 2, kVodSmallTileWidth, false);
        addTile(m_dataArray[1], 1, w / 2 + (w / 2 - kVodSmallTileWidth) / 2, kVodSmallTileWidth, false);
        addDivider(w / 2 - 0.5);
    } else if (count == 3) {
        // Three tiles share w − 2: with w = 375, e ≈ 124.33, tiles at 0, 125.33 and 248.67,
        // dividers at 123.33 and 248.67.
        const double e = (w - 2) / 3;
        addTile(m_dataArray[0], 0, 0, e, false);
        addTile(m_dataArray[1], 1, e + 1, e, false);
        addTile(m_dataArray[2], 2, 2 * e, e, false);
        addDivider(e - 1);
        addDivider(2 * e);
    } else {
        // More than three categories gets no tiles and no line, though m_dataArray still holds
        // them.
        SK_LOG_ERROR("LMQVODViewController  数据格式不支持");
        return;
    }
    auto line = ui::ImageView::create(ui::Image::named("search/image_shortline"));
    // The 1-point line runs across the row's bottom, inset 18 from each side.
    line->setFrame({ 18, kTileHeight - 1, w - 36, 1 });
    contentView()->addSubview(line);
}

void LMQVODViewCell::addTile(const std::shared_ptr<LMQItemDataModel>& item, std::size_t index, double x, double width,
                             bool alone)
{
    auto tile = ui::Button::create(ui::ButtonType::Custom, { x, 0, width, kTileHeight });
    // The tag is the tile's index into m_dataArray; clickAction reads it back.
    tile->setTag(static_cast<long>(index));
    const auto weak = weakSelf(this);
    tile->onTouchUpInside(core::weakCall(weak, [](LMQVODViewCell& self, ui::Control& sender) {
        self.clickAction(static_cast<ui::Button&>(sender));
    }));

    // The 49×36 icon is centred across the tile near its top; the name label starts below it at
    // 55.5.
    auto icon = ui::ImageView::create(ui::Rect { (width - 49) / 2, 14.5, 49, 36 });
    // A null category gets an empty image string, so it shows the logo and an empty name.
    const std::string image = item ? item->image() : std::string();
    switch (iconSource(image)) {
    case IconSource::Logo:
        icon->setImage(ui::Image::named(kVodLogo));
        break;
    case IconSource::Web: {
        const std::string url = image;
        // While the picture loads, a lone tile shows the on-demand logo and a tile in a shared row
        // shows the tile placeholder.
        pictures::ImageLoader::sharedInstance()->setImage(icon, url,
            ui::Image::named(alone ? kVodLogo : kVodTilePlaceholder), true,
            [url](const std::shared_ptr<ui::Image>&, const std::optional<core::Error>& error) {
                if (error)
                    SK_LOG_ERROR("%s=%s error=%s", "LMQVODViewCell", url.c_str(), error->description.c_str());
            });
        break;
    }
    case IconSource::Bundled:
        icon->setImage(ui::Image::named(image));
        break;
    // An address that is neither http nor https leaves the icon empty.
    case IconSource::None:
        break;
    }
    tile->addSubview(icon);

    tile->addSubview(makeLabel({ 0, 55.5, width, 20 }, item ? item->name() : std::string(),
        { .fontSize = 14, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center }));

    contentView()->addSubview(tile);
    m_tiles.push_back(tile);
    m_icons.push_back(icon);
}

void LMQVODViewCell::addDivider(double x)
{
    auto divider = ui::ImageView::create(ui::Image::named("on_demand/image_line"));
    divider->setFrame({ x, 20, 1, 50 });
    contentView()->addSubview(divider);
}

void LMQVODViewCell::clickAction(ui::Button& sender)
{
    const long index = sender.tag();
    // The tag is checked against the current m_dataArray, so an out-of-range index does nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= m_dataArray.size())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->clickVoidItem(m_dataArray[static_cast<std::size_t>(index)], m_vodItemModel);
}
