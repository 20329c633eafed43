#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <map>
#include <memory>

namespace ui {

// A horizontal slider. A drag that starts on the thumb moves it; the value
// follows the finger along the track. Continuous sliders send ValueChanged on
// every move, others once when the finger lifts (if the value changed).
// setValue from code sends nothing.
class Slider : public Control {
public:
    static std::shared_ptr<Slider> create(const Rect& frame = {});

    double value() const { return m_value; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_minimum; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximum; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous) { m_continuous = continuous; }

    const Color& minimumTrackTintColor() const { return m_minimumTrackColor; }
    void setMinimumTrackTintColor(const Color& color) { assignDisplayed(m_minimumTrackColor, color); }
    const Color& maximumTrackTintColor() const { return m_maximumTrackColor; }
    void setMaximumTrackTintColor(const Color& color) { assignDisplayed(m_maximumTrackColor, color); }
    void setThumbImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<Image> thumbImageForState(unsigned state) const;
    std::shared_ptr<Image> currentThumbImage() const;

    // Geometry (own coordinates): the track and the thumb at the present value.
    Rect trackRect() const;
    Rect thumbRect() const;

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit Slider(const Rect& frame = {});
    bool beginTracking(const Touch& touch) override;
    void continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch, bool inside) override;

private:
    Size thumbSize() const;
    double valueAt(double x) const;
    void moveTo(const Touch& touch);

    double m_value { 0 };
    double m_minimum { 0 };
    double m_maximum { 1 };
    bool m_continuous { true };
    Color m_minimumTrackColor { Color::rgb(0, 122, 255) };
    Color m_maximumTrackColor { Color::rgb(183, 183, 183) };
    std::map<unsigned, std::shared_ptr<Image>> m_thumbImages;
    double m_valueAtStart { 0 };
    double m_grabOffset { 0 };
};

} // namespace ui
