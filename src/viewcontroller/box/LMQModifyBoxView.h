#pragma once

#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class PopTipView;
class TextField;
}
class LMQModifyBoxViewDelegate;

// The popup in which a box is given a name of the user's own: a title, a
// text field, "确定" and "取消", 260 x 160 points whatever frame it is made
// with. OK hands the trimmed name to the delegate; a name that is empty once
// trimmed is refused with a hint bubble at the field instead. The field is
// "name".
class LMQModifyBoxView : public ui::View, public ui::TextFieldDelegate, public ui::PopTipViewDelegate {
public:
    static constexpr double kWidth = 260;
    static constexpr double kHeight = 160;
    static constexpr const char* kEmptyNameHint = "请输入机顶盒名称";
    // Seconds the hint shows.
    static constexpr double kHintSeconds = 1.0;

    static std::shared_ptr<LMQModifyBoxView> create(const ui::Rect& frame = {});

    std::shared_ptr<LMQModifyBoxViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LMQModifyBoxViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void OKAction(ui::Button& sender);
    void CancelAction(ui::Button& sender);

    // The return key closes the keyboard only.
    bool shouldReturn(ui::TextField& field) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

    // The hint bubble while it shows.
    const std::shared_ptr<ui::PopTipView>& popTipView() const { return m_popTipView; }

protected:
    explicit LMQModifyBoxView(const ui::Rect& frame);
    void didCreate() override;

private:
    std::weak_ptr<LMQModifyBoxViewDelegate> m_delegate;
    std::shared_ptr<ui::TextField> m_nameTF;
    std::shared_ptr<ui::PopTipView> m_popTipView;
};
