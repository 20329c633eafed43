#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

class ScrollView;

// What a scroll view tells its delegate, in the order of a user's scroll:
//   scrollViewWillBeginDragging, scrollViewDidScroll (each step of the drag),
//   scrollViewWillEndDragging, scrollViewDidEndDragging(willDecelerate),
//   and when it decelerates (momentum, bounce-back or paging snap):
//   scrollViewWillBeginDecelerating, scrollViewDidScroll (each step),
//   scrollViewDidEndDecelerating.
// An animated setContentOffset sends scrollViewDidScroll on each step and ends
// with scrollViewDidEndScrollingAnimation. Every operation is optional; the
// defaults do nothing.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // `velocity` in points per second, in the direction the content offset
    // moves; `targetContentOffset` is where the scroll view will come to rest
    // and may be changed.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset)
    {
        (void)scrollView;
        (void)velocity;
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
    {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
};

} // namespace ui
