/*
 * Keeps the view tree: geometry stored as centre, bounds and transform, subviews owned by
 * shared_ptr with raw back pointers to the superview, hit testing, autoresizing, layout passes and
 * display requests to the window. Points move between views by climbing to the root with toRoot
 * and descending with fromRoot, one step through each view's bounds midpoint, transform and
 * centre. Hierarchy changes run the move hooks in a fixed order (will-superview, will-window,
 * detach, insert, did-window, did-superview). Every look or hierarchy change stamps the view and
 * its ancestors through treeLookChanged, so a window can tell which subtree pictures are stale.
 */
#include "platform/ui/View.h"

#include "platform/core/Log.h"
#include "platform/ui/DisplayMarks.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// One step from a view's coordinates to its superview's.
Point toSuperview(const View& view, Point p)
{
    // Offsets from the bounds midpoint so the transform acts about the centre: with bounds (0, 50,
    // 100, 100) and centre (200, 300), point (50, 100) gives rel (0, 0) and lands at (200, 300).
    const Rect b = view.bounds();
    const Point rel { p.x - b.midX(), p.y - b.midY() };
    const Point moved = view.transform().isIdentity() ? rel : view.transform().apply(rel);
    return moved + view.center();
}

Point fromSuperview(const View& view, Point p)
{
    const Rect b = view.bounds();
    const Point rel = p - view.center();
    // Undoes toSuperview; the inverse is only computed when a transform is set.
    const Point moved = view.transform().isIdentity() ? rel : view.transform().inverted().apply(rel);
    return { moved.x + b.midX(), moved.y + b.midY() };
}

Point toRoot(const View* view, Point p)
{
    // Stops below the root without applying the root's own step, so root coordinates are the root
    // view's own (the window's).
    for (const View* v = view; v && v->superviewPointer(); v = v->superviewPointer())
        p = toSuperview(*v, p);
    return p;
}

Point fromRoot(const View* view, Point p)
{
    // Collects the views below the root, then applies fromSuperview from the top down, the reverse
    // of toRoot's order.
    std::vector<const View*> chain;
    for (const View* v = view; v && v->superviewPointer(); v = v->superviewPointer())
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromSuperview(**it, p);
    return p;
}

template <typename Fn>
Rect mapRect(const Rect& r, Fn&& fn)
{
    // Maps all four corners because a rotating transform can move any of them to the edge; the
    // result is their bounding box, so a rotated rectangle grows.
    const Point p[4] = { fn(r.origin), fn(Point(r.maxX(), r.minY())), fn(Point(r.minX(), r.maxY())),
                         fn(Point(r.maxX(), r.maxY())) };
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Point& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Share of `delta` for each flexible segment, in proportion to its present
// length (evenly when they are all zero long).
void distribute(double delta, const bool flexible[3], double segment[3])
{
    // Example: delta 20 with a flexible left margin of 10 and width of 30 gives total 40, so the
    // margin gains 5 and the width 15; with both at zero each gains 10. Negative lengths weigh as
    // zero.
    int count = 0;
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        if (!flexible[i])
            continue;
        ++count;
        total += std::max(0.0, segment[i]);
    }
    // With nothing flexible the segments stay as they are, so the view keeps its place and size on
    // that axis.
    if (count == 0)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!flexible[i])
            continue;
        segment[i] += total > 0 ? delta * std::max(0.0, segment[i]) / total : delta / count;
    }
}

} // namespace

std::shared_ptr<View> View::create(const Rect& frame)
{
    return adopt(new View(frame));
}

View::View(const Rect& frame)
{
    // Stores the frame as a centre plus a zero-origin bounds; frame() derives it back.
    m_center = frame.center();
    m_bounds = { 0, 0, frame.width(), frame.height() };
}

View::~View()
{
    // Subviews kept alive by other owners lose their back pointer here, so none is left pointing
    // at this view once it is freed; recognizers are detached likewise.
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->attachToView({});
}

// ---- Geometry --------------------------------------------------------------

Rect View::frame() const
{
    // Places the bounds rectangle around zero so the transform turns it about the view's centre
    // before the offset to m_center.
    const Rect local { -m_bounds.width() / 2, -m_bounds.height() / 2, m_bounds.width(), m_bounds.height() };
    if (m_transform.isIdentity())
        return local.offsetBy(m_center.x, m_center.y);
    return m_transform.apply(local).offsetBy(m_center.x, m_center.y);
}

