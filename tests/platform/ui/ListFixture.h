#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ui {

// Readable values in test failures.
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << "(" << s.width << " x " << s.height << ")"; }
inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const IndexPath& p, std::ostream* os) { *os << p.toString(); }

} // namespace ui

namespace test {

// Writes each scroll callback into a log; consecutive didScroll calls are
// counted into one "didScroll" entry so that orders read plainly.
class RecordingScrollDelegate : public ui::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ui::ScrollView&) override
    {
        ++scrolls;
        if (log.empty() || log.back() != "didScroll")
            log.push_back("didScroll");
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ui::ScrollView&, ui::Point velocity, ui::Point& target) override
    {
        log.push_back("willEndDragging");
        lastVelocity = velocity;
        if (changeTarget)
            target = *changeTarget;
    }
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override
    {
        log.push_back(willDecelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { log.push_back("didEndScrollingAnimation"); }

    std::vector<std::string> log;
    int scrolls { 0 };
    ui::Point lastVelocity;
    std::optional<ui::Point> changeTarget;
};

// A key window of 320 x 568 on the manual clock, with a finger that moves as
// a user's does: steps of at most 10 points a sixtieth of a second apart.
class ListFixture : public CoreFixture {
protected:
    static constexpr double kStepTime = 1.0 / 60;

    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        CoreFixture::TearDown();
    }

    void down(ui::Point p)
    {
        window->sendTouch(ui::TouchPhase::Began, p);
        advance(0);
    }
    void moveTo(ui::Point p)
    {
        advance(kStepTime);
        window->sendTouch(ui::TouchPhase::Moved, p);
        advance(0);
    }
    void up(ui::Point p)
    {
        window->sendTouch(ui::TouchPhase::Ended, p);
        advance(0);
    }
    // Moves the finger from `from` to `to` in steps of `stepLength` points.
    void slide(ui::Point from, ui::Point to, double stepLength = 10)
    {
        const double distance = std::hypot(to.x - from.x, to.y - from.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(distance / stepLength)));
        for (int i = 1; i <= steps; ++i) {
            const double f = static_cast<double>(i) / steps;
            moveTo({ from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
        }
    }
    // A drag that lifts while still moving (the content is thrown).
    void flick(ui::Point from, ui::Point to, double stepLength = 10)
    {
        down(from);
        slide(from, to, stepLength);
        up(to);
    }
    // A drag that rests before lifting (nothing is thrown).
    void placeDrag(ui::Point from, ui::Point to)
    {
        down(from);
        slide(from, to);
        advance(0.2);
        up(to);
    }
    void tapAt(ui::Point p)
    {
        down(p);
        up(p);
    }

    std::shared_ptr<ui::Window> window;
};

} // namespace test
