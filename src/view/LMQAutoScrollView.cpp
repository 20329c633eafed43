#include "view/LMQAutoScrollView.h"

#include "platform/core/Timer.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "view/LMQAutoScrollViewDelegate.h"
#include "view/RemoteImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kPlaceholder = "home/image_poster_1";

} // namespace

std::shared_ptr<LMQAutoScrollView> LMQAutoScrollView::create(const ui::Rect& frame,
    std::weak_ptr<LMQAutoScrollViewDelegate> delegate)
{
    return adopt(new LMQAutoScrollView(frame, std::move(delegate)));
}

LMQAutoScrollView::LMQAutoScrollView(const ui::Rect& frame, std::weak_ptr<LMQAutoScrollViewDelegate> delegate)
    : ui::View(frame)
    , m_delegate(std::move(delegate))
{
}

LMQAutoScrollView::~LMQAutoScrollView()
{
    stopTimer();
}

void LMQAutoScrollView::didCreate()
{
    ui::View::didCreate();
    setUserInteractionEnabled(true);
    iniSubviewsWithFrame(frame());
}

void LMQAutoScrollView::iniSubviewsWithFrame(const ui::Rect& frame)
{
    const double w = frame.size.width;
    const double h = frame.size.height;
    setClipsToBounds(true);

    // What shows behind pages that have no picture yet.
    m_background = ui::ImageView::create(ui::Rect { 0, 0, w, h });
    m_background->setImage(ui::Image::named(kPlaceholder));
    m_background->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    addSubview(m_background);

    m_scrollView = ui::ScrollView::create(ui::Rect { 0, 0, w, h });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(weakSelf(this));
    m_scrollView->setContentSize(ui::Size { w, h });
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setBackgroundColor(ui::Color::clear());
    addSubview(m_scrollView);

    m_pageControl = ui::PageControl::create(ui::Rect { 0, h - 48, w, 30 });
    m_pageControl->setNumberOfPages(0);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setDotSize(6);
    m_pageControl->setDotSpacing(3);
    m_pageControl->setDotImage(ui::Image::named("home/point_2"));
    m_pageControl->setCurrentDotImage(ui::Image::named("home/point_1"));
    m_pageControl->setBackgroundColor(ui::Color::clear());
    // The dots only show where the strip is; taps go to the carousel.
    m_pageControl->setUserInteractionEnabled(false);
    addSubview(m_pageControl);

    auto tap = ui::TapGestureRecognizer::create(core::weakCall(weakSelf(this), &LMQAutoScrollView::singleTap));
    tap->setNumberOfTapsRequired(1);
    addGestureRecognizer(tap);
}

double LMQAutoScrollView::pageWidth() const
{
    return m_scrollView->bounds().size.width;
}

long LMQAutoScrollView::restingPage() const
{
    const double w = pageWidth();
    if (w <= 0)
        return 0;
    return static_cast<long>(std::trunc(m_scrollView->contentOffset().x / w));
}

long LMQAutoScrollView::currentItem() const
{
    return m_pageControl->currentPage();
}

std::shared_ptr<ui::Label> LMQAutoScrollView::captionLabel(std::size_t page) const
{
    return page < m_captions.size() ? m_captions[page] : nullptr;
}

std::shared_ptr<ui::ImageView> LMQAutoScrollView::makePage(long page)
{
    const double w = pageWidth();
    const double h = m_scrollView->bounds().size.height;
    auto picture = ui::ImageView::create(ui::Rect { static_cast<double>(page) * w, 0, w, h });
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(ui::Color::clear());
    // A page slides by whole, unchanged: the window keeps it as one picture.
    picture->setShouldRasterize(true);

    auto strip = ui::ImageView::create(ui::Rect { 0, kCaptionTop, w, kCaptionHeight });
    strip->setImage(ui::Image::named("home/image_poster_top"));
    picture->addSubview(strip);
    auto caption = ui::Label::create(ui::Rect { 10, 4, w - 20, 20 });
    caption->setBackgroundColor(ui::Color::clear());
    caption->setTextColor(ui::Color::white());
    caption->setFont(ui::Font::systemFont(13.5));
    caption->setTextAlignment(ui::TextAlignment::Center);
    strip->addSubview(caption);
    m_captions.push_back(caption);
    return picture;
}

void LMQAutoScrollView::fillPage(long page, long item)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    const auto slot = static_cast<std::size_t>(page);
    if (auto address = delegate->image(item))
        setRemoteImage(m_pages[slot], *address, kPlaceholder, "LMQAutoScrollView");
    if (auto caption = delegate->title(item))
        m_captions[slot]->setText(*caption);
}