void View::setFrame(const Rect& frame)
{
    SK_ASSERT_MAIN_THREAD();
    const Size oldSize = m_bounds.size;
    // Only the centre is stored, not the origin, so display is asked for only when centre or size
    // really changes.
    if (m_center != frame.center() || oldSize != frame.size)
        setNeedsDisplay();
    m_center = frame.center();
    m_bounds.size = frame.size;
    // A pure move keeps the size, so subviews are not autoresized and no layout is marked.
    if (oldSize == frame.size)
        return;
    // m_bounds already holds the new size here, which resizeSubviews passes to the subviews as the
    // new superview size.
    resizeSubviews(oldSize);
    setNeedsLayout();
}

void View::setBounds(const Rect& bounds)
{
    SK_ASSERT_MAIN_THREAD();
    const Size oldSize = m_bounds.size;
    // Any change, including the origin alone (a scroll), repaints; only a size change autoresizes
    // and marks layout.
    if (m_bounds != bounds)
        setNeedsDisplay();
    m_bounds = bounds;
    if (oldSize == bounds.size)
        return;
    resizeSubviews(oldSize);
    setNeedsLayout();
}

void View::setCenter(Point center)
{
    assignDisplayed(m_center, center);
}

void View::setTransform(const AffineTransform& transform)
{
    assignDisplayed(m_transform, transform);
}

void View::setAlpha(double alpha)
{
    // Clamped before the comparison, so setting 1.5 on a view already at 1 is no change and asks
    // for no display.
    assignDisplayed(m_alpha, std::clamp(alpha, 0.0, 1.0));
}

// ---- Hierarchy -------------------------------------------------------------

std::shared_ptr<View> View::superview() const
{
    if (!m_superview)
        return nullptr;
    // The superview is known only by a raw pointer; a shared pointer is recovered from its weak
    // self-reference, which is empty when no shared_ptr owns it.
    return std::static_pointer_cast<View>(m_superview->weak_from_this().lock());
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, m_subviews.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index)
{
    SK_ASSERT_MAIN_THREAD();
    if (!view)
        return;
    // isDescendantOfView is true for this view itself, so adding a view to itself is refused, as
    // is adding one of this view's ancestors.
    if (isDescendantOfView(view.get())) {
        SK_LOG_WARN("a view cannot become a subview of itself or of its own descendant");
        return;
    }
    // `view` may refer to the entry in the old superview's subview list that detaching erases;
    // this copy keeps the view and the reference alive for the whole call.
    const std::shared_ptr<View> keep = view;
    // Reordering within the same superview runs no hooks and marks no layout; index counts
    // positions before the view is taken out, so moving from 1 to 3 among four lands it at 2, just
    // below the subview that was at 3.
    if (view->m_superview == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const auto from = static_cast<std::size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        if (from < index)
            --index;
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
        subviewPlaced(*view);
        return;
    }
    // Both windows are found before anything moves; the window hooks run only when the view really
    // changes window.
    Window* oldWindow = view->windowPointer();
    Window* newWindow = windowPointer();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow)
        view->notifyWillMoveToWindow(newWindow);
    // Detaching comes after the will-hooks, so they still see the old tree, and before the insert,
    // so the view is never in two subview lists.
    view->detachFromSuperview();
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    // Set before the did-hooks so notifyDidMoveToWindow finds the new window through it.
    view->m_superview = this;
    if (oldWindow != newWindow)
        view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // Marks this view, the new superview, for layout; the added view keeps its own mark, which a
    // new view starts with.
    setNeedsLayout();
    subviewPlaced(*view);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    // A null or unknown sibling falls back to addSubview, which puts the view at the end of the
    // list, frontmost when drawn.
    if (!sibling || it == m_subviews.end()) {
        addSubview(view);
        return;
    }
    insertSubview(view, static_cast<std::size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == sibling; });
    if (!sibling || it == m_subviews.end()) {
        addSubview(view);
        return;
    }
    // If the view is already a sibling below this spot, the same-superview branch of insertSubview
    // lowers the index by one after taking it out.
    insertSubview(view, static_cast<std::size_t>(it - m_subviews.begin()) + 1);
}

// `view` was added or moved in the order of the subviews: it paints anew over
// what lies below it.
void View::subviewPlaced(View& view)
{
    // Stamps the placed view and its ancestors, then marks it on its window so it is painted
    // again.
    view.treeLookChanged();
    if (Window* window = windowPointer()) {
        DisplayMarks::mark(*window, view, true);
        window->displayChanged();
    }
}

void View::treeLookChanged()
{
    // Main thread only, as every change of a view.
    static std::uint64_t latest = 0;
    ++latest;
    for (View* view = this; view; view = view->m_superview)
        view->m_treeLook = latest;
}

