#pragma once

#include "platform/pictures/ThumbnailMaker.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class CollectionView;
class Image;
class ImageView;
} // namespace ui

namespace pictures {

// The thumbnails of a grid's items, made by a ThumbnailMaker only for what
// the grid shows and a little around it, however long the grid.
//
// A tile's picture view shows its item's thumbnail when the maker keeps it,
// else its placeholder until it is made. After the tiles change (show(), a
// scroll that brings new ones; update() after a reload) the window asks the
// maker for the thumbnails of the items on screen, then of `marginLines`
// lines below and above them; what it asked before and no longer needs is
// dropped before it starts. A thumbnail made goes to the picture view that
// shows its item then, if any: a view reused for another item meanwhile
// never shows an older item's thumbnail. Main thread only.
class ThumbnailWindow : public std::enable_shared_from_this<ThumbnailWindow> {
public:
    struct Source {
        // Names the picture and its size in the maker's cache.
        std::string key;
        // Runs on the maker's worker: captures what it reads.
        ThumbnailMaker::Make make;
    };
    // The thumbnails of the grid's items at `indexes` (section 0), one for
    // each index: none for an item whose picture comes another way, or no
    // longer there. Asked for many at once, so a list read under a lock is
    // read once.
    using SourcesAt = std::function<std::vector<std::optional<Source>>(const std::vector<long>& indexes)>;

    static constexpr long kDefaultMarginLines = 3;

    // `maker` null: one of its own.
    static std::shared_ptr<ThumbnailWindow> create(const std::shared_ptr<ui::CollectionView>& grid, SourcesAt sourcesAt,
        std::shared_ptr<ThumbnailMaker> maker, long marginLines = kDefaultMarginLines);
    ~ThumbnailWindow();
    ThumbnailWindow(const ThumbnailWindow&) = delete;
    ThumbnailWindow& operator=(const ThumbnailWindow&) = delete;

    // From the grid's cell for item `index`: `view` shows the item's kept
    // thumbnail, else `placeholder` until it is made; the window then asks
    // again. False, with `view` left alone and no longer followed, when the
    // item has no thumbnail made here.
    bool show(const std::shared_ptr<ui::ImageView>& view, long index, std::shared_ptr<ui::Image> placeholder = nullptr);
    // Asks the maker again, once, on the main loop (after a reload: fewer
    // tiles, or none, want fewer thumbnails).
    void update();

    const std::shared_ptr<ThumbnailMaker>& maker() const { return m_maker; }

private:
    ThumbnailWindow(const std::shared_ptr<ui::CollectionView>& grid, SourcesAt sourcesAt,
        std::shared_ptr<ThumbnailMaker> maker, long marginLines);

    struct Shown {
        std::weak_ptr<ui::ImageView> view;
        std::string key;
        std::shared_ptr<ui::Image> placeholder;
        // Showing the placeholder while its thumbnail is made.
        bool waiting { false };
    };
    std::optional<Source> sourceAt(long index) const;
    void want();
    // The items on screen, then those of the margins, nearest first.
    std::vector<long> wantedItems(ui::CollectionView& grid) const;
    void landed(const std::string& key, const std::shared_ptr<ui::Image>& image);

    std::weak_ptr<ui::CollectionView> m_grid;
    SourcesAt m_sourcesAt;
    std::shared_ptr<ThumbnailMaker> m_maker;
    long m_marginLines;
    std::map<const ui::ImageView*, Shown> m_shown;
    bool m_scheduled { false };
};

} // namespace pictures
