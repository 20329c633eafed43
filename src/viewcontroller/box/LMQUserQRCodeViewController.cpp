/*
 * Runs the number-entry screen shown over a scanner. viewDidLoad places a borderless field inside
 * an input image, three help lines and a confirm button, all scaled by designScale. Confirm or the
 * return key trims the field. An empty result shows a hint bubble, kept in m_popTipView until the
 * user dismisses it. A number closes this screen without animation, then the scanner under it with
 * animation, and only after that calls the delegate's codeViewResult with LMQCodeKindTyped.
 */
#include "viewcontroller/box/LMQUserQRCodeViewController.h"

#include "additions/NSStringAdditions.h"
#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/TextField.h"
#include "view/HintBubble.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/box/LMQBoxHelp.h"

std::shared_ptr<LMQUserQRCodeViewController> LMQUserQRCodeViewController::create(
    std::weak_ptr<LMQRCodeViewDelegate> delegate)
{
    return adopt(new LMQUserQRCodeViewController(std::move(delegate)));
}

LMQUserQRCodeViewController::LMQUserQRCodeViewController(std::weak_ptr<LMQRCodeViewDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

// ---- Building the views -----------------------------------------------------------

void LMQUserQRCodeViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    // h places the confirm button 70 design points above the bottom: on a 480-point-high screen
    // with s = 1 it sits at y 410.
    const double h = rootView()->bounds().size.height;
    const double s = designScale();
    auto weak = weakSelf(this);

    auto titleBar = LMQTitleBar::addTo(*this, "连接机顶盒", 0.5);
    LMQBoxHelp::addButton(*titleBar, titleBar->bounds().size.width - 44.5,
        core::weakCall(weak, &LMQUserQRCodeViewController::helpAction));

    auto inputFrame = ui::ImageView::create(ui::Image::named("mine_picture_history/image_input"));
    inputFrame->setFrame({ 22.5 * s, 80 * s, 275 * s, 36 * s });
    // The field is a subview of this image, so the image takes touches on the field's behalf.
    inputFrame->setUserInteractionEnabled(true);
    rootView()->addSubview(inputFrame);

    // The frame is in the image's coordinates: it starts 2 points in and ends 2 points before the
    // 275-point image's right edge.
    m_textField = ui::TextField::create({ 2 * s, 0, 271 * s, 36 * s });
    m_textField->setIdentifier("number");
    m_textField->setBorderStyle(ui::TextBorderStyle::None);
    m_textField->setTextAlignment(ui::TextAlignment::Left);
    m_textField->setTextColor(ui::Color::black());
    m_textField->setFont(ui::Font::systemFont(16 * s));
    m_textField->setBackgroundColor(ui::Color::clear());
    m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
    m_textField->setAutocorrectionType(ui::TextAutocorrectionType::No);
    m_textField->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    m_textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_textField->setDelegate(weak);
    inputFrame->addSubview(m_textField);

    struct Line {
        const char* text;
        ui::Rect frame;
    };
    const Line lines[] = {
        { "1.请进入电视右上角“多屏互动页面”", { 22.5 * s, 130 * s, 275 * s, 20 * s } },
        { "2.输入多屏互动页面右下方的连接二维码", { 22.5 * s, 150 * s, 275 * s, 20 * s } },
        { "下方的数字进行连接。", { 40 * s, 170 * s, 200 * s, 20 * s } },
    };
    for (const Line& line : lines)
        rootView()->addSubview(makeLabel(line.frame, line.text, { .fontSize = 15 * s, .color = secondaryTextColor() }));

    // Its x is 8 points on every screen.
    auto confirm = ui::Button::create(ui::ButtonType::Custom, { 8, h - 70 * s, 304 * s, 50 * s });
    confirm->setIdentifier("confirm");
    confirm->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1"));
    confirm->setTitle("确定");
    confirm->setTitleColor(ui::Color::white());
    confirm->titleLabel()->setFont(ui::Font::systemFont(18 * s));
    // The sender is passed as a pointer because addBoxAction also runs with nullptr from the
    // return key.
    confirm->onTouchUpInside(core::weakCall(weak, [](LMQUserQRCodeViewController& self, ui::Control& sender) {
        self.addBoxAction(static_cast<ui::Button*>(&sender));
    }));
    rootView()->addSubview(confirm);
}

// ---- The user's actions -------------------------------------------------------------

void LMQUserQRCodeViewController::addBoxAction(ui::Button* sender)
{
    (void)sender;
    // The keyboard closes first, even when the number is refused.
    m_textField->resignFirstResponder();
    // Blank input, such as three spaces, trims to empty and counts as no number.
    const std::string number = trimmedWhitespaceAndNewlines(m_textField->text());
    if (number.empty()) {
        showHint();
        return;
    }
    // This screen goes at once, the scanner under it with its animation,
    // and only then does the list hear of the number.
    auto scanner = presentingViewController();
    auto told = core::weakCall(m_delegate, [number](LMQRCodeViewDelegate& list) {
        list.codeViewResult(LMQCodeKindTyped, number);
    });
    // If there is no presenting screen, the delegate is told directly once this screen has closed.
    dismissViewController(false, [scanner, told] {
        if (scanner)
            scanner->dismissViewController(true, told);
        else
            told();
    });
}

void LMQUserQRCodeViewController::showHint()
{
    // A second empty try while the bubble shows does not add another bubble.
    if (m_popTipView)
        return;
    // The bubble points at the field, is shown in this screen's view, reports its dismissal back
    // here and is given kHintSeconds.
    m_popTipView = showHintBubble(kEmptyNumberHint, m_textField, view(), weakSelf(this), kHintSeconds);
}

void LMQUserQRCodeViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    auto scanner = presentingViewController();
    // This uses the same order as confirming: this screen closes at once, then the scanner with
    // its animation, and the delegate hears nothing.
    dismissViewController(false, [scanner] {
        if (scanner)
            scanner->dismissViewController(true);
    });
}

void LMQUserQRCodeViewController::helpAction(ui::Button& sender)
{
    (void)sender;
    LMQBoxHelp::present(*this);
}

bool LMQUserQRCodeViewController::shouldReturn(ui::TextField& field)
{
    field.resignFirstResponder();
    // The emptiness check is made here too; addBoxAction then trims again and hands the number
    // over.
    if (trimmedWhitespaceAndNewlines(field.text()).empty())
        showHint();
    else
        addBoxAction(nullptr);
    return false;
}

void LMQUserQRCodeViewController::popTipViewWasDismissedByUser(ui::PopTipView& popTipView)
{
    (void)popTipView;
    // Clearing the stored bubble lets showHint show a new one on the next empty try.
    m_popTipView.reset();
}
