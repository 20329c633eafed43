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

// A strip that the user pulls out of one end of a scroll view's content (a
// table, a plain scroll view, a web view's scroll view) to have it refreshed:
//
// - Top (pull to refresh): above the content. Attaching it makes the view
//   bounce vertically, so that short content can be pulled too.
// - Bottom (load more): under the end of the content, or under the view's
//   bottom edge while the content is shorter.
//
// Pulled by the user's finger until the whole strip shows, it reads the
// release text; let go there, it starts refreshing and calls its action, once.
// While refreshing it stays in view (the content inset grows by the strip)
// and its spinner turns until endRefreshing. Only the user's pull calls the
// action: beginRefreshing from code shows the strip and its spinner and calls
// nothing, so a screen that starts a load itself calls its own refresh right
// after. A hidden strip shows nothing and fires nothing (a list hides its
// load-more strip once the last page is in). What it reads is the caller's.
class RefreshControl : public View, public ScrollViewDelegate {
public:
    enum class Edge { Top, Bottom };
    enum class State { Idle, Pulling, Refreshing };
    // The strip's words at rest, once pulled far enough, and while refreshing.
    struct Texts {
        std::string idle;
        std::string pulling;
        std::string refreshing;
    };

    static constexpr double kTopHeight = 60;
    static constexpr double kBottomHeight = 50;

    // Puts a strip at `edge` of `scrollView`; when it has one there already,
    // that one is answered, with its texts and action kept. None without a
    // scroll view.
    static std::shared_ptr<RefreshControl> attach(const std::shared_ptr<ScrollView>& scrollView, Edge edge,
                                                  Texts texts, std::function<void()> action);
    // The strip at `edge` of a scroll view, if any.
    static std::shared_ptr<RefreshControl> attachedTo(const ScrollView& scrollView, Edge edge);

    ~RefreshControl() override;

    Edge edge() const { return m_edge; }
    double height() const { return m_edge == Edge::Top ? kTopHeight : kBottomHeight; }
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
    RefreshControl(Edge edge, Texts texts, std::function<void()> action);

private:
    ScrollView* scrollView() const;
    // How much of the strip the content has been pulled open by.
    double pulledOpen(const ScrollView& scroll) const;
    // Where a bottom strip starts, in content coordinates.
    double bottomStripTop(const ScrollView& scroll) const;
    // Keeps a bottom strip under the end of the content.
    void place();
    void startRefreshing(bool byUser);
    void setState(State state);

    Edge m_edge;
    Texts m_texts;
    std::function<void()> m_action;
    State m_state { State::Idle };
    // The inset added while refreshing.
    double m_addedInset { 0 };
    std::shared_ptr<Label> m_label;
    std::shared_ptr<ActivityIndicator> m_spinner;
};

} // namespace ui
