/*
 * Runs a top-only pull-to-refresh strip with a fixed text for each state. attach places it at
 * negative y above the content and registers it as a scroll observer; the scroll callbacks then
 * move it between Idle, Pulling and Refreshing. Refreshing adds kHeight to the top content inset
 * so the strip stays in view, and endRefreshing removes the same kHeight. Only a release in
 * Pulling calls the action.
 */
#include "platform/ui/RefreshHeader.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

namespace {

const Color kTextColor = Color::rgb(90, 90, 90);

} // namespace

std::shared_ptr<RefreshHeader> RefreshHeader::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                     std::function<void()> action)
{
    if (!scrollView)
        return nullptr;
    // One header per scroll view: a second attach keeps the first header and its action and drops
    // the new action.
    if (auto existing = headerOf(*scrollView))
        return existing;
    auto header = std::make_shared<RefreshHeader>();
    header->m_action = std::move(action);
    // Sits just above content offset zero, as wide as the scroll view.
    header->setFrame({ 0, -kHeight, scrollView->bounds().width(), kHeight });
    header->setAutoresizingMask(Autoresizing::FlexibleWidth);
    scrollView->insertSubview(header, 0);
    scrollView->addScrollObserver(header);
    // Lets short content be dragged, so the header can be pulled even then.
    scrollView->setAlwaysBounceVertical(true);
    return header;
}

std::shared_ptr<RefreshHeader> RefreshHeader::headerOf(const ScrollView& scrollView)
{
    for (const auto& sub : scrollView.subviews()) {
        // Any RefreshHeader subview counts; the first one found is answered.
        if (auto header = std::dynamic_pointer_cast<RefreshHeader>(sub))
            return header;
    }
    return nullptr;
}

RefreshHeader::RefreshHeader()
    : View(Rect { 0, -kHeight, 320, kHeight })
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

RefreshHeader::~RefreshHeader() = default;

ScrollView* RefreshHeader::scrollView() const
{
    return dynamic_cast<ScrollView*>(superviewPointer());
}

std::string RefreshHeader::statusText() const
{
    return m_label->text();
}

void RefreshHeader::setState(State state)
{
    assignDisplayed(m_state, state);
    switch (state) {
    case State::Idle:
        // Each state shows its own fixed text; only Idle stops the spinner and only Refreshing
        // starts it.
        m_label->setText("下拉刷新");
        m_spinner->stopAnimating();
        break;
    case State::Pulling:
        m_label->setText("松开刷新");
        break;
    case State::Refreshing:
        m_label->setText("正在刷新…");
        m_spinner->startAnimating();
        break;
    }
    setNeedsLayout();
}

void RefreshHeader::scrollViewDidScroll(ScrollView& scroll)
{
    if (m_state == State::Refreshing || isHidden())
        return;
    // After the finger lifts, Pulling falls back to Idle.
    if (!scroll.isDragging()) {
        if (m_state == State::Pulling)
            setState(State::Idle);
        return;
    }
    // The distance pulled past the top inset: offset -75 with inset 0 gives 75, enough for Pulling
    // at kHeight 60.
    const double pulled = -(scroll.contentOffset().y + scroll.contentInset().top);
    const State wanted = pulled >= kHeight ? State::Pulling : State::Idle;
    if (wanted != m_state)
        setState(wanted);
}

void RefreshHeader::scrollViewDidEndDragging(ScrollView&, bool)
{
    // Only a release while Pulling refreshes with byUser true, and so calls the action.
    if (m_state == State::Pulling && !isHidden())
        startRefreshing(true);
}

void RefreshHeader::beginRefreshing()
{
    // Does nothing while a refresh runs, so the inset is never added twice.
    if (m_state == State::Refreshing)
        return;
    startRefreshing(false);
}

void RefreshHeader::startRefreshing(bool byUser)
{
    ScrollView* scroll = scrollView();
    setState(State::Refreshing);
    if (scroll) {
        EdgeInsets inset = scroll->contentInset();
        // Paired with the subtraction in endRefreshing; the two must stay matched.
        inset.top += kHeight;
        scroll->setContentInset(inset);
        // From code the strip comes into view; after a pull the bounce
        // brings the content to the new edge by itself.
        if (!byUser && !scroll->isDragging() && !scroll->isDecelerating())
            scroll->setContentOffset({ scroll->contentOffset().x, -inset.top });
    }
    if (!byUser || !m_action)
        return;
    // Keeps the header alive and copies the action, so the action may remove the header or call
    // setAction without ending its own call.
    const std::shared_ptr<View> keep = sharedView();
    const auto action = m_action;
    action();
}

void RefreshHeader::endRefreshing()
{
    // This guard keeps kHeight from being removed when no refresh added it.
    if (m_state != State::Refreshing)
        return;
    setState(State::Idle);
    ScrollView* scroll = scrollView();
    if (!scroll)
        return;
    EdgeInsets inset = scroll->contentInset();
    inset.top -= kHeight;
    scroll->setContentInset(inset);
    // A bounce under way follows the edge; content at rest goes back up.
    if (scroll->isTracking() || scroll->isDragging() || scroll->isDecelerating())
        return;
    // Content still pulled above the new minimum offset is moved to it, so the strip's room
    // closes.
    const double top = scroll->minimumContentOffset().y;
    if (scroll->contentOffset().y < top)
        scroll->setContentOffset({ scroll->contentOffset().x, top });
}

void RefreshHeader::layoutSubviews()
{
    const Rect b = bounds();
    // In a 60-high header the label takes y 20 to 40, and the spinner is centred at y 30, 70 left
    // of the middle.
    m_label->setFrame({ 0, b.height() - 40, b.width(), 20 });
    const Size spinner = m_spinner->sizeThatFits({});
    m_spinner->setFrame({ b.width() / 2 - 70 - spinner.width / 2, b.height() - 30 - spinner.height / 2, spinner.width,
                          spinner.height });
}

void RefreshHeader::draw(Canvas& canvas, const Rect& rect)
{
    View::draw(canvas, rect);
    if (m_state == State::Refreshing)
        return;
    // An arrow beside the text: down to pull, up to let go.
    const Rect b = bounds();
    const double x = b.width() / 2 - 70;
    // The arrow is drawn where the spinner sits, centred at height - 30.
    const double mid = b.height() - 30;
    // Points down at rest and up once Pulling, with the tip 10 from the middle and the wings 6
    // back from it.
    const double tip = m_state == State::Pulling ? mid - 10 : mid + 10;
    const double back = m_state == State::Pulling ? mid + 10 : mid - 10;
    const double wing = m_state == State::Pulling ? tip + 6 : tip - 6;
    canvas.drawLine({ x, back }, { x, tip }, kTextColor, 1.5);
    canvas.drawLine({ x - 5, wing }, { x, tip }, kTextColor, 1.5);
    canvas.drawLine({ x + 5, wing }, { x, tip }, kTextColor, 1.5);
}

} // namespace ui
