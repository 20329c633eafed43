/*
 * Builds the programme detail's views inside a root view and refills them for each title. The
 * upper part holds the poster, name, share button, tags, a sideways tile strip and a link tip; the
 * white lower part holds tabs, a scrolling description, the episode table, a spinner, a note and a
 * second tip. The constructor builds these once, and show clears them and picks the on-demand
 * layout or the source layout. Every tile and tab is kept in m_tiles in creation order for the
 * later tap-driven updates; button taps leave through m_events.
 */
#include "viewcontroller/detail/LMQDetailLayout.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/JSONMapper.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowPlayModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "view/PopoverView.h"
#include "viewcontroller/detail/LMQCustomAngleView.h"
#include "viewcontroller/detail/LMQDetailJiOneCell.h"
#include "viewcontroller/detail/LMQDetailTagList.h"
#include "viewcontroller/player/LMQSourceIcons.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// "高清" and "超清" tiles stand out.
bool isHighQuality(const std::string& name)
{
    // Only an exact match counts; any other name is drawn with the ordinary image.
    return name == "高清" || name == "超清";
}

// A control's target that tells `event` when it is set.
std::function<void(ui::Control&)> telling(std::function<void()> event)
{
    // The event is moved into the target and checked at tap time, so an empty std::function in
    // Events makes the button do nothing.
    return [event = std::move(event)](ui::Control&) {
        if (event)
            event();
    };
}

// One part of a tip's line: a text, or the "连接" button.
struct TipPart {
    std::string text;
    // This is a minimum width in design points; the measured text can widen it.
    double designWidth;
    bool isButton;
};

// One line of text with a "连接" button in it, centred in `tip`: the texts
// take the width they need (at least their design width), so nothing is cut.
void layOutTipLine(ui::View& tip, const std::vector<TipPart>& parts, double y, double fontSize, double buttonFontSize,
                   const ui::Color& textColor, const std::function<void()>& onLink)
{
    const double s = designScale();
    // This works in two passes. The first gives each part its measured width plus 2, or its design
    // width if that is larger, and sums them. The second places the parts left to right from (tip
    // width - total) / 2. For example, at scale 1 in the 300-wide head tip, widths 210, 40 and 45
    // sum to 295, so the line starts at x 2.5.
    std::vector<double> widths;
    double total = 0;
    for (const auto& part : parts) {
        const ui::Font font = ui::Font::systemFont((part.isButton ? buttonFontSize : fontSize) * s);
        const double width = std::max(part.designWidth * s, ui::TextMeasure::singleLineWidth(part.text, font) + 2);
        widths.push_back(width);
        total += width;
    }
    double x = (tip.bounds().width() - total) / 2;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        if (part.isButton) {
            // The button is 20 high and starts 2.5 above the text line, so its centre, y + 7.5,
            // matches that of the 15-high labels.
            auto button = ui::Button::create(ui::ButtonType::Custom, { x, y - 2.5 * s, widths[i], 20 * s });
            button->setTitle(part.text);
            button->setTitleColor(selectedBlueColor());
            button->titleLabel()->setFont(ui::Font::systemFont(buttonFontSize * s));
            button->onTouchUpInside(telling(onLink));
            tip.addSubview(button);
        } else {
            tip.addSubview(makeLabel({ x, y, widths[i], 15 * s }, part.text,
                                     { .fontSize = fontSize * s, .color = textColor,
                                       .alignment = ui::TextAlignment::Center }));
        }
        x += widths[i];
    }
}

} // namespace

// The order matters: the lower area goes inside the m_area that buildPosterArea makes, and the
// tips are filled into views that both earlier steps made.
LMQDetailLayout::LMQDetailLayout(ui::View& root, double top, Delegates delegates, Events events)
    : m_delegates(std::move(delegates))
    , m_events(std::move(events))
{
    buildPosterArea(root, top);
    buildLowerArea();
    buildTips();
}

LMQDetailLayout::~LMQDetailLayout()
{
    // The popover's finish handler captures this layout, so it is emptied before the list is
    // dismissed without animation.
    if (m_sourceList) {
        m_sourceList->setFinish({});
        m_sourceList->dismiss(false);
    }
}

// ---- The views -------------------------------------------------------------------------

