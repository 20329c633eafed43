#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/Touch.h"

#include <memory>

namespace ui {

class Window;

// Something that takes part in touch delivery and keyboard focus: views, and
// the controllers that own them (a controller puts itself between its view and
// that view's superview through View::setNextResponderOverride).
//
// The touches methods' default is to pass the call on to nextResponder(), so a
// touch nobody handles climbs the chain of superviews up to the window.
class Responder : public core::Creatable<Responder> {
public:
    ~Responder() override = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touches& touches, const Event& event);
    virtual void touchesMoved(const Touches& touches, const Event& event);
    virtual void touchesEnded(const Touches& touches, const Event& event);
    virtual void touchesCancelled(const Touches& touches, const Event& event);

    // First responder (the keyboard's owner). Only a responder inside a window
    // can become first responder; the window keeps track (Window::firstResponder)
    // and shows or hides the keyboard for responders that need it.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // A responder that types text wants the keyboard while it is first responder.
    virtual bool needsKeyboard() const { return false; }

    // The window this responder belongs to, when any.
    virtual std::shared_ptr<Window> responderWindow() const { return nullptr; }

protected:
    Responder() = default;
};

} // namespace ui
