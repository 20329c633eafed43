/*
 * Checks View behaviour one area at a time: frame, bounds, centre and transform arithmetic,
 * subview ordering and reparenting, tag search, coordinate conversion, hit testing, autoresizing,
 * layout scheduling and window hooks. Each test builds a small tree with View::create,
 * Window::create or test::create for subclasses that override hooks, then reads the results back.
 * Marking or inserting views schedules a layout pass that core::MainLoop::main().runPending()
 * runs, while layoutIfNeeded runs it at once. Most tests reuse one tree, so each step starts from
 * the state the previous step left.
 */
#include "platform/core/MainLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/Create.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ui;

class ViewTest : public test::CoreFixture {};

// Compares both coordinates within 1e-9 rather than exactly, because conversions through rotations
// and scales give floating-point values that need not match to the last bit.
void expectNear(Point a, Point b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST_F(ViewTest, FrameBoundsCenterAndTransformAgree)
{
    // Frame (10, 20, 100, 50) gives centre (10 + 100 / 2, 20 + 50 / 2) = (60, 45) and bounds at
    // the origin with the same size.
    auto v = View::create({ 10, 20, 100, 50 });
    EXPECT_EQ(v->frame(), Rect(10, 20, 100, 50));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(v->center(), Point(60, 45));
    v->setCenter({ 0, 0 });
    EXPECT_EQ(v->frame(), Rect(-50, -25, 100, 50));
    // The transform acts about the centre, so the frame becomes the box around the scaled bounds:
    // 200 x 100 centred on (0, 0) starts at (-100, -50), while bounds keep the untransformed size.
    v->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(v->frame(), Rect(-100, -50, 200, 100));
    EXPECT_EQ(v->bounds().size, Size(100, 50));
    // A quarter turn swaps width and height; the check is approximate because the cosine of pi / 2
    // is not exactly zero in floating point.
    v->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    const Rect f = v->frame();
    EXPECT_NEAR(f.width(), 50, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);
}

TEST_F(ViewTest, SubviewOrderOperations)
{
    auto parent = View::create();
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    // Spells the subviews back to front as letters, so each expected string reads the stack from
    // bottom to top; '?' would flag an unknown view.
    auto order = [&] {
        std::string s;
        for (const auto& v : parent->subviews())
            s += v == a ? 'a' : v == b ? 'b' : v == c ? 'c' : v == d ? 'd' : '?';
        return s;
    };
    EXPECT_EQ(order(), "abc");
    parent->insertSubviewBelow(d, b.get());
    EXPECT_EQ(order(), "adbc");
    // a leaves its slot first and is then placed after c, giving d b c a with no duplicate.
    parent->insertSubviewAbove(a, c.get()); // moving within the same parent
    EXPECT_EQ(order(), "dbca");
    parent->insertSubviewBelow(a, d.get());
    EXPECT_EQ(order(), "adbc");
    parent->bringSubviewToFront(a.get());
    EXPECT_EQ(order(), "dbca");
    parent->sendSubviewToBack(c.get());
    EXPECT_EQ(order(), "cdba");
    // Index 99 is past the end, so b, taken out of c d b a, lands last: c d a b.
    parent->insertSubview(b, 99);
    EXPECT_EQ(order(), "cdab");
    parent->addSubview(c); // re-adding brings to the front
    EXPECT_EQ(order(), "dabc");
    c->removeFromSuperview();
    EXPECT_EQ(order(), "dab");
    EXPECT_EQ(c->superview(), nullptr);

    // Moving to another parent leaves the old one.
    auto other = View::create();
    other->addSubview(a);
    EXPECT_EQ(order(), "db");
    EXPECT_EQ(a->superview(), other);

    // No cycles.
    a->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);
    a->addSubview(a);
    EXPECT_TRUE(a->subviews().empty());
}