void LMQDetailLayout::buildPosterArea(ui::View& root, double top)
{
    const double s = designScale();
    const double w = root.bounds().width();
    const double h = root.bounds().height();
    // m_area takes the root's full height below top, and every other view hangs off it.
    m_area = ui::View::create({ 0, top, w, h - top });
    m_area->setBackgroundColor(ui::Color::clear());
    root.addSubview(m_area);

    auto background = ui::ImageView::create({ 0, 0, w, 219 * s });
    background->setImage(ui::Image::named("on_demand/image_M"));
    // Interaction is enabled so that its subviews, the share button and the head tip, can take
    // taps.
    background->setUserInteractionEnabled(true);
    m_area->addSubview(background);

    m_poster = ui::ImageView::create({ 10 * s, 20 * s, 114 * s, 152 * s });
    m_poster->setImage(ui::Image::named("on_demand/image_ondemand-logo2"));
    m_poster->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_poster->setClipsToBounds(true);
    m_poster->setIdentifier("poster");
    background->addSubview(m_poster);

    m_name = makeLabel({ 134 * s, 15 * s, 140 * s, 30 * s }, "",
                       { .fontSize = 20 * s, .color = ui::Color::white() });
    m_name->setIdentifier("titleName");
    background->addSubview(m_name);

    auto share = ui::Button::create(ui::ButtonType::Custom, { 274 * s, 15 * s, 30 * s, 30 * s });
    share->setImage(ui::Image::named("details/icon_share"));
    share->setIdentifier("share");
    share->onTouchUpInside(telling(m_events.shareTapped));
    background->addSubview(share);

    m_tags = LMQDetailTagList::create({ 134 * s, 50 * s, 175 * s, 110 * s });
    m_area->addSubview(m_tags);

    m_strip = ui::ScrollView::create({});
    // The strip is made empty, then placed at design y 150; the source layout moves it to 180.
    placeStrip(150);
    m_strip->setBackgroundColor(ui::Color::clear());
    m_strip->setBounces(false);
    m_strip->setShowsHorizontalScrollIndicator(false);
    m_strip->setShowsVerticalScrollIndicator(false);
    m_strip->setIdentifier("strip");
    m_area->addSubview(m_strip);

    m_headTip = ui::View::create({ (w - 300 * s) / 2, 195 * s, 300 * s, 18 * s });
    m_headTip->setBackgroundColor(ui::Color::clear());
    m_headTip->setHidden(true);
    m_headTip->setIdentifier("headTip");
    background->addSubview(m_headTip);
}

void LMQDetailLayout::buildLowerArea()
{
    const double s = designScale();
    const double w = m_area->bounds().width();
    // The lower area fills the rest of m_area below 219 design points, the poster background's
    // height. rest is that height less the 36.5-point tab bar, and the description, table and tip
    // share it.
    m_lower = ui::View::create({ 0, 219 * s, w, m_area->bounds().height() - 219 * s });
    m_lower->setBackgroundColor(ui::Color::white());
    m_area->addSubview(m_lower);
    const double rest = m_lower->bounds().height() - 36.5 * s;

    m_tabs = ui::View::create({ 0, 0, w, 36.5 * s });
    m_tabs->setBackgroundColor(ui::Color::clear());
    m_tabs->setIdentifier("tabs");
    m_lower->addSubview(m_tabs);
    auto line = ui::ImageView::create({ 0, 36 * s, w, 0.5 * s });
    line->setImage(ui::Image::named("live/image_ondemand_line2"));
    m_lower->addSubview(line);

    // The description and the episode table take the same place under the tabs; the layouts hide
    // one when they show the other.
    m_description = ui::ScrollView::create({ 10 * s, 36.5 * s, w - 20 * s, rest });
    m_description->setShowsHorizontalScrollIndicator(false);
    m_description->setHidden(true);
    m_description->setIdentifier("description");
    m_lower->addSubview(m_description);
    m_descriptionText = ui::RichTextView::create({ 0, 8 * s, m_description->bounds().width(), rest });
    m_descriptionText->setFont(ui::Font::systemFont(13 * s));
    m_descriptionText->setJustified(true);
    m_descriptionText->setTextColor(bodyTextColor());
    m_descriptionText->setIdentifier("descriptionText");
    m_description->addSubview(m_descriptionText);

    m_episodes = ui::TableView::create({ 0, 36.5 * s, w, rest });
    m_episodes->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // The rows use the cell's unscaled 45-point height, not a design-scaled one.
    m_episodes->setRowHeight(LMQDetailJiOneCell::kRowHeight);
    // The data source and the delegate come from the screen; the table only asks them for rows and
    // taps.
    m_episodes->setDataSource(m_delegates.episodeSource);
    m_episodes->setDelegate(m_delegates.episodeDelegate);
    m_episodes->setHidden(true);
    m_episodes->setIdentifier("episodes");
    m_lower->addSubview(m_episodes);

    m_episodesSpinner = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    const ui::Rect table = m_episodes->frame();
    // This is a 50-point spinner centred on the table's frame, in m_lower's coordinates.
    m_episodesSpinner->setFrame({ table.midX() - 25, table.midY() - 25, 50, 50 });
    m_episodesSpinner->setHidesWhenStopped(true);
    m_episodesSpinner->setIdentifier("episodesSpinner");
    m_lower->addSubview(m_episodesSpinner);

    m_episodeNote = makeLabel({ 60 * s, 150 * s, 200 * s, 20 * s }, "",
                              { .fontSize = 15 * s, .alignment = ui::TextAlignment::Center });
    m_episodeNote->setHidden(true);
    m_episodeNote->setIdentifier("episodeNote");
    m_lower->addSubview(m_episodeNote);

    m_tip = ui::View::create({ 20 * s, 120 * s, w - 36.5 * s, 32 * s });
    m_tip->setBackgroundColor(ui::Color::clear());
    m_tip->setHidden(true);
    m_tip->setIdentifier("tip");
    m_lower->addSubview(m_tip);
}

