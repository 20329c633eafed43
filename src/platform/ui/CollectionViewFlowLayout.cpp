/*
 * Computes item frames section by section. For each section it takes the inset, spacings and sizes
 * from the delegate where it answers, else from the layout's own properties. It breaks the items
 * into lines greedily by width, then places each line while advancing a running y. The content
 * size is as wide as the given width and as tall as the final y.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Sizes that add up to the width in fractions of points still fit.
constexpr double kFitTolerance = 1e-6;

double sane(double value)
{
    // NaN, infinities, zero and negatives all become 0, so a bad size or spacing gives an empty
    // item or no gap rather than a non-finite frame.
    return std::isfinite(value) && value > 0 ? value : 0;
}

} // namespace

std::shared_ptr<CollectionViewFlowLayout> CollectionViewFlowLayout::create()
{
    return std::shared_ptr<CollectionViewFlowLayout>(new CollectionViewFlowLayout());
}

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layout(CollectionView& view, const std::vector<long>& counts,
                                                                  double width) const
{
    Result result;
    auto d = view.delegate();
    double y = 0;
    for (long s = 0; s < static_cast<long>(counts.size()); ++s) {
        const EdgeInsets inset = (d ? d->insetForSection(view, s) : std::nullopt).value_or(m_sectionInset);
        const double lineSpacing = sane((d ? d->minimumLineSpacing(view, s) : std::nullopt).value_or(m_minimumLineSpacing));
        const double itemSpacing = sane((d ? d->minimumInteritemSpacing(view, s) : std::nullopt).value_or(m_minimumInteritemSpacing));
        // A width narrower than the side insets leaves 0 available; each line then holds one item
        // unless items and spacing are 0 wide.
        const double available = std::max(0.0, width - inset.left - inset.right);
        const long count = counts[static_cast<std::size_t>(s)];

        std::vector<Size> sizes;
        sizes.reserve(static_cast<std::size_t>(count));
        for (long i = 0; i < count; ++i) {
            const Size size = (d ? d->sizeForItem(view, { s, i }) : std::nullopt).value_or(m_itemSize);
            sizes.push_back({ sane(size.width), sane(size.height) });
        }

        // Lines as [first, last) ranges of items.
        std::vector<std::pair<std::size_t, std::size_t>> lines;
        std::size_t first = 0;
        double used = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // The first item of a line needs only its width, so an item wider than the line is
            // still placed, alone on its line. With 300 available, items 100 wide and spacing 10,
            // the running widths are 100, then 210; the third item would need 320, so it starts a
            // new line.
            const double needed = (i == first ? 0 : used + itemSpacing) + sizes[i].width;
            if (i > first && needed > available + kFitTolerance) {
                lines.emplace_back(first, i);
                first = i;
                // used restarts at this item's width, since the item opens the new line.
                used = sizes[i].width;
                continue;
            }
            used = needed;
        }
        // This closes the last open line. With no items there are no lines, and the section is
        // only its top and bottom inset tall.
        if (first < sizes.size())
            lines.emplace_back(first, sizes.size());

        std::vector<Rect> frames(sizes.size());
        y += inset.top;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const auto [begin, end] = lines[l];
            double lineHeight = 0;
            double widths = 0;
            for (std::size_t i = begin; i < end; ++i) {
                lineHeight = std::max(lineHeight, sizes[i].height);
                widths += sizes[i].width;
            }
            const std::size_t n = end - begin;
            double spacing = itemSpacing;
            if (l + 1 < lines.size() && n > 1)
                spacing = std::max(itemSpacing, (available - widths) / static_cast<double>(n - 1));
            double x = inset.left;
            for (std::size_t i = begin; i < end; ++i) {
                // A 40-high item in a 60-high line sits 10 below the line's top.
                frames[i] = { x, y + (lineHeight - sizes[i].height) / 2, sizes[i].width, sizes[i].height };
                x += sizes[i].width + spacing;
            }
            y += lineHeight;
            // Line spacing goes only between lines, so the bottom inset follows the last line
            // directly.
            if (l + 1 < lines.size())
                y += lineSpacing;
        }
        y += inset.bottom;
        result.frames.push_back(std::move(frames));
    }
    result.contentSize = { width, y };
    return result;
}

} // namespace ui
