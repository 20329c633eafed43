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
    static std::shared_ptr<LMQTNetView> create(std::weak_ptr<LMQTNetViewDelegate> delegate);
    static std::shared_ptr<LMQTNetView> create(const ui::Rect& frame, std::weak_ptr<LMQTNetViewDelegate> delegate);

    // The reload button's action: tells the delegate the button's tag.
    void BtnAction(ui::Button& sender);

protected:
    LMQTNetView(const ui::Rect& frame, std::weak_ptr<LMQTNetViewDelegate> delegate);
    void didCreate() override;

private:
    std::weak_ptr<LMQTNetViewDelegate> m_delegate;
};
