/*
 * A strip kept just under a scroll view's content that loads more when pulled. As a scroll
 * observer it is re-placed on every scroll, and a drag that shows its whole height moves it from
 * Idle to Pulling. Lifting while Pulling starts Refreshing and runs the action. While it
 * refreshes, m_addedInset records the bottom inset added to keep the strip in view, and
 * endRefreshing takes exactly that much back. beginRefreshing shows the loading state without
 * calling the action.
 */
#include "platform/ui/LoadMoreFooter.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

std::shared_ptr<LoadMoreFooter> LoadMoreFooter::attach(const std::shared_ptr<ScrollView>& scrollView,
                                                       std::function<void()> action)
{
    if (!scrollView)
        return nullptr;
    // One footer per scroll view: a second attach returns the first footer and drops the new
    // action.
    if (auto existing = footerOf(*scrollView))
        return existing;
    auto footer = adopt(new LoadMoreFooter());
    footer->m_action = std::move(action);
    footer->setAutoresizingMask(Autoresizing::FlexibleWidth);
    scrollView->insertSubview(footer, 0);
    scrollView->addScrollObserver(footer);
    // Lets content shorter than the view still be dragged up to reveal the strip.
    scrollView->setAlwaysBounceVertical(true);
    footer->place();
    return footer;
}

std::shared_ptr<LoadMoreFooter> LoadMoreFooter::footerOf(const ScrollView& scrollView)
{
    for (const auto& sub : scrollView.subviews()) {
        if (auto footer = std::dynamic_pointer_cast<LoadMoreFooter>(sub))
            return footer;
    }
    return nullptr;
}

LoadMoreFooter::LoadMoreFooter()
    : View(Rect { 0, 0, 320, kHeight })
    , m_label(Label::create())
    , m_spinner(ActivityIndicator::create(ActivityIndicatorStyle::Gray))
{
    setBackgroundColor(Color::clear());
    m_label->setFont(Font::systemFont(13));
    m_label->setTextColor(Color::rgb(90, 90, 90));
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
    addSubview(m_spinner);
    setState(State::Idle);
}

LoadMoreFooter::~LoadMoreFooter() = default;

ScrollView* LoadMoreFooter::scrollView() const
{
    return dynamic_cast<ScrollView*>(superviewPointer());
}

std::string LoadMoreFooter::statusText() const
{
    return m_label->text();
}

void LoadMoreFooter::setState(State state)
{
    m_state = state;
    switch (state) {
    case State::Idle:
        m_label->setText("上拉加载更多");
        m_spinner->stopAnimating();
        break;
    case State::Pulling:
        m_label->setText("松开加载更多");
        break;
    case State::Refreshing:
        m_label->setText("正在加载…");
        m_spinner->startAnimating();
        break;
    }
    setNeedsLayout();
}

double LoadMoreFooter::stripTop(const ScrollView& scroll) const
{
    const EdgeInsets inset = scroll.contentInset();
    // Leaves out the footer's own added inset, so refreshing does not move the strip. For example,
    // bounds 600 high, a top inset of 64 and a bottom inset of 0 give a visible height of 536, so
    // under content 300 high the strip starts at 536; content 1000 high puts it at 1000.
    const double visible = scroll.bounds().height() - inset.top - (inset.bottom - m_addedInset);
    return std::max(scroll.contentSize().height, visible);
}

double LoadMoreFooter::shownHeight(const ScrollView& scroll) const
{
    // The visible bottom edge in content coordinates minus the strip top: offset 480, bounds 600
    // and a bottom inset of 0 give 1080, so with the strip at 1000, 80 of it shows.
    const double bottom = scroll.contentOffset().y + scroll.bounds().height() - (scroll.contentInset().bottom - m_addedInset);
    return bottom - stripTop(scroll);
}

void LoadMoreFooter::place()
{
    ScrollView* scroll = scrollView();
    if (!scroll)
        return;
    const Rect frame { 0, stripTop(*scroll), scroll->bounds().width(), kHeight };
    if (frame != this->frame())
        setFrame(frame);
}

void LoadMoreFooter::scrollViewDidScroll(ScrollView& scroll)
{
    place();
    if (m_state == State::Refreshing || isHidden())
        return;
    // Outside a drag, Pulling falls back to Idle instead of starting a load.
    if (!scroll.isDragging()) {
        if (m_state == State::Pulling)
            setState(State::Idle);
        return;
    }
    const State wanted = shownHeight(scroll) >= kHeight ? State::Pulling : State::Idle;
    if (wanted != m_state)
        setState(wanted);
}

void LoadMoreFooter::scrollViewDidEndDragging(ScrollView&, bool)
{
    if (m_state == State::Pulling && !isHidden())
        startRefreshing(true);
}

void LoadMoreFooter::beginRefreshing()
{
    if (m_state == State::Refreshing)
        return;
    startRefreshing(false);
}

void LoadMoreFooter::startRefreshing(bool byUser)
{
    setState(State::Refreshing);
    if (ScrollView* scroll = scrollView()) {
        place();
        // Room under the content (or under the short content's view) so that
        // the strip stays in view while it loads.
        EdgeInsets inset = scroll->contentInset();
        // Content 1000 high with the strip at 1000 adds exactly kHeight; content 300 high with the
        // strip at 536 adds 236 plus kHeight.
        m_addedInset = frame().maxY() - scroll->contentSize().height;
        inset.bottom += m_addedInset;
        scroll->setContentInset(inset);
    }
    if (!byUser || !m_action)
        return;
    // Holds this view and a copy of the action so that both stay alive while the action runs.
    const std::shared_ptr<View> keep = sharedView();
    const auto action = m_action;
    action();
}

void LoadMoreFooter::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    setState(State::Idle);
    ScrollView* scroll = scrollView();
    if (!scroll) {
        // Without a scroll view there is no inset to give back, so only the record is reset.
        m_addedInset = 0;
        return;
    }
    EdgeInsets inset = scroll->contentInset();
    inset.bottom -= m_addedInset;
    m_addedInset = 0;
    scroll->setContentInset(inset);
    place();
    // During a gesture the scroll view settles by itself; otherwise an offset past the new maximum
    // is pulled back to it.
    if (scroll->isTracking() || scroll->isDragging() || scroll->isDecelerating())
        return;
    const double bottom = scroll->maximumContentOffset().y;
    if (scroll->contentOffset().y > bottom)
        scroll->setContentOffset({ scroll->contentOffset().x, bottom });
}

void LoadMoreFooter::layoutSubviews()
{
    const Rect b = bounds();
    m_label->setFrame({ 0, (b.height() - 20) / 2, b.width(), 20 });
    const Size spinner = m_spinner->sizeThatFits({});
    // The spinner is centred vertically, 70 points left of the horizontal centre.
    m_spinner->setFrame({ b.width() / 2 - 70 - spinner.width / 2, (b.height() - spinner.height) / 2, spinner.width,
                          spinner.height });
}

} // namespace ui
