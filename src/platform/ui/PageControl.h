#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <memory>

namespace ui {

// A row of page dots, centred. A tap left or right of the current dot moves
// one page that way and sends ValueChanged. With hidesForSinglePage, one page
// (or none) shows nothing and takes no touches.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(const Rect& frame = {});

    long numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(long pages);
    // Clamped to 0 .. numberOfPages - 1.
    long currentPage() const { return m_currentPage; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { assignDisplayed(m_hidesForSinglePage, hides); }

    double dotSize() const { return m_dotSize; }
    void setDotSize(double size) { assignDisplayed(m_dotSize, std::max(0.0, size)); }
    double dotSpacing() const { return m_dotSpacing; }
    void setDotSpacing(double spacing) { assignDisplayed(m_dotSpacing, std::max(0.0, spacing)); }
    const Color& pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const Color& color) { assignDisplayed(m_dotColor, color); }
    const Color& currentPageIndicatorTintColor() const { return m_currentDotColor; }
    void setCurrentPageIndicatorTintColor(const Color& color) { assignDisplayed(m_currentDotColor, color); }
    // Images replace the plain dots (drawn at their own size, centred on the dot).
    void setDotImage(std::shared_ptr<Image> image) { assignDisplayed(m_dotImage, std::move(image)); }
    void setCurrentDotImage(std::shared_ptr<Image> image) { assignDisplayed(m_currentDotImage, std::move(image)); }

    // Whether anything shows.
    bool isShowingDots() const;
    // Where dot `page` is drawn (own coordinates).
    Rect dotRect(long page) const;
    Size sizeForNumberOfPages(long pages) const;

    std::shared_ptr<View> hitTest(Point point) override;
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit PageControl(const Rect& frame = {});
    void endTracking(const Touch& touch, bool inside) override;

private:
    long m_numberOfPages { 0 };
    long m_currentPage { 0 };
    bool m_hidesForSinglePage { false };
    double m_dotSize { 7 };
    double m_dotSpacing { 9 };
    Color m_dotColor { Color::white(1, 0.5) };
    Color m_currentDotColor { Color::white() };
    std::shared_ptr<Image> m_dotImage;
    std::shared_ptr<Image> m_currentDotImage;
};

} // namespace ui