// The child does not keep its parent alive: once parent goes out of scope, superview() and
// superviewPointer() both report null instead of a dangling parent.
TEST_F(ViewTest, SuperviewIsNotOwnedAndClearsWhenParentDies)
{
    auto child = View::create();
    {
        auto parent = View::create();
        parent->addSubview(child);
        EXPECT_TRUE(child->superview());
    }
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->superviewPointer(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirst)
{
    auto root = View::create();
    auto a = View::create(), b = View::create(), deep = View::create();
    a->setTag(1);
    b->setTag(2);
    deep->setTag(2);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(b);
    // The search is depth first in subview order, so deep (under a, added before b) is found
    // before b, although b is a direct child of root.
    EXPECT_EQ(root->viewWithTag(2), deep);
    // root itself is checked first; its tag was never set, and tag 0 matches it.
    EXPECT_EQ(root->viewWithTag(0), root);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST_F(ViewTest, ConvertPointsAndRectsThroughOffsetsBoundsAndTransforms)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    auto a = View::create({ 10, 20, 200, 200 });
    auto b = View::create({ 5, 5, 50, 50 });
    window->addSubview(a);
    a->addSubview(b);
    // Points climb through each frame origin: (1, 2) plus b's (5, 5) plus a's (10, 20) is (16,
    // 27); nullptr means the window.
    expectNear(b->convertPointToView({ 1, 2 }, nullptr), { 16, 27 });
    expectNear(b->convertPointFromView({ 16, 27 }, nullptr), { 1, 2 });
    expectNear(a->convertPointFromView({ 1, 2 }, b.get()), { 6, 7 });

    // A scrolled superview (bounds origin) moves its content up.
    a->setBounds({ 0, 100, 200, 200 });
    // The bounds origin is subtracted on the way up: b's (0, 0) is (5, 5) in a, minus (0, 100)
    // gives (5, -95), plus a's (10, 20) gives (15, -75).
    expectNear(b->convertPointToView({ 0, 0 }, nullptr), { 15, -75 });

    // A view scaled about its centre.
    auto c = View::create({ 100, 100, 20, 20 });
    window->addSubview(c);
    c->setTransform(AffineTransform::scale(2, 2));
    // c's centre is (110, 110); local (0, 0) lies (-10, -10) from it, doubled to (-20, -20), so it
    // lands at (90, 90). The reverse halves the offset from the centre and adds the local centre
    // (10, 10).
    expectNear(c->convertPointToView({ 0, 0 }, nullptr), { 90, 90 });
    expectNear(c->convertPointFromView({ 130, 130 }, nullptr), { 20, 20 });
    EXPECT_EQ(c->convertRectToView({ 0, 0, 20, 20 }, nullptr), Rect(90, 90, 40, 40));
    // Between two branches of the tree.
    expectNear(c->convertPointToView({ 0, 0 }, b.get()), { 75, 165 });
}

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    auto below = View::create({ 0, 0, 100, 100 });
    auto above = View::create({ 0, 0, 100, 100 });
    auto child = View::create({ 10, 10, 20, 20 });
    window->addSubview(below);
    window->addSubview(above);
    above->addSubview(child);
    // Later subviews are tried first, so above beats below, and within above the deepest view
    // containing the point wins; at (50, 50) no child contains it, so above is the hit.
    EXPECT_EQ(window->hitTest({ 15, 15 }), child);
    EXPECT_EQ(window->hitTest({ 50, 50 }), above);

    // Each case covers child with a fresh topmost view made unreachable in one way; the hit must
    // fall through to child, and the view is removed again so cases do not pile up.
    struct Case { const char* name; void (*apply)(View&); };
    const Case cases[] = {
        { "hidden", [](View& v) { v.setHidden(true); } },
        { "alpha", [](View& v) { v.setAlpha(0.005); } },
        { "no interaction", [](View& v) { v.setUserInteractionEnabled(false); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = View::create({ 0, 0, 100, 100 });
        window->addSubview(top);
        c.apply(*top);
        EXPECT_EQ(window->hitTest({ 15, 15 }), child);
        top->removeFromSuperview();
    }
    // A view outside its superview's bounds is not reached, clipped or not.
    auto outside = View::create({ 150, 0, 20, 20 });
    above->addSubview(outside);
    // (155, 5) lies outside above's 100 x 100 bounds, so above's subtree is never searched and the
    // window itself is hit.
    EXPECT_EQ(window->hitTest({ 155, 5 }), window);
    // Non-interactive parent: its subtree is skipped too.
    above->setUserInteractionEnabled(false);
    // above and child are both skipped, leaving below; a point outside the window returns null.
    EXPECT_EQ(window->hitTest({ 15, 15 }), below);
    EXPECT_EQ(window->hitTest({ 400, 15 }), nullptr);
}

TEST_F(ViewTest, HitTestOverridesPassThroughOrSwallow)
{
    struct PassThrough : View {
        explicit PassThrough(const Rect& frame) : View(frame) {}
        // Keeps hits on subviews but returns null when the overlay itself is hit, so its empty
        // areas fall through to views beneath.
        std::shared_ptr<View> hitTest(Point p) override
        {
            auto hit = View::hitTest(p);
            return hit.get() == this ? nullptr : hit;
        }
    };
    struct Swallow : View {
        explicit Swallow(const Rect& frame) : View(frame) {}
        // Returns itself for any inside point without asking its subviews, so its child is never
        // hit.
        std::shared_ptr<View> hitTest(Point p) override { return pointInside(p) ? sharedView() : nullptr; }
    };
    auto window = Window::create({ 0, 0, 320, 568 });
    auto under = View::create({ 0, 0, 320, 568 });
    auto overlay = test::create<PassThrough>(Rect { 0, 0, 320, 568 });
    auto button = View::create({ 10, 10, 50, 50 });
    window->addSubview(under);
    window->addSubview(overlay);
    overlay->addSubview(button);
    EXPECT_EQ(window->hitTest({ 20, 20 }), button);
    EXPECT_EQ(window->hitTest({ 200, 200 }), under);

    auto swallow = test::create<Swallow>(Rect { 0, 0, 100, 100 });
    swallow->addSubview(View::create({ 0, 0, 50, 50 }));
    window->addSubview(swallow);
    // swallow is topmost and contains (20, 20), so it wins even over its own subview covering that
    // point.
    EXPECT_EQ(window->hitTest({ 20, 20 }), swallow);
}

TEST_F(ViewTest, AutoresizingFollowsSuperviewSizeChanges)
{
    using namespace Autoresizing;
    // Each case uses a fresh parent and child; the parent grows by 100 on each axis, which the
    // flexible parts share. With left, width and right flexible, lengths 50, 100 and 150 take
    // 50/300, 100/300 and 150/300 of the 100.
    struct Case { unsigned mask; Rect expected; };
    // Superview 300 x 200 grows to 400 x 300; child at (50, 40, 100, 60).
    const Case cases[] = {
        { None, { 50, 40, 100, 60 } },
        { FlexibleWidth, { 50, 40, 200, 60 } },
        { FlexibleHeight, { 50, 40, 100, 160 } },
        { FlexibleLeftMargin | FlexibleTopMargin, { 150, 140, 100, 60 } },
        { FlexibleRightMargin | FlexibleBottomMargin, { 50, 40, 100, 60 } },
        { FlexibleSize, { 50, 40, 200, 160 } },
        // Shared in proportion to the present lengths: margins 50 and 150.
        { FlexibleLeftMargin | FlexibleRightMargin, { 75, 40, 100, 60 } },
        { FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin, { 50 + 100.0 * 50 / 300, 40, 100 + 100.0 * 100 / 300, 60 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = View::create({ 0, 0, 300, 200 });
        auto child = View::create({ 50, 40, 100, 60 });
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({ 0, 0, 400, 300 });
        EXPECT_NEAR(child->frame().x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(child->frame().y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(child->frame().width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(child->frame().height(), c.expected.height(), 1e-9);
    }
    // Nested: the grandchild follows its resized parent; turned off, nothing moves.
    auto parent = View::create({ 0, 0, 100, 100 });
    auto child = View::create({ 0, 0, 100, 100 });
    auto grandchild = View::create({ 0, 0, 100, 10 });
    child->setAutoresizingMask(FlexibleWidth);
    grandchild->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(child);
    child->addSubview(grandchild);
    // child widens from 100 to 150 and, being resized itself, passes the same growth on to
    // grandchild.
    parent->setFrame({ 0, 0, 150, 100 });
    EXPECT_EQ(grandchild->frame().width(), 150);
    // With autoresizing off on parent, child keeps 150 even though parent shrinks to 50.
    parent->setAutoresizesSubviews(false);
    parent->setFrame({ 0, 0, 50, 100 });
    EXPECT_EQ(child->frame().width(), 150);
}

TEST_F(ViewTest, LayoutRunsOncePerRequestParentsFirstAndOnTheNextLoopTurn)
{
    struct Probe : View {
        std::vector<std::string>* log { nullptr };
        std::string name;
        void layoutSubviews() override { log->push_back(name); }
    };
    std::vector<std::string> log;
    auto window = Window::create({ 0, 0, 320, 568 });
    auto parent = test::create<Probe>();
    auto child = test::create<Probe>();
    parent->log = child->log = &log;
    parent->name = "parent";
    child->name = "child";
    parent->addSubview(child);
    window->addSubview(parent);
    // Joining the window schedules a pass, which lays out parents before children.
    core::MainLoop::main().runPending();
    EXPECT_EQ(log, (std::vector<std::string> { "parent", "child" }));
    log.clear();
    core::MainLoop::main().runPending();
    EXPECT_TRUE(log.empty());

    // Two marks before the loop turns cost one layout, and only the marked child runs.
    child->setNeedsLayout();
    child->setNeedsLayout();
    core::MainLoop::main().runPending();
    EXPECT_EQ(log, (std::vector<std::string> { "child" }));
    log.clear();

    // A size change lays out; a move does not.
    parent->setFrame({ 10, 10, 0, 0 });
    // The size stays 0 x 0, so this is only a move and layoutIfNeeded finds nothing to do.
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    parent->setFrame({ 10, 10, 100, 100 });
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "parent" }));

    // A dropped pass (loop reset) does not stop later ones.
    log.clear();
    child->setNeedsLayout();
    // reset drops the scheduled pass but not child's mark: layoutIfNeeded still lays it out, and
    // the next mark schedules a fresh pass, giving two entries.
    core::MainLoop::main().reset();
    window->layoutIfNeeded();
    child->setNeedsLayout();
    core::MainLoop::main().runPending();
    EXPECT_EQ(log, (std::vector<std::string> { "child", "child" }));
}

TEST_F(ViewTest, ALayoutPassFindsEveryMarkedViewHoweverDeepAndHoweverItCameThere)
{
    struct Probe : View {
        std::vector<std::string>* log { nullptr };
        std::string name;
        std::function<void()> during;
        void layoutSubviews() override
        {
            log->push_back(name);
            if (during)
                during();
        }
    };
    std::vector<std::string> log;
    auto probe = [&](const std::string& name) {
        auto made = test::create<Probe>();
        made->log = &log;
        made->name = name;
        return made;
    };
    auto window = Window::create({ 0, 0, 320, 568 });
    auto top = probe("top");
    auto middle = probe("middle");
    auto deep = probe("deep");
    middle->addSubview(deep);
    top->addSubview(middle);
    window->addSubview(top);
    core::MainLoop::main().runPending();
    EXPECT_EQ(log, (std::vector<std::string> { "top", "middle", "deep" }));

    // Marked far below views that need nothing themselves.
    log.clear();
    deep->setNeedsLayout();
    window->layoutIfNeeded();
    // deep is reached and laid out although top and middle need nothing and are not logged.
    EXPECT_EQ(log, (std::vector<std::string> { "deep" }));

    // Marked while out of the window, then brought back into it.
    log.clear();
    middle->removeFromSuperview();
    window->layoutIfNeeded();
    deep->setNeedsLayout();
    auto holder = View::create();
    holder->addSubview(middle);
    // A tree outside any window is laid out on request from its own root.
    holder->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "deep" }));
    log.clear();
    deep->setNeedsLayout();
    // Re-inserting middle marks top, and deep's mark still holds, so one pass runs top and deep
    // while middle is skipped.
    top->addSubview(middle);
    core::MainLoop::main().runPending();
    EXPECT_EQ(log, (std::vector<std::string> { "top", "deep" }));

    // A layout that marks a view below is followed within the same pass; one
    // that marks a view already passed is run on the next pass.
    log.clear();
    top->during = [&] { deep->setNeedsLayout(); };
    deep->during = [&] { top->setNeedsLayout(); };
    top->setNeedsLayout();
    // top's layout marks deep, still ahead in this pass, so deep runs at once; deep then marks
    // top, already passed, so top waits for the next pass.
    window->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "top", "deep" }));
    top->during = nullptr;
    deep->during = nullptr;
    // The callbacks are cleared first, so this pass runs only the waiting mark on top.
    window->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "top", "deep", "top" }));
    log.clear();
    window->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewTest, WindowHooksAndSizeToFit)
{
    struct Probe : View {
        int moves { 0 };
        bool inWindow { false };
        // Counts calls and records whether a window was attached at that moment.
        void didMoveToWindow() override
        {
            ++moves;
            inWindow = windowPointer() != nullptr;
        }
        Size sizeThatFits(Size) const override { return { 42, 7 }; }
    };
    auto window = Window::create({ 0, 0, 320, 568 });
    auto holder = View::create();
    auto probe = test::create<Probe>();
    holder->addSubview(probe);
    // Joining holder, which has no window, does not count as a move.
    EXPECT_EQ(probe->moves, 0);
    window->addSubview(holder);
    EXPECT_EQ(probe->moves, 1);
    EXPECT_TRUE(probe->inWindow);
    EXPECT_EQ(probe->window(), window);
    holder->removeFromSuperview();
    // Leaving the window through holder calls the hook again, now with no window.
    EXPECT_EQ(probe->moves, 2);
    EXPECT_FALSE(probe->inWindow);

    probe->setFrame({ 5, 6, 1, 1 });
    probe->sizeToFit();
    // sizeToFit keeps the origin (5, 6) and takes its size from sizeThatFits.
    EXPECT_EQ(probe->frame(), Rect(5, 6, 42, 7));
}

} // namespace
