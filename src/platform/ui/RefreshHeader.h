#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

class ActivityIndicator;
class Label;
class ScrollView;

// Pull-to-refresh: a strip above the content of a scroll view (a table, a
// plain scroll view, a web view's scroll view). Pulled down past its height
// by the user's finger it reads "release"; let go there, it starts refreshing
// and calls its action, once. While refreshing the content stays moved down
// by the strip's height and the spinner turns until endRefreshing.
//
// Only the user's pull calls the action: beginRefreshing from code shows the
// strip and its spinner and calls nothing, so a screen that starts a load
// itself calls its own refresh right after.
class RefreshHeader : public View, public ScrollViewDelegate {
public:
    static constexpr double kHeight = 60;
    enum class State { Idle, Pulling, Refreshing };

    // Puts a header on `scrollView` (none when the scroll view has one
    // already: that one is answered, with its action kept) and makes the
    // view bounce vertically so that short content can be pulled too.
    static std::shared_ptr<RefreshHeader> attach(const std::shared_ptr<ScrollView>& scrollView, std::function<void()> action);
    // The header attached to a scroll view, if any.
    static std::shared_ptr<RefreshHeader> headerOf(const ScrollView& scrollView);

    ~RefreshHeader() override;

    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }
    void beginRefreshing();
    void endRefreshing();
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // The text the strip shows now.
    std::string statusText() const;

    void scrollViewDidScroll(ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    RefreshHeader();

private:
    ScrollView* scrollView() const;
    void startRefreshing(bool byUser);
    void setState(State state);

    State m_state { State::Idle };
    std::function<void()> m_action;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<ActivityIndicator> m_spinner;
};

} // namespace ui