bool View::detachFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return false;
    // Runs while the back pointer is still set, so the stamp and display marks reach the parent's
    // chain and window.
    parent->treeLookChanged();
    // What it covered is painted again: the renderer sees it gone.
    if (Window* window = parent->windowPointer()) {
        DisplayMarks::touch(*window, *parent);
        window->displayChanged();
    }
    parent->willRemoveSubview(this);
    auto& siblings = parent->m_subviews;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& v) { return v.get() == this; });
    m_superview = nullptr;
    // Erasing may drop the last owner; callers hold a reference.
    if (it != siblings.end())
        siblings.erase(it);
    return true;
}

void View::removeFromSuperview()
{
    SK_ASSERT_MAIN_THREAD();
    if (!m_superview)
        return;
    // Held so that erasing this view from the parent's list does not destroy it while its hooks
    // still run.
    const std::shared_ptr<View> keep = sharedView();
    Window* oldWindow = windowPointer();
    willMoveToSuperview(nullptr);
    // Only a view in a window gets the window hooks; a move between superviews outside any window
    // gets just the superview hooks.
    if (oldWindow)
        notifyWillMoveToWindow(nullptr);
    detachFromSuperview();
    if (oldWindow)
        notifyDidMoveToWindow();
    didMoveToSuperview();
}

void View::removeAllSubviews()
{
    // Iterates a copy because each removal erases from m_subviews.
    const auto subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
}

void View::bringSubviewToFront(const View* view)
{
    SK_ASSERT_MAIN_THREAD();
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // Moves the found subview to the end, the front of the drawing order, keeping the others in
    // order.
    std::rotate(it, it + 1, m_subviews.end());
    subviewPlaced(*m_subviews.back());
}

void View::sendSubviewToBack(const View* view)
{
    SK_ASSERT_MAIN_THREAD();
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](const auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // Moves the found subview to the start, the back of the drawing order, keeping the others in
    // order.
    std::rotate(m_subviews.begin(), it, it + 1);
    subviewPlaced(*m_subviews.front());
}