void LMQDetailLayout::buildTips()
{
    const double s = designScale();
    // The head tip is white, and its link title is at 20 points; every link button raises
    // linkTapped.
    layOutTipLine(*m_headTip, { { "Skarvo点播仅支持电视观看，请先", 210, false }, { "连接", 40, true }, { "机顶盒", 45, false } },
                  1.5 * s, 15, 20, ui::Color::white(), m_events.linkTapped);
    layOutTipLine(*m_tip, { { "请先", 30, false }, { "连接", 36.5, true }, { "机顶盒", 45, false } }, 0, 15, 18, bodyTextColor(),
                  m_events.linkTapped);
    // The lower tip's second line sits 17 design points down and spans the tip's full width.
    m_tip->addSubview(makeLabel({ 0, 17 * s, m_tip->bounds().width(), 15 * s }, "Skarvo点播仅支持电视观看",
                                { .fontSize = 15 * s, .alignment = ui::TextAlignment::Center }));
}

// ---- A title's layout ------------------------------------------------------------------

void LMQDetailLayout::show(const LMQShowDetailModel& title, bool isVod, bool linked)
{
    // Whatever the previous title built is removed or hidden first, so show can be called again
    // for a new title. The source row is only hidden, and the name keeps its old text when the new
    // title is empty.
    m_tabs->removeAllSubviews();
    m_strip->removeAllSubviews();
    m_strip->setContentOffset({});
    m_strip->setContentSize(m_strip->bounds().size);
    m_episodes->setHidden(true);
    m_headTip->setHidden(true);
    if (m_sourceRow)
        m_sourceRow->setHidden(true);
    m_description->setHidden(true);
    m_tip->setHidden(true);
    m_tiles.clear();

    if (!title.title().empty())
        m_name->setText(title.title());
    if (!title.image().empty()) {
        // The address is copied, so the callback holds its own string rather than a reference into
        // the model.
        const std::string address = title.image();
        // The bundled logo is the placeholder while the picture loads; a failure is only logged,
        // with the address.
        pictures::ImageLoader::sharedInstance()->setImage(m_poster, address, ui::Image::named("on_demand/image_ondemand-logo2"),
            true, [address](const std::shared_ptr<ui::Image>&, const std::optional<core::Error>& error) {
                if (error)
                    SK_LOG_WARN("%s=%s error=%s", "poster", address.c_str(), error->description.c_str());
            });
    }
    m_tags->setTags(title.tags());
    m_descriptionText->setText(title.detail());

    // isVod picks the quality-tile layout; otherwise the layout is built from play modes and
    // sources.
    if (isVod)
        buildVodLayout(title, linked);
    else
        buildSourceLayout(title);
}

