#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
}
class LMQTNetViewDelegate;

// The full-page "data failed to load" notice with a reload button: the
// picture "retryPicture", the texts "retryTitle" and "retrySubtitle", the
// button "retry".
class LMQTNetView : public ui::View {
public:
    // The full screen (0, 0, screenWidth, screenHeight).
    static std::shared_ptr<LMQTNetView> create();
    static std::shared_ptr<LMQTNetView> create(const ui::Rect& frame);

    std::shared_ptr<LMQTNetViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<LMQTNetViewDelegate>& delegate) { m_delegate = delegate; }

    // The reload button's action: tells the delegate the button's tag.
    void BtnAction(ui::Button& sender);

protected:
    explicit LMQTNetView(const ui::Rect& frame);
    void didCreate() override;

private:
    std::weak_ptr<LMQTNetViewDelegate> m_delegate;
};
