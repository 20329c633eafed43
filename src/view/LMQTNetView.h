#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
}
class LMQTNetViewDelegate;

// The full-page "data failed to load" notice with a reload button.
class LMQTNetView : public ui::View {
public:
    // The full screen (0, 0, screenWidth, screenHeight).
    static std::shared_ptr<LMQTNetView> create();
    static std::shared_ptr<LMQTNetView> create(const ui::Rect& frame);

    std::shared_ptr<LMQTNetViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQTNetViewDelegate>& delegate) { m_delegate = delegate; }

    // The reload button's action: tells the delegate the button's tag.
    void BtnAction(ui::Button& sender);

    const std::shared_ptr<ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& subtitleLabel() const { return m_subtitleLabel; }
    const std::shared_ptr<ui::Button>& button() const { return m_button; }

protected:
    explicit LMQTNetView(const ui::Rect& frame);
    void didCreate() override;

private:

    std::weak_ptr<LMQTNetViewDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_subtitleLabel;
    std::shared_ptr<ui::Button> m_button;
};
