/*
 * Runs a pull strip at either end of a scroll view. attach puts it behind the content and
 * registers it as a scroll observer, so scrollViewDidScroll and scrollViewDidEndDragging move it
 * between Idle, Pulling and Refreshing as the finger moves. Opening the whole strip while dragging
 * gives Pulling, and letting go there starts refreshing: the content inset grows so the strip
 * stays in view, and the action is called. endRefreshing takes back exactly the inset recorded in
 * m_addedInset. A bottom strip is repositioned by place on every scroll, so it follows content
 * that grows or shrinks.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Shared by the label and the drawn arrow, so both read in one colour.
const Color kTextColor = Color::rgb(90, 90, 90);

} // namespace

std::shared_ptr<RefreshControl> RefreshControl::attach(const std::shared_ptr<ScrollView>& scrollView, Edge edge,
                                                       Texts texts, std::function<void()> action)
{
    if (!scrollView)
        return nullptr;
    // At most one strip per edge: a second attach keeps the first strip's texts and action and
    // drops the new ones.
    if (auto existing = attachedTo(*scrollView, edge))
        return existing;
    auto strip = adopt(new RefreshControl(edge, std::move(texts), std::move(action)));
    strip->setAutoresizingMask(Autoresizing::FlexibleWidth);
    // Index 0 puts the strip behind the other subviews.
    scrollView->insertSubview(strip, 0);
    // Without this registration the strip never hears of scrolls and never changes state.
    scrollView->addScrollObserver(strip);
    if (edge == Edge::Top) {
        // The top strip sits at negative y, just above content offset zero, so it shows only when
        // the content is pulled down past its top.
        strip->setFrame({ 0, -kTopHeight, scrollView->bounds().width(), kTopHeight });
        scrollView->setAlwaysBounceVertical(true);
    } else {
        // A bottom strip's y depends on the content size and insets, which place works out.
        strip->place();
    }
    return strip;
}

std::shared_ptr<RefreshControl> RefreshControl::attachedTo(const ScrollView& scrollView, Edge edge)
{
    for (const auto& sub : scrollView.subviews()) {
        if (auto strip = std::dynamic_pointer_cast<RefreshControl>(sub); strip && strip->edge() == edge)
            return strip;
    }
    return nullptr;
}

RefreshControl::RefreshControl(Edge edge, Texts texts, std::function<void()> action)
    : View(Rect { 0, edge == Edge::Top ? -kTopHeight : 0, 320, edge == Edge::Top ? kTopHeight : kBottomHeight })
    , m_edge(edge)
    , m_texts(std::move(texts))
    , m_action(std::move(action))
    , m_label(Label::create())
    , m_spinner(ActivityIndicator::create(ActivityIndicatorStyle::Gray))
{
    setBackgroundColor(Color::clear());
    m_label->setFont(Font::systemFont(13));
    m_label->setTextColor(kTextColor);
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
    addSubview(m_spinner);
    setState(State::Idle);
}

RefreshControl::~RefreshControl() = default;

ScrollView* RefreshControl::scrollView() const
{
    // Null while the strip has no superview or its superview is not a scroll view; callers skip
    // the scroll work then.
    return dynamic_cast<ScrollView*>(superviewPointer());
}

std::string RefreshControl::statusText() const
{
    return m_label->text();
}

void RefreshControl::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::Idle:
        m_label->setText(m_texts.idle);
        // Pulling leaves the spinner as it was; only Idle stops it and only Refreshing starts it.
        m_spinner->stopAnimating();
        break;
    case State::Pulling:
        m_label->setText(m_texts.pulling);
        break;
    case State::Refreshing:
        m_label->setText(m_texts.refreshing);
        m_spinner->startAnimating();
        break;
    }
    setNeedsLayout();
}

double RefreshControl::bottomStripTop(const ScrollView& scroll) const
{
    const EdgeInsets inset = scroll.contentInset();
    // The strip's own added inset is given back, so the strip does not move while refreshing: a
    // 600-high view with a bottom inset of 50, all of it added here, still gives visible 600.
    const double visible = scroll.bounds().height() - inset.top - (inset.bottom - m_addedInset);
    // Under the content, or under the visible area when the content is shorter: content 400 in a
    // 600-high view puts the strip at 600, and content 1000 puts it at 1000.
    return std::max(scroll.contentSize().height, visible);
}

double RefreshControl::pulledOpen(const ScrollView& scroll) const
{
    // Top: how far past the inset the content is pulled down; offset -70 with top inset 0 gives
    // 70.
    if (m_edge == Edge::Top)
        return -(scroll.contentOffset().y + scroll.contentInset().top);
    // Bottom: content y at the view's lower edge less the strip's top; content 1000, view 600 and
    // offset 460 give 1060 - 1000 = 60.
    const double bottom = scroll.contentOffset().y + scroll.bounds().height() - (scroll.contentInset().bottom - m_addedInset);
    return bottom - bottomStripTop(scroll);
}

void RefreshControl::place()
{
    ScrollView* scroll = scrollView();
    if (m_edge != Edge::Bottom || !scroll)
        return;
    const Rect frame { 0, bottomStripTop(*scroll), scroll->bounds().width(), kBottomHeight };
    // Skips setFrame when nothing moved, since this runs on every scroll.
    if (frame != this->frame())
        setFrame(frame);
}

void RefreshControl::scrollViewDidScroll(ScrollView& scroll)
{
    // Placed before the early returns, so a bottom strip follows content-size changes even while
    // refreshing or hidden.
    place();
    if (m_state == State::Refreshing || isHidden())
        return;
    // Once the finger lifts, a Pulling state that did not become a refresh falls back to Idle.
    if (!scroll.isDragging()) {
        if (m_state == State::Pulling)
            setState(State::Idle);
        return;
    }
    // Pulling once the whole strip is open: 60 for a top strip, 50 for a bottom one.
    const State wanted = pulledOpen(scroll) >= height() ? State::Pulling : State::Idle;
    if (wanted != m_state)
        setState(wanted);
}

void RefreshControl::scrollViewDidEndDragging(ScrollView&, bool)
{
    // A release in Pulling is the only path that passes byUser as true, and so the only one that
    // calls the action.
    if (m_state == State::Pulling && !isHidden())
        startRefreshing(true);
}

void RefreshControl::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    startRefreshing(false);
}

void RefreshControl::startRefreshing(bool byUser)
{
    setState(State::Refreshing);
    if (ScrollView* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        if (m_edge == Edge::Top) {
            // Recorded so that endRefreshing takes off exactly what was added here.
            m_addedInset = kTopHeight;
            inset.top += m_addedInset;
            scroll->setContentInset(inset);
            // From code the strip comes into view; after a pull the bounce
            // brings the content to the new edge by itself.
            if (!byUser && !scroll->isDragging() && !scroll->isDecelerating())
                scroll->setContentOffset({ scroll->contentOffset().x, -inset.top });
        } else {
            // Placed again first, so that frame() below matches the current content size.
            place();
            // Room under the content (or under the short content's view) so
            // that the strip stays in view while it loads.
            m_addedInset = frame().maxY() - scroll->contentSize().height;
            inset.bottom += m_addedInset;
            scroll->setContentInset(inset);
        }
    }
    if (!byUser || !m_action)
        return;
    // Holds the strip alive and copies the action, so the action may detach the strip or call
    // setAction without ending its own running call.
    const std::shared_ptr<View> keep = sharedView();
    const auto action = m_action;
    action();
}

void RefreshControl::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    setState(State::Idle);
    // Zeroed before place, so bottomStripTop stops subtracting an inset that is being removed.
    const double added = std::exchange(m_addedInset, 0.0);
    ScrollView* scroll = scrollView();
    if (!scroll)
        return;
    EdgeInsets inset = scroll->contentInset();
    (m_edge == Edge::Top ? inset.top : inset.bottom) -= added;
    scroll->setContentInset(inset);
    place();
    // A bounce under way follows the edge; content at rest goes back in.
    if (scroll->isTracking() || scroll->isDragging() || scroll->isDecelerating())
        return;
    const Point offset = scroll->contentOffset();
    // A top strip still pulled above the new minimum offset is moved to it, so the emptied room
    // closes.
    if (m_edge == Edge::Top && offset.y < scroll->minimumContentOffset().y)
        scroll->setContentOffset({ offset.x, scroll->minimumContentOffset().y });
    else if (m_edge == Edge::Bottom)
        // Not at once: the rows the strip made room for usually come in
        // right after it stops, and then the content is where they show.
        scroll->bounceBackInside();
}

void RefreshControl::layoutSubviews()
{
    const Rect b = bounds();
    m_label->setFrame({ 0, (b.height() - 20) / 2, b.width(), 20 });
    const Size spinner = m_spinner->sizeThatFits({});
    // The spinner is centred 70 left of the middle, on the same x as the arrow drawn while not
    // refreshing.
    m_spinner->setFrame({ b.width() / 2 - 70 - spinner.width / 2, (b.height() - spinner.height) / 2, spinner.width,
                          spinner.height });
}

void RefreshControl::draw(Canvas& canvas, const Rect& rect)
{
    View::draw(canvas, rect);
    if (m_state == State::Refreshing)
        return;
    // An arrow beside the text, pointing the way to pull; turned once the
    // strip is pulled far enough to let go.
    const Rect b = bounds();
    const double x = b.width() / 2 - 70;
    const double mid = b.height() / 2;
    // Top at rest and bottom when Pulling point down; top when Pulling and bottom at rest point
    // up.
    const bool down = (m_edge == Edge::Top) != (m_state == State::Pulling);
    // The shaft runs 10 each side of the middle, and the wings sit 6 back from the tip and 5 to
    // each side.
    const double tip = down ? mid + 10 : mid - 10;
    const double back = down ? mid - 10 : mid + 10;
    const double wing = down ? tip - 6 : tip + 6;
    canvas.drawLine({ x, back }, { x, tip }, kTextColor, 1.5);
    canvas.drawLine({ x - 5, wing }, { x, tip }, kTextColor, 1.5);
    canvas.drawLine({ x + 5, wing }, { x, tip }, kTextColor, 1.5);
}

} // namespace ui