void LMQAutoScrollView::initData(long count)
{
    for (const auto& page : m_pages)
        page->removeFromSuperview();
    m_pages.clear();
    m_captions.clear();

    const long n = std::max(0L, count);
    m_nPageCount = n;
    m_pageControl->setNumberOfPages(n);
    m_pageControl->setCurrentPage(0);
    const double w = pageWidth();
    const double h = m_scrollView->bounds().size.height;
    m_scrollView->setContentSize(ui::Size { static_cast<double>(n + 2) * w, h });

    for (long page = 0; page < n + 2; ++page)
        m_pages.push_back(makePage(page));
    for (long item = 0; item < n; ++item)
        fillPage(item + 1, item);
    if (n > 0) {
        fillPage(n + 1, 0);
        fillPage(0, n - 1);
    }
    for (const auto& page : m_pages)
        m_scrollView->addSubview(page);

    // A timer of the old items would align the strip on an item that may be gone.
    stopTimer();
    m_slidePage.reset();
    m_scrollView->setContentOffset(ui::Point { w, 0 }, false);
    startTimer();
}

bool LMQAutoScrollView::isTimerRunning() const
{
    return m_timer && m_timer->isValid();
}

void LMQAutoScrollView::startTimer()
{
    if (isTimerRunning())
        return;
    // With no item there is nothing to advance to.
    if (m_nPageCount <= 0)
        return;
    m_scrollView->setContentOffset(ui::Point { static_cast<double>(currentItem() + 1) * pageWidth(), 0 }, false);
    m_slidePage.reset();
    if (m_timer)
        m_timer->invalidate();
    m_timer = core::Timer::scheduled(kInterval, true, core::weakTarget(weakSelf(this), &LMQAutoScrollView::nextPage));
}

void LMQAutoScrollView::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
}

void LMQAutoScrollView::nextPage()
{
    const long n = m_nPageCount;
    if (n <= 0)
        return;
    const double w = pageWidth();
    const long p = restingPage();
    const long current = p <= 0 ? n - 1 : (p >= n + 1 ? 0 : p - 1);
    m_pageControl->setCurrentPage(current);
    long next = current + 1;
    if (next >= n) {
        // From the last item on to the first: put the strip on the copy of the
        // last item (the same picture), then slide forward onto item 0.
        m_scrollView->setContentOffset(ui::Point { 0, 0 }, false);
        next = 0;
    }
    m_slidePage = next + 1;
    m_scrollView->setContentOffset(ui::Point { static_cast<double>(*m_slidePage) * w, 0 }, true);
    m_pageControl->setCurrentPage(next);
}

void LMQAutoScrollView::singleTap(ui::GestureRecognizer& recognizer)
{
    (void)recognizer;
    if (m_selectionType != 0)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidClickedAtPage(currentItem());
    // A tap that stopped the slide where the strip can rest leaves no motion
    // to end: the item opened comes in all the same.
    if (!m_scrollView->isTracking() && !m_scrollView->isDecelerating() && !m_scrollView->isScrollAnimating())
        finishSlide();
}

void LMQAutoScrollView::scrollViewWillBeginDragging(ui::ScrollView& scrollView)
{
    (void)scrollView;
    // The finger takes the strip where it will: the drag decides the item.
    m_slidePage.reset();
    stopTimer();
}

void LMQAutoScrollView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate)
{
    (void)scrollView;
    // A drag that ends at rest comes to rest here, as one that slows down
    // does at the end of its deceleration.
    if (!willDecelerate)
        settle();
}

void LMQAutoScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    (void)scrollView;
    settle();
}

void LMQAutoScrollView::scrollViewWillBeginDecelerating(ui::ScrollView& scrollView)
{
    (void)scrollView;
    // A touch without a drag (a tap on the banner, say) stopped the advance's
    // slide, and the strip would rest on the nearer page. The dots show the
    // item the slide brings, which a tap opens: the strip goes on to it
    // rather than back to the item before.
    finishSlide();
}

void LMQAutoScrollView::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView)
{
    (void)scrollView;
    if (m_slidePage && m_scrollView->contentOffset().x == static_cast<double>(*m_slidePage) * pageWidth())
        m_slidePage.reset();
}

bool LMQAutoScrollView::finishSlide()
{
    if (!m_slidePage)
        return false;
    const ui::Point target { static_cast<double>(*m_slidePage) * pageWidth(), 0 };
    if (m_scrollView->contentOffset() == target) {
        m_slidePage.reset();
        return false;
    }
    m_scrollView->setContentOffset(target, true);
    return true;
}

void LMQAutoScrollView::settle()
{
    const long n = m_nPageCount;
    const double w = pageWidth();
    const long p = restingPage();
    if (n > 0) {
        if (p <= 0) {
            m_scrollView->setContentOffset(ui::Point { static_cast<double>(n) * w, 0 }, false);
            m_pageControl->setCurrentPage(n - 1);
        } else if (p >= n + 1) {
            m_scrollView->setContentOffset(ui::Point { w, 0 }, false);
            m_pageControl->setCurrentPage(0);
        } else {
            m_pageControl->setCurrentPage(p - 1);
        }
    }
    startTimer();
}
