#pragma once

#include "platform/ui/View.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class ActivityIndicator;
class Label;
class ProgressOverlayDelegate;

// A busy panel (spinner and an optional label) laid over a view while work
// runs. Either shown and hidden by hand, or shown while a task runs on a
// worker thread: the overlay hides on the main loop once the task returns.
// It swallows touches while shown, so the screen below cannot be used.
// Hiding is immediate (headless); the delegate is told after each hide.
class ProgressOverlay : public View {
public:
    // Covers `view`'s bounds; the caller adds it to the view.
    static std::shared_ptr<ProgressOverlay> create(const std::shared_ptr<View>& view);
    ~ProgressOverlay() override;

    // Colour of the panel (black at 0.5 by default).
    const Color& color() const { return m_color; }
    void setColor(const Color& color);
    bool isSquare() const { return m_square; }
    void setSquare(bool square);
    const std::string& labelText() const { return m_labelText; }
    void setLabelText(const std::string& text);
    std::shared_ptr<ProgressOverlayDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<ProgressOverlayDelegate>& delegate) { m_delegate = delegate; }
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }

    void show(bool animated);
    void hide(bool animated);
    bool isShowing() const { return m_showing; }

    // Shows the overlay and runs `task` on a new worker thread; when it
    // returns (or throws, which is logged) the overlay hides on the main loop,
    // unless it was shown again meanwhile (by hand, or for a later task, which
    // then ends it). The task must not touch views. False for an empty task.
    bool showWhileExecuting(std::function<void()> task, bool animated);
    bool isTaskRunning() const { return m_tasks.load() > 0; }
    // Tasks whose end the main loop has not handled yet.
    int runningTasks() const { return m_tasks.load(); }

    const std::shared_ptr<View>& panel() const { return m_panel; }
    const std::shared_ptr<Label>& label() const { return m_label; }
    const std::shared_ptr<ActivityIndicator>& indicator() const { return m_indicator; }

    void layoutSubviews() override;
    // Swallows every touch inside while shown.
    std::shared_ptr<View> hitTest(Point point) override;

protected:
    explicit ProgressOverlay(const Rect& frame);

private:
    void taskDidFinish(std::uint64_t shows);

    Color m_color { Color(0, 0, 0, 0.5) };
    bool m_square { false };
    std::string m_labelText;
    std::weak_ptr<ProgressOverlayDelegate> m_delegate;
    bool m_removeOnHide { false };
    bool m_showing { false };
    std::uint64_t m_shows { 0 }; // calls of show()
    std::atomic<int> m_tasks { 0 }; // tasks not yet handed back
    std::shared_ptr<View> m_panel;
    std::shared_ptr<ActivityIndicator> m_indicator;
    std::shared_ptr<Label> m_label;
};

} // namespace ui
