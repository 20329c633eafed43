/*
 * Connects a collection grid to a ThumbnailMaker. show() puts a kept thumbnail or a placeholder
 * into a cell's image view and records the key that view waits for. update() folds many requests
 * into one posted call, and want() turns the visible items plus a margin into maker jobs. Made
 * thumbnails come back through landed(), which sets them on the recorded views still showing that
 * key.
 */
#include "platform/pictures/ThumbnailWindow.h"

#include "platform/core/MainThread.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace pictures {

std::shared_ptr<ThumbnailWindow> ThumbnailWindow::create(const std::shared_ptr<ui::CollectionView>& grid,
    SourcesAt sourcesAt, std::shared_ptr<ThumbnailMaker> maker, long marginLines)
{
    return std::shared_ptr<ThumbnailWindow>(
        new ThumbnailWindow(grid, std::move(sourcesAt), std::move(maker), marginLines));
}

ThumbnailWindow::ThumbnailWindow(const std::shared_ptr<ui::CollectionView>& grid, SourcesAt sourcesAt,
    std::shared_ptr<ThumbnailMaker> maker, long marginLines)
    : m_grid(grid)
    , m_sourcesAt(std::move(sourcesAt))
    , m_maker(maker ? std::move(maker) : ThumbnailMaker::create())
    , m_marginLines(std::max(0L, marginLines))
{
}

ThumbnailWindow::~ThumbnailWindow()
{
    m_maker->forget(this);
}

bool ThumbnailWindow::show(const std::shared_ptr<ui::ImageView>& view, long index, std::shared_ptr<ui::Image> placeholder)
{
    SK_ASSERT_MAIN_THREAD();
    if (!view)
        return false;
    // Entries for views destroyed since the last call are pruned here.
    std::erase_if(m_shown, [](const auto& entry) { return entry.second.view.expired(); });
    auto source = sourceAt(index);
    if (!source) {
        m_shown.erase(view.get());
        return false;
    }
    // Only a thumbnail already made: making one is a worker's job.
    auto kept = m_maker->cached(source->key);
    // If kept holds null, the key is known not to decode: the placeholder shows and waiting is
    // false.
    view->setImage(kept && *kept ? *kept : placeholder);
    // Entries are keyed by the view's address, so a reused view replaces its older item's entry
    // and cannot receive that item's thumbnail.
    m_shown[view.get()] = { view, source->key, std::move(placeholder), !kept };
    update();
    return true;
}

void ThumbnailWindow::update()
{
    // Many show() calls in one pass of the main loop lead to a single want().
    if (m_scheduled)
        return;
    m_scheduled = true;
    core::postToOwner(weak_from_this(), [](ThumbnailWindow& self) {
        // The flag is cleared before want(), so a show() during it schedules another pass.
        self.m_scheduled = false;
        self.want();
    });
}

std::vector<long> ThumbnailWindow::wantedItems(ui::CollectionView& grid) const
{
    const auto shown = grid.indexPathsForVisibleItems();
    if (shown.empty())
        return {};
    const long count = grid.numberOfItems(0);
    const long first = std::clamp(shown.front().row, 0L, count);
    const long last = std::clamp(shown.back().row + 1, first, count); // past the end
    // A line is as many tiles as lie level with the first one shown.
    const double lineTop = grid.rectForItem(shown.front()).y();
    // Counts the visible tiles whose top equals the first visible tile's top, with at least 1.
    const long columns = std::max(1L, static_cast<long>(std::count_if(shown.begin(), shown.end(),
        [&](const ui::IndexPath& path) { return grid.rectForItem(path).y() == lineTop; })));
    // With 4 columns, margin 3 and rows 20 to 39 shown among 100, margin is 12. wanted is then 20
    // to 51, followed by 19 down to 8.
    const long margin = m_marginLines * columns;
    std::vector<long> wanted;
    for (long index = first; index < std::min(count, last + margin); ++index)
        wanted.push_back(index);
    for (long index = first - 1; index >= std::max(0L, first - margin); --index)
        wanted.push_back(index);
    return wanted;
}

std::optional<ThumbnailWindow::Source> ThumbnailWindow::sourceAt(long index) const
{
    if (!m_sourcesAt)
        return std::nullopt;
    auto sources = m_sourcesAt({ index });
    // Only the first result is used. An empty answer or a nullopt means the item has no thumbnail
    // here.
    return sources.empty() ? std::nullopt : std::move(sources.front());
}

void ThumbnailWindow::want()
{
    auto grid = m_grid.lock();
    // A grid that is gone or shows nothing yields no jobs, so the want() below drops everything
    // this window has not started.
    const auto wanted = grid ? wantedItems(*grid) : std::vector<long> {};
    auto sources = m_sourcesAt && !wanted.empty() ? m_sourcesAt(wanted) : std::vector<std::optional<Source>> {};
    std::vector<ThumbnailMaker::Job> jobs;
    for (auto& source : sources) {
        if (!source)
            continue;
        // Each done reaches the window only through weak_from_this().
        jobs.push_back({ source->key, std::move(source->make),
            core::weakCall(weak_from_this(),
                [key = source->key](ThumbnailWindow& self, const std::shared_ptr<ui::Image>& image) { self.landed(key, image); }) });
    }
    // A thumbnail made for another of the maker's clients since a view
    // showed its placeholder is not made again: it is kept.
    for (auto& [address, shown] : m_shown) {
        if (!shown.waiting)
            continue;
        // nullopt means the thumbnail is still not kept. A kept null lands as the placeholder.
        if (auto kept = m_maker->cached(shown.key))
            landed(shown.key, *kept);
    }
    m_maker->want(this, std::move(jobs));
}

void ThumbnailWindow::landed(const std::string& key, const std::shared_ptr<ui::Image>& image)
{
    // Every entry with this key is updated, so several views showing the same picture all get it.
    // A view now showing another key is left alone.
    for (auto& [address, shown] : m_shown) {
        if (shown.key != key)
            continue;
        shown.waiting = false;
        if (auto view = shown.view.lock())
            view->setImage(image ? image : shown.placeholder);
    }
}

} // namespace pictures