std::shared_ptr<LMQCustomAngleView> LMQDetailLayout::makeTab(const ui::Rect& frame, long tag,
    std::shared_ptr<LMQShowRatesModel> rate)
{
    // The zero height in the frame does no harm, because the tile sets its own height.
    auto tab = LMQCustomAngleView::create(frame, m_delegates.tiles, std::move(rate));
    tab->setTag(tag);
    // Identifiers follow creation order (tile0, tile1, …), matching each tile's place in m_tiles,
    // which showPrices and colourTabs walk.
    tab->setIdentifier("tile" + std::to_string(m_tiles.size()));
    m_tiles.push_back(tab);
    return tab;
}

// top is in design points and is scaled here; for example, top 150 at scale 1.5 puts the strip at
// y 225.
void LMQDetailLayout::placeStrip(double top)
{
    const double s = designScale();
    // From under the tags to the right edge of the screen, which tiles past
    // the second one reach.
    m_strip->setFrame({ 134 * s, top * s, m_area->bounds().width() - 134 * s, LMQCustomAngleView::kDesignHeight * s });
}

// Tile index i sits at kStripTileStep × i design points inside the strip.
std::shared_ptr<LMQCustomAngleView> LMQDetailLayout::makeStripTile(long index, long tag,
    std::shared_ptr<LMQShowRatesModel> rate)
{
    const double s = designScale();
    // Every tile keeps its width and step however many there are; a row
    // that runs past the edge of the screen scrolls sideways, so that each
    // tile can be reached.
    auto tile = makeTab({ kStripTileStep * static_cast<double>(index) * s, 0, kStripTileWidth * s, 0 }, tag,
        std::move(rate));
    m_strip->addSubview(tile);
    // The content grows to the last tile's right edge but never below the strip's own width.
    m_strip->setContentSize({ std::max(m_strip->bounds().width(), tile->frame().maxX()), tile->frame().height() });
    return tile;
}

void LMQDetailLayout::addSeparator(double x, double width)
{
    const double s = designScale();
    // This is a 1-design-point line, 2 points in from the tab's right edge, running from y 10 to
    // 30 of the 36.5-point bar.
    auto separator = ui::ImageView::create({ x + width - 2 * s, 10 * s, s, 20 * s });
    separator->setImage(ui::Image::named("live/image_ondemand_line1"));
    m_tabs->addSubview(separator);
}

void LMQDetailLayout::fitDescription()
{
    const double s = designScale();
    m_descriptionText->fitHeightToText();
    // The text view first grows to fit its text; the scroll content then ends 8 design points
    // below it, matching the 8-point top inset.
    m_description->setContentSize({ m_description->bounds().width(), m_descriptionText->frame().maxY() + 8 * s });
}

void LMQDetailLayout::buildVodLayout(const LMQShowDetailModel& title, bool linked)
{
    const double s = designScale();
    const std::string& shown = title.display();
    const bool hasDetail = !title.detail().empty();
    const long rateCount = static_cast<long>(title.rates().count());
    bool describe = false;
    // Single display: one quality tile per rate in the strip, a plain label tab, and the
    // description if there is any; the head tip shows only while not linked.
    if (shown == LMQPlayDataViewController::LMQDisplaySingle) {
        m_headTip->setHidden(linked);
        m_tags->setFrame({ 134 * s, 50 * s, 175 * s, 100 * s });
        m_strip->setHidden(false);
        m_strip->setBackgroundColor(ui::Color::clear());
        for (long i = 0; i < rateCount; ++i) {
            auto rate = title.rates().at(static_cast<std::size_t>(i));
            // Both the tag and the strip position are the rate's index. The ribbon and the centre
            // text both carry the rate's name until showPrices puts in the name-over-price pair.
            auto tile = makeStripTile(i, i, rate);
            tile->setBtnBgImg(ui::Image::named(isHighQuality(rate->name()) ? "live/button_paly1" : "live/button_paly2"));
            tile->setData(rate->name());
            tile->setBtnText(rate->name());
        }
        m_tabs->addSubview(makeLabel({ 15 * s, 0, 100 * s, 36.5 * s }, "详情",
                                     { .fontSize = 15 * s }));
        if (hasDetail) {
            m_description->setHidden(false);
            describe = true;
        }
    } else if (shown == LMQPlayDataViewController::LMQDisplayGrid || shown == LMQPlayDataViewController::LMQDisplayList) {
        // Grid or list display: the tab bar is split among one tab per rate, plus a detail tab
        // when there is description text.
        m_tags->setFrame({ 134 * s, 50 * s, 175 * s, 110 * s });
        m_strip->setHidden(true);
        if (rateCount > 0 || hasDetail) {
            const double strip = m_tabs->bounds().width();
            const double n = static_cast<double>(rateCount);
            // Each tab is followed by a 1-design-point gap. With detail, n + 1 tabs share strip -
            // n; without it, n tabs share strip - (n - 1). For example, a 320 bar at scale 1 with
            // 2 rates and detail gives (320 - 2) / 3 = 106.
            const double width = hasDetail ? (strip - n * s) / (n + 1) : (strip - (n - 1) * s) / n;
            double x = 0;
            for (long i = 0; i < rateCount; ++i) {
                auto rate = title.rates().at(static_cast<std::size_t>(i));
                auto tab = makeTab({ x, 0, width, 0 }, i, rate);
                tab->setData(rate->name());
                tab->setBtnText(rate->name(), true);
                // The first rate tab starts selected, in blue.
                tab->setBtnTextColor(i == 0 ? selectedBlueColor() : bodyTextColor());
                m_tabs->addSubview(tab);
                addSeparator(x, width);
                x += width + s;
            }
            if (rateCount > 0) {
                m_description->setHidden(true);
                // With rates, the lower area shows the episodes when linked, or else the link tip.
                showEpisodesOrTip(true, linked);
            }
            if (hasDetail) {
                // The detail tab's tag is rateCount, one past the last rate tab. It starts open
                // (blue, with the description shown) only when there are no rates.
                auto tab = makeTab({ x, 0, width, 0 }, rateCount);
                tab->setBtnText("详情", true);
                tab->hideAngleV();
                const bool opened = rateCount == 0;
                tab->setBtnTextColor(opened ? selectedBlueColor() : bodyTextColor());
                m_tabs->addSubview(tab);
                if (opened) {
                    m_description->setHidden(false);
                    m_episodes->setHidden(true);
                }
                describe = true;
            }
        }
    }
    // The description is refitted only when a layout shows it or offers a detail tab.
    if (describe)
        fitDescription();
}

