#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class RichTextView;
class ScrollView;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class View;
struct Rect;
}
class LMQCustomAngleView;
class LMQCustomAngleViewDelegate;
class LMQDetailTagList;
class LMQShowDetailModel;
class LMQShowRatesModel;
class PopoverView;

// The views of the programme detail below its title bar, and the layouts of
// a title in them: the poster area (poster "poster", name "titleName",
// share button "share", tags "tags", the strip of quality variants or play
// modes "strip", which scrolls sideways when its tiles run past the edge of
// the screen, the "connect a box" tip over the poster "headTip", the
// source row "sourceRow" with "sourceIcon", "sourceName" and "sourceArrow",
// whose list is "sourceList") and the area below it (tabs "tabs", the
// description "description", the episodes "episodes" with their spinner
// "episodesSpinner" and note "episodeNote", the tip "tip"). Tiles and tabs
// are "tile0", "tile1", ... in the order they are made; a tile's tag is its
// tab index, or 100 + the play mode for the strip of another source's single
// programme.
//
// Lengths are design points scaled by designScale().
class LMQDetailLayout {
public:
    // The tiles of the strip: this wide, one every kStripTileStep.
    static constexpr double kStripTileWidth = 85;
    static constexpr double kStripTileStep = 90;

    // Who the tiles and the episode table answer to.
    struct Delegates {
        std::weak_ptr<LMQCustomAngleViewDelegate> tiles;
        std::weak_ptr<ui::TableViewDataSource> episodeSource;
        std::weak_ptr<ui::TableViewDelegate> episodeDelegate;
    };

    // What the screen hears of the taps.
    struct Events {
        // The "连接" of a tip.
        std::function<void()> linkTapped;
        std::function<void()> shareTapped;
        // The source row was tapped; then a source of its list was picked.
        std::function<void()> sourceTapped;
        std::function<void(long index)> sourcePicked;
    };

    // Builds the views in `root` below a title bar `top` points high.
    LMQDetailLayout(ui::View& root, double top, Delegates delegates, Events events);
    ~LMQDetailLayout();
    LMQDetailLayout(const LMQDetailLayout&) = delete;
    LMQDetailLayout& operator=(const LMQDetailLayout&) = delete;

    // Lays out `title` afresh: "vod" (`isVod`) or another source, its first
    // tab chosen; `linked` says whether a box is linked.
    void show(const LMQShowDetailModel& title, bool isVod, bool linked);
    // Writes the known prices into the quality tiles' corners.
    void showPrices(const std::string& display);
    // Colours the tab `selected` blue, the others as text.
    void colourTabs(long selected);
    // The episodes (with a box linked) or the tip (without), or neither.
    void showEpisodesOrTip(bool shown, bool linked);
    void showDescription(bool shown);
    // The source row shows `rate`.
    void showSource(const LMQShowRatesModel& rate);
    // Opens the source list of `title` with `selected` marked, or closes it.
    void toggleSourceList(const LMQShowDetailModel& title, long selected);

    const std::vector<std::shared_ptr<LMQCustomAngleView>>& tiles() const { return m_tiles; }
    const std::shared_ptr<ui::TableView>& episodes() const { return m_episodes; }
    const std::shared_ptr<ui::ActivityIndicator>& episodesSpinner() const { return m_episodesSpinner; }
    const std::shared_ptr<ui::Label>& episodeNote() const { return m_episodeNote; }
    const std::shared_ptr<ui::View>& headTip() const { return m_headTip; }
    const std::shared_ptr<ui::View>& tip() const { return m_tip; }

    // The corner text of a quality tile for a price in hundredths of a yuan,
    // read as the whole number the text starts with ("1550.5" is 1550): "免费"
    // for 0 or below, and for an empty price or one that starts with no digit;
    // else "¥ 15.5/集" (grid) or "¥ 15.5".
    static std::string priceText(const std::string& price, const std::string& display);

private:
    void buildPosterArea(ui::View& root, double top);
    void buildLowerArea();
    void buildTips();
    void buildVodLayout(const LMQShowDetailModel& title, bool linked);
    void buildSourceLayout(const LMQShowDetailModel& title);
    void buildSourceRow(const LMQShowDetailModel& title);
    void fitDescription();
    std::shared_ptr<LMQCustomAngleView> makeTab(const ui::Rect& frame, long tag,
        std::shared_ptr<LMQShowRatesModel> rate = nullptr);
    // Places the strip of tiles under the tags at `top` (design points).
    void placeStrip(double top);
    // A new tile `index` in the strip under the tags (quality variants or
    // play modes), added to it.
    std::shared_ptr<LMQCustomAngleView> makeStripTile(long index, long tag,
        std::shared_ptr<LMQShowRatesModel> rate = nullptr);
    // The separator at the right end of the tab at `x`, `width` wide.
    void addSeparator(double x, double width);

    Delegates m_delegates;
    Events m_events;
    std::vector<std::shared_ptr<LMQCustomAngleView>> m_tiles;

    std::shared_ptr<ui::View> m_area;
    std::shared_ptr<ui::ImageView> m_poster;
    std::shared_ptr<ui::Label> m_name;
    std::shared_ptr<LMQDetailTagList> m_tags;
    std::shared_ptr<ui::ScrollView> m_strip;
    std::shared_ptr<ui::View> m_headTip;
    std::shared_ptr<ui::View> m_lower;
    std::shared_ptr<ui::View> m_tabs;
    std::shared_ptr<ui::ScrollView> m_description;
    std::shared_ptr<ui::RichTextView> m_descriptionText;
    std::shared_ptr<ui::TableView> m_episodes;
    std::shared_ptr<ui::ActivityIndicator> m_episodesSpinner;
    std::shared_ptr<ui::Label> m_episodeNote;
    std::shared_ptr<ui::View> m_tip;
    std::shared_ptr<ui::View> m_sourceRow;
    std::shared_ptr<ui::Button> m_sourceButton;
    std::shared_ptr<ui::ImageView> m_sourceIcon;
    std::shared_ptr<ui::Label> m_sourceName;
    std::shared_ptr<ui::Button> m_sourceArrow;
    std::shared_ptr<PopoverView> m_sourceList;
    bool m_sourceListOpen { false };
};