bool View::isDescendantOfView(const View* view) const
{
    if (!view)
        return false;
    for (const View* v = this; v; v = v->m_superview) {
        if (v == view)
            return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(long tag)
{
    if (m_tag == tag)
        return sharedView();
    for (const auto& subview : m_subviews) {
        if (auto found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

Window* View::windowPointer() const
{
    const View* root = this;
    // A view is in a window only when the root of its tree is a Window; a detached subtree answers
    // null.
    while (root->m_superview)
        root = root->m_superview;
    if (!root->isWindow())
        return nullptr;
    return static_cast<Window*>(const_cast<View*>(root));
}

std::shared_ptr<Window> View::window() const
{
    Window* window = windowPointer();
    if (!window)
        return nullptr;
    return std::static_pointer_cast<Window>(window->weak_from_this().lock());
}

void View::notifyWillMoveToWindow(Window* window)
{
    // Focus does not travel with a view leaving its window.
    if (Window* old = windowPointer(); old && old != window && old->firstResponder().get() == this) {
        if (!resignFirstResponder())
            old->clearFirstResponder(this);
    }
    willMoveToWindow(window);
    // Copied because a hook may add or remove subviews during the walk.
    const auto subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->notifyWillMoveToWindow(window);
}

void View::notifyDidMoveToWindow()
{
    didMoveToWindow();
    // A view marked while outside a window could not schedule a pass then, so it asks its new
    // window now.
    if (m_needsLayout) {
        if (Window* window = windowPointer())
            window->scheduleLayout();
    }
    const auto subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->notifyDidMoveToWindow();
}

std::shared_ptr<Responder> View::nextResponder() const
{
    // A set but expired override falls back to the superview.
    if (auto override = m_nextResponderOverride.lock())
        return override;
    return superview();
}

// ---- Gestures --------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recognizer is attached to one view at a time: adding it elsewhere first removes it from
    // its previous view, and adding it again to the same view does nothing.
    if (auto owner = recognizer->view()) {
        if (owner.get() == this)
            return;
        owner->removeGestureRecognizer(recognizer.get());
    }
    m_gestureRecognizers.push_back(recognizer);
    recognizer->attachToView(std::static_pointer_cast<View>(weak_from_this().lock()));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    // Kept alive past the erase so attachToView can still be called on it.
    const auto keep = *it;
    m_gestureRecognizers.erase(it);
    keep->attachToView({});
}

// ---- Coordinates -----------------------------------------------------------

Point View::convertPointToView(Point point, const View* to) const
{
    const Point root = toRoot(this, point);
    // Both conversions pass through root coordinates, so any two views of one tree convert without
    // looking for a common ancestor.
    return to ? fromRoot(to, root) : root;
}

Point View::convertPointFromView(Point point, const View* from) const
{
    const Point root = from ? toRoot(from, point) : point;
    return fromRoot(this, root);
}

Rect View::convertRectToView(const Rect& rect, const View* to) const
{
    return mapRect(rect, [&](Point p) { return convertPointToView(p, to); });
}

Rect View::convertRectFromView(const Rect& rect, const View* from) const
{
    return mapRect(rect, [&](Point p) { return convertPointFromView(p, from); });
}

// ---- Hit testing -----------------------------------------------------------

std::shared_ptr<View> View::hitTest(Point point)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    // Copied in case an overriding hitTest changes the subview list; the last subview, frontmost,
    // is asked first with the point in its own coordinates.
    const auto subviews = m_subviews;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest(fromSuperview(**it, point)))
            return hit;
    }
    return sharedView();
}

bool View::pointInside(Point point) const
{
    return m_bounds.contains(point);
}

// ---- Layout ----------------------------------------------------------------

void View::setNeedsLayout()
{
    SK_ASSERT_MAIN_THREAD();
    m_needsLayout = true;
    if (Window* window = windowPointer())
        window->scheduleLayout();
}

bool View::subtreeNeedsLayout() const
{
    // Recursive over the whole subtree, so a tree with no marks is walked without calling any
    // layout.
    return m_needsLayout
        || std::any_of(m_subviews.begin(), m_subviews.end(), [](const auto& s) { return s->subtreeNeedsLayout(); });
}

void View::layoutIfNeeded()
{
    // Passing views where none is marked changes nothing: a pass with nothing
    // to do (most frames) only looks, without holding each branch.
    if (!subtreeNeedsLayout())
        return;
    // The mark is cleared before layoutSubviews, so a layout that marks the view again keeps that
    // mark for the next pass; keep holds the view in case layout removes it from its superview.
    if (m_needsLayout) {
        m_needsLayout = false;
        const std::shared_ptr<View> keep = sharedView();
        layoutSubviews();
    }
    // Subviews are laid out after their parent, so they see the sizes it just set; the list is
    // copied because layoutSubviews may change it.
    const auto subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->layoutIfNeeded();
}

void View::resizeSubviews(Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    const auto subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->applyAutoresizing(oldSize, m_bounds.size);
}

void View::applyAutoresizing(Size oldSuperSize, Size newSuperSize)
{
    using namespace Autoresizing;
    if (m_autoresizingMask == None)
        return;
    // Segments are measured against the old superview size: h holds left margin, width and right
    // margin; v holds top margin, height and bottom margin.
    const Rect f = frame();
    double h[3] = { f.x(), f.width(), oldSuperSize.width - f.maxX() };
    double v[3] = { f.y(), f.height(), oldSuperSize.height - f.maxY() };
    const bool hFlex[3] = { (m_autoresizingMask & FlexibleLeftMargin) != 0, (m_autoresizingMask & FlexibleWidth) != 0,
                            (m_autoresizingMask & FlexibleRightMargin) != 0 };
    const bool vFlex[3] = { (m_autoresizingMask & FlexibleTopMargin) != 0, (m_autoresizingMask & FlexibleHeight) != 0,
                            (m_autoresizingMask & FlexibleBottomMargin) != 0 };
    distribute(newSuperSize.width - oldSuperSize.width, hFlex, h);
    distribute(newSuperSize.height - oldSuperSize.height, vFlex, v);
    // A shrinking width or height stops at zero; margins keep any negative value.
    const Rect next { h[0], v[0], std::max(0.0, h[1]), std::max(0.0, v[1]) };
    // Only a real change calls setFrame, which in turn autoresizes this view's own subviews.
    if (next != f)
        setFrame(next);
}

Size View::sizeThatFits(Size) const
{
    return m_bounds.size;
}

void View::sizeToFit()
{
    // The base sizeThatFits answers the current size, so on a plain View this changes nothing.
    const Size size = sizeThatFits(m_bounds.size);
    const Rect f = frame();
    // Keeps frame().origin, the bounding box corner under a transform; setFrame derives the new
    // centre from it and the new size.
    setFrame({ f.origin, size });
}

void View::draw(Canvas&, const Rect&) {}

bool View::paintsOpaquely() const
{
    // A translucent background lets what lies below show, and a corner radius leaves the corners
    // unpainted, so either makes the view not paint opaquely.
    return backgroundColor().a >= 1 && cornerRadius() <= 0;
}

bool View::coversNearestPixels(double scaleX, double scaleY) const
{
    (void)scaleX;
    (void)scaleY;
    // The base view draws no opaque picture, so it answers false at any scale.
    return false;
}

void View::setNeedsDisplay()
{
    SK_ASSERT_MAIN_THREAD();
    // Stamps this view and its ancestors first, so cached pictures of any subtree that holds it go
    // stale even outside a window.
    treeLookChanged();
    if (Window* window = windowPointer()) {
        DisplayMarks::mark(*window, *this);
        window->displayChanged();
    }
}

} // namespace ui