void LMQDetailLayout::buildSourceLayout(const LMQShowDetailModel& title)
{
    const double s = designScale();
    const std::string& shown = title.display();
    m_strip->setHidden(false);
    m_strip->setBackgroundColor(ui::Color::clear());
    m_strip->removeAllSubviews();
    m_tags->setFrame({ 134 * s, 50 * s, 175 * s, 110 * s });
    // The source row appears only for titles that have rates; buildSourceRow may also shorten the
    // tags box.
    if (!title.rates().isEmpty())
        buildSourceRow(title);

    const long modes = static_cast<long>(title.playMode().count());
    bool describe = false;
    // Single display: one tile per play mode in the strip, moved down to 180 design points, and
    // one full-width detail tab that opens the description.
    if (shown == LMQPlayDataViewController::LMQDisplaySingle) {
        placeStrip(180);
        for (long i = 0; i < modes; ++i) {
            auto mode = title.playMode().at(static_cast<std::size_t>(i));
            // Play-mode tiles take tags 100 + i, apart from the tab tag modes.
            auto tile = makeStripTile(i, 100 + i);
            // Code "2" picks the second button image, and any other code picks the first.
            tile->setBtnBgImg(ui::Image::named(mode->code() == "2" ? "live/button_paly2" : "live/button_paly1"));
            tile->hideAngleV();
            tile->setBtnText(mode->name());
            // The icon stays visible here, so resetCenter centres the icon and the name as one
            // group.
            tile->resetCenter();
        }
        auto tab = makeTab({ 0, 0, m_tabs->bounds().width(), 0 }, modes);
        tab->setBtnTextColor(bodyTextColor());
        tab->setBtnText("详情", true);
        tab->hideAngleV();
        m_tabs->addSubview(tab);
        m_description->setHidden(false);
        m_episodes->setHidden(true);
        describe = true;
    } else if (shown == LMQPlayDataViewController::LMQDisplayGrid || shown == LMQPlayDataViewController::LMQDisplayList) {
        // The bar is cut into modes + 1 equal shares, and each mode tab is 1 design point narrower
        // than its share. For example, a 320 bar at scale 1 with 3 modes gives 80-point shares,
        // tabs 79 wide at x 0, 80 and 160, and the detail tab at 240.
        const double width = m_tabs->bounds().width() / static_cast<double>(modes + 1);
        double x = 0;
        for (long i = 0; i < modes; ++i) {
            auto mode = title.playMode().at(static_cast<std::size_t>(i));
            auto tab = makeTab({ x, 0, width - s, 0 }, i);
            tab->setBtnText(mode->name(), true);
            tab->hideAngleV();
            tab->setBtnTextColor(i == 0 ? selectedBlueColor() : bodyTextColor());
            m_tabs->addSubview(tab);
            addSeparator(x, width);
            x += width;
        }
        auto tab = makeTab({ x, 0, width, 0 }, modes);
        tab->setBtnTextColor(bodyTextColor());
        tab->setBtnText("详情", true);
        tab->hideAngleV();
        m_tabs->addSubview(tab);
        m_description->setHidden(true);
        // Here the episode table is shown and reloaded whether or not the box is linked.
        m_episodes->setHidden(false);
        m_episodes->reloadData();
        describe = true;
    } else {
        // An unknown display value builds no tabs; the title's JSON is logged instead.
        SK_LOG_WARN("%s,,%d == %s", __func__, __LINE__, JSONMapper::writeText(title).c_str());
    }
    if (describe)
        fitDescription();
}

