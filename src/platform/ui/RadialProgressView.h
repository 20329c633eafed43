/*
 * Declares a step-based ring progress view. The step setters keep completedSteps within
 * 0..totalSteps and totalSteps at least 1. The appearance setters go through assignDisplayed, and
 * the centre text's visibility lives on the label itself.
 */
#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

class Label;

// A ring that fills clockwise from 12 o'clock: `completedSteps` of
// `totalSteps` in the completed colour, the rest in the incompleted colour,
// optionally with dividers between the steps and a centre percentage text.
class RadialProgressView : public View {
public:
    static std::shared_ptr<RadialProgressView> create(const Rect& frame = {}, int totalSteps = 100);
    ~RadialProgressView() override;

    int totalSteps() const { return m_totalSteps; }
    // At least 1.
    void setTotalSteps(int steps);
    int completedSteps() const { return m_completedSteps; }
    // Clamped to 0..totalSteps.
    void setCompletedSteps(int steps);
    // Always between 0 and 1, because the setters clamp completed steps to the total.
    double progress() const { return static_cast<double>(m_completedSteps) / m_totalSteps; }

    double thickness() const { return m_thickness; }
    // A zero or negative thickness becomes 1.
    void setThickness(double thickness) { assignDisplayed(m_thickness, thickness > 0 ? thickness : 1); }
    const Color& completedColor() const { return m_completedColor; }
    void setCompletedColor(const Color& color) { assignDisplayed(m_completedColor, color); }
    const Color& incompletedColor() const { return m_incompletedColor; }
    void setIncompletedColor(const Color& color) { assignDisplayed(m_incompletedColor, color); }
    bool isSliceDividerHidden() const { return m_sliceDividerHidden; }
    void setSliceDividerHidden(bool hidden) { assignDisplayed(m_sliceDividerHidden, hidden); }
    double sliceDividerThickness() const { return m_sliceDividerThickness; }
    // Taken as given, without any clamp.
    void setSliceDividerThickness(double thickness) { assignDisplayed(m_sliceDividerThickness, thickness); }
    bool isCenterTextHidden() const;
    void setCenterTextHidden(bool hidden);
    const std::shared_ptr<Label>& centerLabel() const { return m_centerLabel; }

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    // Protected, so instances come from create(), which adopts them.
    RadialProgressView(const Rect& frame, int totalSteps);

private:
    void updateText();

    // Replaced by the constructor's clamped argument.
    int m_totalSteps { 100 };
    int m_completedSteps { 0 };
    double m_thickness { 4 };
    Color m_completedColor { Color::rgb(0, 122, 255) };
    Color m_incompletedColor { Color::lightGray() };
    // Dividers are off until turned on; they are also skipped for a single step.
    bool m_sliceDividerHidden { true };
    double m_sliceDividerThickness { 1 };
    std::shared_ptr<Label> m_centerLabel;
};

} // namespace ui
