#pragma once

#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class TextField;
}
class LMQModifyBoxViewDelegate;

// The popup in which a box is given a name of the user's own: a title, a
// text field, "确定" and "取消", 260 x 160 points whatever frame it is made
// with. OK hands the trimmed name to the delegate, also when it is empty.
// The field is "name".
class LMQModifyBoxView : public ui::View, public ui::TextFieldDelegate {
public:
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 160;

    static std::shared_ptr<LMQModifyBoxView> create(const ui::Rect& frame,
        std::weak_ptr<LMQModifyBoxViewDelegate> delegate);

    void OKAction(ui::Button& sender);
    void CancelAction(ui::Button& sender);

    // The return key closes the keyboard only.
    bool shouldReturn(ui::TextField& field) override;

protected:
    LMQModifyBoxView(const ui::Rect& frame, std::weak_ptr<LMQModifyBoxViewDelegate> delegate);
    void didCreate() override;

private:
    std::weak_ptr<LMQModifyBoxViewDelegate> m_delegate;
    std::shared_ptr<ui::TextField> m_nameTF;
};
