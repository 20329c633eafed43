#pragma once

#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "viewcontroller/box/LMQRCodeViewDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class PopTipView;
class TextField;
}
class LMQTitleBar;

// "连接机顶盒" for a box whose QR code cannot be read: the user types the
// number shown under the code. Presented over a scanner; confirming closes
// both and then hands the trimmed number to the scanner's delegate (the box
// list) as LMQCodeKindTyped. An empty number is refused with a hint bubble
// at the field.
class LMQUserQRCodeViewController : public SPViewController, public ui::TextFieldDelegate,
                                    public ui::PopTipViewDelegate {
public:
    static constexpr const char* kEmptyNumberHint = "请正确输入设备编号";
    // Seconds the hint shows.
    static constexpr double kHintSeconds = 1.0;

    static std::shared_ptr<LMQUserQRCodeViewController> create();

    std::shared_ptr<LMQRCodeViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LMQRCodeViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // The confirm button (and the return key): hands the number over.
    void addBoxAction(ui::Button* sender);
    // Closes this screen and the scanner under it; nothing is handed over.
    void BackAction(ui::Button& sender);
    void helpAction(ui::Button& sender);

    bool shouldReturn(ui::TextField& field) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::TextField>& textField() const { return m_textField; }
    const std::shared_ptr<ui::PopTipView>& popTipView() const { return m_popTipView; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return m_confirmButton; }

protected:
    LMQUserQRCodeViewController() = default;

private:
    void showHint();

    std::weak_ptr<LMQRCodeViewDelegate> m_delegate;
    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<ui::ImageView> m_inputFrame;
    std::shared_ptr<ui::TextField> m_textField;
    std::shared_ptr<ui::PopTipView> m_popTipView;
    std::shared_ptr<ui::Button> m_confirmButton;
};
