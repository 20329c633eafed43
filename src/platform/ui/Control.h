#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace ui {

// Control events an action can be registered for.
enum class ControlEvent {
    TouchDown,
    TouchDownRepeat,   // after TouchDown, when the tap count is above 1
    TouchDragInside,
    TouchDragOutside,
    TouchUpInside,
    TouchUpOutside,
    TouchCancel,
    ValueChanged,
    EditingDidBegin,
    EditingChanged,
    EditingDidEnd,
    EditingDidEndOnExit, // the return key
};

// Control state bits; a state is Normal or a combination of the others.
namespace ControlState {
inline constexpr unsigned Normal = 0;
inline constexpr unsigned Highlighted = 1u << 0;
inline constexpr unsigned Disabled = 1u << 1;
inline constexpr unsigned Selected = 1u << 2;
} // namespace ControlState

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into actions: highlighted while a touch that began
// on it is inside its bounds, touch-up-inside only when the touch ends inside
// the bounds. A disabled control passes its touches up to the next responder
// (its superview) and fires nothing.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;


    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isTracking() const { return m_tracking; }
    // The state bits (ControlState).
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { m_hAlign = a; setNeedsLayout(); }
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { m_vAlign = a; setNeedsLayout(); }

    // Actions run in the order added. The returned id removes one.
    std::size_t addTarget(ControlEvent event, Action action);
    void removeTarget(std::size_t id);
    void removeAllTargets(ControlEvent event);
    bool hasTargets(ControlEvent event) const;
    // Runs the actions for `event` now (as the control does itself).
    void sendActions(ControlEvent event);

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    bool preventsAncestorGesture(const GestureRecognizer& recognizer) const override;

protected:
    explicit Control(const Rect& frame = {});
    // Tracking hooks for subclasses (slider, switch, text field); the base
    // already handles highlight and the touch events.
    virtual bool beginTracking(const Touch& touch) { (void)touch; return true; }
    virtual void continueTracking(const Touch& touch) { (void)touch; }
    virtual void endTracking(const Touch& touch, bool inside) { (void)touch; (void)inside; }
    virtual void cancelTracking() {}
    // Whether a point (own coordinates) counts as inside for touch-up-inside.
    virtual bool isTouchInside(Point point) const { return bounds().contains(point); }
    // Called whenever enabled, selected or highlighted changes.
    virtual void stateDidChange() {}

private:
    struct Target {
        std::size_t id;
        ControlEvent event;
        Action action;
    };
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_wasInside { false };
    ContentHorizontalAlignment m_hAlign { ContentHorizontalAlignment::Center };
    ContentVerticalAlignment m_vAlign { ContentVerticalAlignment::Center };
    std::vector<Target> m_targets;
    std::size_t m_nextTargetId { 1 };
};

} // namespace ui
