#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class ActivityIndicator;
class Label;
class ScrollView;

// Load-more: a strip under the end of a scroll view's content (or under the
// view's bottom edge while the content is shorter). When the user drags the
// content up until the whole strip shows and lets go, it starts refreshing
// and calls its action, once; while refreshing the strip stays in view under
// the content until endRefreshing. A hidden footer shows nothing and fires
// nothing (the screens hide it once the last page is in). beginRefreshing
// from code shows the spinner only.
class LoadMoreFooter : public View, public ScrollViewDelegate {
public:
    static constexpr double kHeight = 50;
    enum class State { Idle, Pulling, Refreshing };

    // Puts a footer on `scrollView` (the one it has already, if any).
    static std::shared_ptr<LoadMoreFooter> attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action);
    static std::shared_ptr<LoadMoreFooter> footerOf(const ScrollView& scrollView);

    ~LoadMoreFooter() override;

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    std::string statusText() const;

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void layoutSubviews() override;

protected:
    LoadMoreFooter();

private:
    ScrollView* scrollView() const;
    // Where the strip starts in content coordinates, and how much of it shows.
    double stripTop(const ScrollView& scroll) const;
    double shownHeight(const ScrollView& scroll) const;
    void place();
    void startRefreshing(bool byUser);
    void setState(State state);

    State m_state { State::Idle };
    std::function<void()> m_action;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<ActivityIndicator> m_spinner;
    double m_addedInset { 0 };
};

} // namespace ui
