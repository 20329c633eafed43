/*
 * Keeps the page count and current page in range through setters that use assignDisplayed. Each
 * dot's place is derived from the width of the centred row. Dots are drawn as images or as filled
 * circles. A tap that ends inside steps the current page by one.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Canvas.h"

#include <algorithm>

namespace ui {

std::shared_ptr<PageControl> PageControl::create(const Rect& frame)
{
    return adopt(new PageControl(frame));
}

PageControl::PageControl(const Rect& frame) : Control(frame)
{
    setOpaque(false);
}

void PageControl::setNumberOfPages(long pages)
{
    // Re-clamps the current page for the new count: on page 4 of 5, setting 3 pages moves it to
    // page 2.
    assignDisplayed(m_numberOfPages, std::max(0L, pages));
    setCurrentPage(m_currentPage);
}

void PageControl::setCurrentPage(long page)
{
    // With zero pages the upper bound is max(0, -1) = 0, so the current page stays 0.
    assignDisplayed(m_currentPage, std::clamp(page, 0L, std::max(0L, m_numberOfPages - 1)));
}

bool PageControl::isShowingDots() const
{
    return m_numberOfPages > 1 || (m_numberOfPages == 1 && !m_hidesForSinglePage);
}

Size PageControl::sizeForNumberOfPages(long pages) const
{
    if (pages <= 0)
        return { 0, 0 };
    // Example: 3 dots of 7 with spacing 9 give width 3·7 + 2·9 = 39 and height 37.
    return { pages * m_dotSize + (pages - 1) * m_dotSpacing, std::max(m_dotSize, 37.0) };
}

Rect PageControl::dotRect(long page) const
{
    const Rect b = bounds();
    const double total = sizeForNumberOfPages(m_numberOfPages).width;
    // Example: bounds 100 wide, row 39 wide: dot 0 starts at x 30.5, dot 1 at 46.5.
    const double x = b.x() + (b.width() - total) / 2 + static_cast<double>(page) * (m_dotSize + m_dotSpacing);
    return { x, b.midY() - m_dotSize / 2, m_dotSize, m_dotSize };
}

std::shared_ptr<View> PageControl::hitTest(Point point)
{
    // Null lets touches go to the views beneath while no dots show.
    if (!isShowingDots())
        return nullptr;
    return Control::hitTest(point);
}

Size PageControl::sizeThatFits(Size) const
{
    return sizeForNumberOfPages(m_numberOfPages);
}

void PageControl::endTracking(const Touch& touch, bool inside)
{
    if (!inside || m_numberOfPages <= 1)
        return;
    const double x = touch.locationInView(this).x;
    const Rect current = dotRect(m_currentPage);
    const long before = m_currentPage;
    // Only the side of the current dot counts, not which dot was hit. setCurrentPage clamps at the
    // ends, so a tap past the last page changes nothing and sends no event.
    if (x < current.minX())
        setCurrentPage(m_currentPage - 1);
    else if (x > current.maxX())
        setCurrentPage(m_currentPage + 1);
    if (m_currentPage != before)
        sendActions(ControlEvent::ValueChanged);
}

void PageControl::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (!isShowingDots())
        return;
    for (long page = 0; page < m_numberOfPages; ++page) {
        const Rect dot = dotRect(page);
        const bool current = page == m_currentPage;
        const auto& image = current ? m_currentDotImage : m_dotImage;
        if (image) {
            const Size s = image->size();
            canvas.drawImage(*image, { dot.midX() - s.width / 2, dot.midY() - s.height / 2, s.width, s.height });
            continue;
        }
        canvas.fillEllipse(dot, current ? m_currentDotColor : m_dotColor);
    }
}

} // namespace ui
