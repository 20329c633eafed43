#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner. Hidden while stopped (unless told otherwise); the spokes' phase
// is drawn from the clock, so a headless snapshot shows a still frame.
class ActivityIndicator : public View {
public:
    static std::shared_ptr<ActivityIndicator> create(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle style);
    const Color& color() const { return m_color; }
    void setColor(const Color& color) { assignDisplayed(m_color, color); }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // Its spokes turn with the clock while it animates.
    bool drawsContinuously() const override { return m_animating; }

    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

private:
    ActivityIndicatorStyle m_style;
    Color m_color;
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
};

} // namespace ui
