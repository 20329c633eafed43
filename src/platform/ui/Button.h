#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ButtonType {
    Custom, // no look of its own: white titles, images as given
    System, // tinted (blue) titles that dim while highlighted
};

// A button: per-state title, title colour, image and background image. The
// state's value falls back as on the phone: the exact state, then selected,
// then highlighted, then disabled, then normal. The image and title sit side
// by side (image first) by the content alignment, each shifted by its own edge
// insets; the background image fills the bounds. titleLabel() and imageView()
// are real subviews; further subviews may be added inside.
class Button : public Control {
public:
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom, const Rect& frame = {});

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state = ControlState::Normal);
    void setTitleColor(const Color& color, unsigned state = ControlState::Normal);
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    // The value set for exactly that state (no fall-back).
    std::optional<std::string> titleForState(unsigned state) const;
    std::shared_ptr<Image> imageForState(unsigned state) const;
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;

    // What shows in the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    const EdgeInsets& contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets) { m_contentEdgeInsets = insets; setNeedsLayout(); }
    const EdgeInsets& titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets) { m_titleEdgeInsets = insets; setNeedsLayout(); }
    const EdgeInsets& imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets) { m_imageEdgeInsets = insets; setNeedsLayout(); }

    // Shortcuts for the two actions screens use.
    void onTouchUpInside(Action action) { addTarget(ControlEvent::TouchUpInside, std::move(action)); }
    void onTouchDown(Action action) { addTarget(ControlEvent::TouchDown, std::move(action)); }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    void stateDidChange() override;

private:
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void refreshContent();

    ButtonType m_type;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, std::shared_ptr<Image>> m_images;
    std::map<unsigned, std::shared_ptr<Image>> m_backgroundImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_contentEdgeInsets;
    EdgeInsets m_titleEdgeInsets;
    EdgeInsets m_imageEdgeInsets;
};

} // namespace ui
