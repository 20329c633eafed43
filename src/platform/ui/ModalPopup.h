#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

enum class ModalPopupBackground { Clear, Dimmed };

// Lays a content view in the middle of the key window over a background
// that catches every touch: a tap on the background (outside the content)
// dismisses the popup when shouldDismissOnBackgroundTouch, and the content
// keeps its own touches. While shown the window keeps the popup alive.
class ModalPopup : public View {
public:
    static std::shared_ptr<ModalPopup> create(const std::shared_ptr<View>& contentView,
                                              ModalPopupBackground background = ModalPopupBackground::Dimmed);
    ~ModalPopup() override;

    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    ModalPopupBackground background() const { return m_background; }
    bool shouldDismissOnBackgroundTouch() const { return m_dismissOnBackgroundTouch; }
    void setShouldDismissOnBackgroundTouch(bool on) { m_dismissOnBackgroundTouch = on; }
    // Runs after each dismissal, by tap or by code.
    std::function<void()> didFinishDismissing;

    // Shows on `window`, or the key window when none is given; false without one.
    bool show(bool animated, const std::shared_ptr<View>& window = nullptr);
    void dismiss(bool animated);
    bool isShowing() const { return m_showing; }

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

protected:
    ModalPopup(const std::shared_ptr<View>& contentView, ModalPopupBackground background);

private:
    std::shared_ptr<View> m_contentView;
    ModalPopupBackground m_background;
    bool m_dismissOnBackgroundTouch { true };
    bool m_showing { false };
};

} // namespace ui