void LMQDetailLayout::buildSourceRow(const LMQShowDetailModel& title)
{
    const double s = designScale();
    const bool single = title.display() == LMQPlayDataViewController::LMQDisplaySingle;
    // The row view is made once and reused. The shorter tags box and the row's y are chosen only
    // on this first build, from the display of the title at that time.
    if (!m_sourceRow) {
        m_tags->setFrame({ 134 * s, 50 * s, 175 * s, (single ? 90 : 110) * s });
        m_sourceRow = ui::View::create({ 134 * s, (single ? 150 : 170) * s, 175 * s, 20 * s });
        m_sourceRow->setBackgroundColor(ui::Color::clear());
        m_sourceRow->setIdentifier("sourceRow");
        m_area->addSubview(m_sourceRow);
    }
    // Each call rebuilds the row's contents, so the button, icon, name and arrow members always
    // point at the current ones.
    m_sourceRow->removeAllSubviews();
    m_sourceRow->setHidden(false);
    m_sourceRow->addSubview(makeLabel({ 0, 0, 60 * s, 20 * s }, "播放源:",
                                      { .fontSize = 15 * s, .color = ui::Color::white() }));
    // The row button and the arrow share one target, so both raise sourceTapped.
    const auto tapped = telling(m_events.sourceTapped);
    m_sourceButton = ui::Button::create(ui::ButtonType::Custom, { 60 * s, 0, 120 * s, 20 * s });
    m_sourceButton->setBackgroundColor(ui::Color::clear());
    m_sourceButton->onTouchUpInside(tapped);
    m_sourceRow->addSubview(m_sourceButton);

    m_sourceIcon = ui::ImageView::create({ 0, 0, 31 * s, 20 * s });
    m_sourceIcon->setContentMode(ui::ContentMode::Center);
    m_sourceIcon->setIdentifier("sourceIcon");
    m_sourceButton->addSubview(m_sourceIcon);
    m_sourceName = makeLabel({ 0, 0, 80 * s, 20 * s }, "", { .fontSize = 15, .color = ui::Color::white() });
    m_sourceName->setIdentifier("sourceName");
    m_sourceButton->addSubview(m_sourceName);
    m_sourceArrow = ui::Button::create(ui::ButtonType::Custom, { 80 * s, 0, 40 * s, 20 * s });
    m_sourceArrow->setBackgroundColor(ui::Color::clear());
    m_sourceArrow->setImage(ui::Image::named("on_demand/arrow_down"));
    m_sourceArrow->setIdentifier("sourceArrow");
    m_sourceArrow->onTouchUpInside(tapped);
    m_sourceButton->addSubview(m_sourceArrow);
    // A rebuilt row starts with its arrow pointing down, so the open flag is reset with it.
    m_sourceListOpen = false;
    // The first source shows until the screen shows another with showSource.
    if (auto first = title.rates().first())
        showSource(*first);
}

void LMQDetailLayout::showSource(const LMQShowRatesModel& rate)
{
    const double s = designScale();
    auto icon = LMQSourceIcons::imageForIcon(rate.icon());
    m_sourceIcon->setImage(icon);
    m_sourceIcon->setHidden(!icon);
    m_sourceName->setText(rate.name());
    // With an icon, the name moves past the 31-point icon and narrows to 49, so the pair still
    // fits the 80 points before the arrow; without an icon, the name takes all 80.
    m_sourceName->setFrame(icon ? ui::Rect { 31 * s, 0, 49 * s, 20 * s }
                                : ui::Rect { 0, 0, 80 * s, 20 * s });
}

