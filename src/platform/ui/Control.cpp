/*
 * Turns the touches on a control into its state bits and its registered actions. The touch
 * handlers drive highlight, call the tracking hooks and fire the matching ControlEvent through
 * sendActions. Every state setter repaints the control and calls stateDidChange. Actions are
 * stored in m_targets under increasing ids. A disabled control, or an empty touch set for began,
 * moved or ended, goes to View instead.
 */
#include "platform/ui/Control.h"

#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

namespace ui {

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled)
{
    // Setting the value it already has repaints nothing and does not call stateDidChange.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Disabling also drops the highlight directly, not through setHighlighted, so stateDidChange
    // is called once for both changes.
    if (!enabled)
        m_highlighted = false;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

unsigned Control::state() const
{
    // The bits are OR-ed together: a control that is highlighted and selected answers 1 | 4 = 5.
    unsigned s = ControlState::Normal;
    if (m_highlighted)
        s |= ControlState::Highlighted;
    if (!m_enabled)
        s |= ControlState::Disabled;
    if (m_selected)
        s |= ControlState::Selected;
    return s;
}

std::size_t Control::addTarget(ControlEvent event, Action action)
{
    // Ids start at 1 and only grow, so 0 is never returned and a removed id is never handed out
    // again.
    const std::size_t id = m_nextTargetId++;
    m_targets.push_back({ id, event, std::move(action) });
    return id;
}

void Control::removeTarget(std::size_t id)
{
    // An unknown id, or one already removed, leaves the list unchanged.
    std::erase_if(m_targets, [id](const Target& t) { return t.id == id; });
}

void Control::removeAllTargets(ControlEvent event)
{
    std::erase_if(m_targets, [event](const Target& t) { return t.event == event; });
}

bool Control::hasTargets(ControlEvent event) const
{
    return std::any_of(m_targets.begin(), m_targets.end(), [event](const Target& t) { return t.event == event; });
}

void Control::sendActions(ControlEvent event)
{
    // An action may close the screen that owns this control: keep it alive,
    // and work on a copy so actions can add or remove targets.
    const auto keep = weak_from_this().lock();
    // Collecting first means an action that an earlier action removes during this dispatch still
    // runs this time, and one added during it waits for the next dispatch.
    std::vector<Action> actions;
    for (const auto& target : m_targets) {
        if (target.event == event && target.action)
            actions.push_back(target.action);
    }
    for (const auto& action : actions)
        action(*this);
}

void Control::touchesBegan(const Touches& touches, const Event& event)
{
    // With no touch to read, or while disabled, the sequence is handled by View as if the control
    // were not there.
    if (!m_enabled || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    // This stays held for the whole handler, because setHighlighted and up to two sendActions
    // calls run one after another.
    const auto keep = weak_from_this().lock();
    const Touch& touch = touches.front();
    // What beginTracking answers decides whether continueTracking and endTracking run later in
    // this sequence.
    m_tracking = beginTracking(touch);
    m_wasInside = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    // With a double tap (tapCount 2), TouchDown fires first and TouchDownRepeat follows it.
    if (touch.tapCount > 1)
        sendActions(ControlEvent::TouchDownRepeat);
}

void Control::touchesMoved(const Touches& touches, const Event& event)
{
    if (!m_enabled || touches.empty()) {
        View::touchesMoved(touches, event);
        return;
    }
    const auto keep = weak_from_this().lock();
    const Touch& touch = touches.front();
    // Only the first touch is used, converted to the control's own coordinates, so isTouchInside
    // overrides see local points.
    const bool inside = isTouchInside(touch.locationInView(this));
    if (m_tracking)
        continueTracking(touch);
    // The highlight follows the finger: it goes off when a drag leaves the bounds and comes back
    // when the drag returns.
    setHighlighted(inside);
    m_wasInside = inside;
    sendActions(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const Touches& touches, const Event& event)
{
    if (!m_enabled || touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    const auto keep = weak_from_this().lock();
    const Touch& touch = touches.front();
    const bool inside = isTouchInside(touch.locationInView(this));
    if (m_tracking)
        endTracking(touch, inside);
    // Tracking ends even when the hook did not run, so the next sequence starts clean.
    m_tracking = false;
    setHighlighted(false);
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touches& touches, const Event& event)
{
    // There is no check for an empty touch set here, so an enabled control sends TouchCancel even
    // when no touches come with the cancel.
    if (!m_enabled) {
        View::touchesCancelled(touches, event);
        return;
    }
    const auto keep = weak_from_this().lock();
    if (m_tracking)
        cancelTracking();
    m_tracking = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel);
}

bool Control::preventsAncestorGesture(const GestureRecognizer& recognizer) const
{
    // A disabled control never blocks an ancestor's recognizer, even a tap-like one.
    return m_enabled && recognizer.isPreventedByControls();
}

} // namespace ui
