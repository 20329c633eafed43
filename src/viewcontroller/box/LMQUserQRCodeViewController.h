#pragma once

#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "viewcontroller/box/LMQRCodeViewDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class PopTipView;
class TextField;
}

// "连接机顶盒" for a box whose QR code cannot be read: the user types the
// number shown under the code. Presented over a scanner; confirming closes
// both and then hands the trimmed number to the scanner's delegate (the box
// list) as LMQCodeKindTyped. An empty number is refused with a hint bubble
// at the field. The field is "number", the button "confirm".
class LMQUserQRCodeViewController : public SPViewController, public ui::TextFieldDelegate,
                                    public ui::PopTipViewDelegate {
public:
    static constexpr const char* kEmptyNumberHint = "请正确输入设备编号";
    // Seconds the hint shows.
    static constexpr double kHintSeconds = 1.0;

    // The number goes to `delegate`, the scanner's.
    static std::shared_ptr<LMQUserQRCodeViewController> create(std::weak_ptr<LMQRCodeViewDelegate> delegate);

    void viewDidLoad() override;

    // The confirm button (and the return key): hands the number over.
    void addBoxAction(ui::Button* sender);
    // Closes this screen and the scanner under it; nothing is handed over.
    void BackAction(ui::Button& sender);
    void helpAction(ui::Button& sender);

    bool shouldReturn(ui::TextField& field) override;
    void popTipViewWasDismissedByUser(ui::PopTipView& popTipView) override;

    // The hint bubble while it shows.
    const std::shared_ptr<ui::PopTipView>& popTipView() const { return m_popTipView; }

protected:
    explicit LMQUserQRCodeViewController(std::weak_ptr<LMQRCodeViewDelegate> delegate);

private:
    void showHint();

    std::weak_ptr<LMQRCodeViewDelegate> m_delegate;
    std::shared_ptr<ui::TextField> m_textField;
    std::shared_ptr<ui::PopTipView> m_popTipView;
};
