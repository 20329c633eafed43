#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace core {
class Timer;
}
namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
class PageControl;
class ScrollView;
}
class LMQAutoScrollViewDelegate;

// A looping picture carousel: a paged strip of full-width pictures with a
// caption strip along their bottom, dots for the item shown, an advance every
// kInterval seconds that wraps from the last item to the first by sliding
// forward, and a report of single taps. For n items the strip holds n + 2
// pages: a copy of item n - 1, items 0 to n - 1, a copy of item 0, so that
// both a drag and the advance can run off either end and land on the same
// picture. It knows nothing of its data: the delegate gives each item's
// picture address and caption.
class LMQAutoScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr double kInterval = 4.0;
    static constexpr double kCaptionTop = 152;
    static constexpr double kCaptionHeight = 28;

    static std::shared_ptr<LMQAutoScrollView> create(const ui::Rect& frame,
        std::weak_ptr<LMQAutoScrollViewDelegate> delegate);
    ~LMQAutoScrollView() override;

    // Builds the pages for `count` items (a negative count is none), shows
    // item 0 and starts the advance.
    void initData(long count);
    // Starts the advance, aligned on the item the dots show; nothing while it
    // runs or while there is no item to advance to.
    void startTimer();
    void stopTimer();
    bool isTimerRunning() const;

    // 0 (the default): taps are reported; anything else: ignored.
    int selectionType() const { return m_selectionType; }
    void setSelectionType(int type) { m_selectionType = type; }

    long nPageCount() const { return m_nPageCount; }
    // The item shown (the dots' current page).
    long currentItem() const;
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return m_pageControl; }
    // The pages in strip order (copy of the last item first).
    const std::vector<std::shared_ptr<ui::ImageView>>& pages() const { return m_pages; }
    // The caption label of page `page` (none outside the strip).
    std::shared_ptr<ui::Label> captionLabel(std::size_t page) const;

    // The advance: slides on to the next item.
    void nextPage();
    void singleTap(ui::GestureRecognizer& recognizer);

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

protected:
    LMQAutoScrollView(const ui::Rect& frame, std::weak_ptr<LMQAutoScrollViewDelegate> delegate);
    void didCreate() override;

private:
    void iniSubviewsWithFrame(const ui::Rect& frame);
    std::shared_ptr<ui::ImageView> makePage(long page);
    void fillPage(long page, long item);
    // The strip at rest: a copy page is swapped for the item it copies, the
    // dots follow, the advance starts again.
    void settle();
    // Goes on with the advance's slide that a touch stopped; false when there
    // is none to go on with.
    bool finishSlide();
    double pageWidth() const;
    long restingPage() const;

    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::PageControl> m_pageControl;
    std::shared_ptr<core::Timer> m_timer;
    std::vector<std::shared_ptr<ui::ImageView>> m_pages;
    std::vector<std::shared_ptr<ui::Label>> m_captions;
    // The page the advance slides to until it is there; the dots show its
    // item from the slide's start, so a tap in between opens that item.
    std::optional<long> m_slidePage;
    long m_nPageCount { 0 };
    int m_selectionType { 0 };
    std::weak_ptr<LMQAutoScrollViewDelegate> m_delegate;
};
