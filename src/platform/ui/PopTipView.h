#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Label;
class PopTipViewDelegate;

// A speech bubble with a message and a pointer from its edge to a view: below
// the view when there is room, else above. It lies over its container; with dismissTapAnywhere a
// tap anywhere in the container dismisses it (and is kept from the views
// below), otherwise only a tap on the bubble does and other taps pass.
class PopTipView : public View {
public:
    static std::shared_ptr<PopTipView> create(const std::string& message);

    const std::string& message() const { return m_message; }
    // May change while shown; the bubble is laid out again.
    void setMessage(const std::string& message);
    const Color& bubbleColor() const { return m_bubbleColor; }
    void setBubbleColor(const Color& color);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    bool dismissTapAnywhere() const { return m_dismissTapAnywhere; }
    void setDismissTapAnywhere(bool on) { m_dismissTapAnywhere = on; }
    std::shared_ptr<PopTipViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<PopTipViewDelegate>& delegate) { m_delegate = delegate; }

    // Shows the bubble in `container` pointing at `target` (any view inside
    // the same window). False when either is missing.
    bool presentPointingAtView(const std::shared_ptr<View>& target, const std::shared_ptr<View>& container, bool animated);
    // After `seconds` on the clock, dismisses as a tap would (delegate told).
    void autoDismissAnimated(bool animated, double seconds);
    // Dismisses without telling the delegate.
    void dismissAnimated(bool animated);
    bool isShowing() const { return m_showing; }

    const std::shared_ptr<View>& bubble() const { return m_bubble; }
    bool pointsDown() const { return m_pointsDown; }
    // The pointer's tip, on the edge of the view pointed at (own coordinates).
    Point pointerTip() const { return m_pointer.empty() ? Point {} : m_pointer[1]; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    explicit PopTipView(const std::string& message);

private:
    void dismissByUser();

    std::string m_message;
    Color m_bubbleColor { Color::rgb(40, 40, 40) };
    Color m_textColor { Color::white() };
    bool m_dismissTapAnywhere { false };
    std::weak_ptr<PopTipViewDelegate> m_delegate;
    std::weak_ptr<View> m_target;
    bool m_showing { false };
    bool m_pointsDown { false };
    core::DelayedCall m_autoDismiss;
    std::shared_ptr<View> m_bubble;
    std::shared_ptr<Label> m_label;
    // The pointer's corners: base, tip, base (empty until laid out).
    std::vector<Point> m_pointer;
};

} // namespace ui