void LMQDetailLayout::toggleSourceList(const LMQShowDetailModel& title, long selected)
{
    // Nothing happens until a source row exists.
    if (!m_sourceArrow)
        return;
    // An open list is dismissed here; a closed one is built fresh from the title's sources, with
    // selected highlighted.
    if (m_sourceListOpen) {
        m_sourceArrow->setImage(ui::Image::named("on_demand/arrow_down"));
        m_sourceListOpen = false;
        if (m_sourceList)
            m_sourceList->dismiss();
        return;
    }
    m_sourceArrow->setImage(ui::Image::named("on_demand/arrow_up"));
    m_sourceListOpen = true;
    std::vector<std::string> titles;
    std::vector<std::string> images;
    for (const auto& rate : title.rates()) {
        titles.push_back(rate->name());
        // A source with no icon file still gets an entry, so titles and images stay the same
        // length.
        images.push_back(LMQSourceIcons::fileForIcon(rate->icon()).value_or(""));
    }
    const ui::Rect row = m_sourceRow->frame();
    const ui::Rect button = m_sourceButton->frame();
    // The anchor is the middle of the source button's span at the row's bottom edge, which is
    // (120, 20) at scale 1, converted out of the row's own coordinates.
    const ui::Point anchor = m_sourceRow->convertPointToView({ (button.x() + button.maxX()) / 2, row.height() }, nullptr);
    m_sourceList = PopoverView::create(anchor, titles, images);
    m_sourceList->setIdentifier("sourceList");
    m_sourceList->setSelectColor(pickerChosenColor());
    m_sourceList->setSelectIndex(selected);
    // The pick handler copies sourcePicked rather than capturing the layout, and passes the index
    // on as a long.
    m_sourceList->setSelectRowAtIndex([picked = m_events.sourcePicked](std::int64_t index, const std::any&) {
        if (picked)
            picked(static_cast<long>(index));
    });
    // The layout lives as long as its views: the list's end finds it there.
    m_sourceList->setFinish([this] {
        m_sourceArrow->setImage(ui::Image::named("on_demand/arrow_down"));
        m_sourceListOpen = false;
        // However the list ends, the pointer is dropped here, so the next toggle builds a new
        // list.
        m_sourceList.reset();
    });
    m_sourceList->show();
}

// ---- Changes on taps ---------------------------------------------------------------------

void LMQDetailLayout::showPrices(const std::string& display)
{
    for (const auto& tile : m_tiles) {
        const auto& rate = tile->showRatesM();
        // Only tiles made with a rate get the name-over-price ribbon; the others are left as they
        // are.
        if (!rate)
            continue;
        tile->setData(rate->name(), priceText(rate->price(), display));
    }
}

void LMQDetailLayout::colourTabs(long selected)
{
    // selected is a position in m_tiles (creation order), not a tag; every other tile goes back to
    // the body colour.
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setBtnTextColor(static_cast<long>(i) == selected ? selectedBlueColor() : bodyTextColor());
}

void LMQDetailLayout::showEpisodesOrTip(bool shown, bool linked)
{
    // When not shown, both views are hidden; when shown, a linked box shows and reloads the table,
    // otherwise the tip asking to link shows.
    if (!shown) {
        m_episodes->setHidden(true);
        m_tip->setHidden(true);
        return;
    }
    m_tip->setHidden(linked);
    m_episodes->setHidden(!linked);
    if (linked)
        m_episodes->reloadData();
}

void LMQDetailLayout::showDescription(bool shown)
{
    m_description->setHidden(!shown);
}

std::string LMQDetailLayout::priceText(const std::string& price, const std::string& display)
{
    // The whole hundredths the text starts with; a price the answer left
    // out, or one that starts with no digit, counts as 0.
    const std::int64_t value = core::numbers::leadingInt64(price);
    // A value under 1 hundredth, so zero or a negative amount, gives the fixed text with no
    // amount.
    if (value < 1)
        return "免费";
    char text[64];
    // The value is in hundredths, so 1250 prints as 12.5. %.1f and %0.1f print the same; only grid
    // display adds the suffix.
    std::snprintf(text, sizeof text, display == LMQPlayDataViewController::LMQDisplayGrid ? "¥ %.1f/集" : "¥ %0.1f", static_cast<double>(value) / 100.0);
    return std::string(text);
}
