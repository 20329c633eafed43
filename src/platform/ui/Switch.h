/*
 * Declares the on/off switch: its state and three tint colours, whose setters all go through
 * assignDisplayed. The code is built through create, which wraps the protected constructor, and
 * tap handling and drawing live in Switch.cpp.
 */
#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch of the phone's fixed size (51 x 31). A tap flips it and
// sends ValueChanged; setOn from code sends nothing.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(const Rect& frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    const Color& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(const Color& color) { assignDisplayed(m_onTintColor, color); }
    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color) { assignDisplayed(m_tintColor, color); }
    const Color& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(const Color& color) { assignDisplayed(m_thumbTintColor, color); }

    // Both the constructor and sizeThatFits use this size, so the size of any frame passed in is
    // replaced by it.
    static constexpr Size kSize { 51, 31 };
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit Switch(const Rect& frame = {});
    void endTracking(const Touch& touch, bool inside) override;

private:
    // Stays off until a tap or setOn changes it.
    bool m_on { false };
    Color m_onTintColor { Color::rgb(76, 217, 100) };
    Color m_tintColor { Color::rgb(229, 229, 229) };
    Color m_thumbTintColor { Color::white() };
};

} // namespace ui
