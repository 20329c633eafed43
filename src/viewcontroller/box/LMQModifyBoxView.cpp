/*
 * Builds a naming popup of fixed size and passes its two buttons' taps to a weakly held delegate.
 * didCreate lays out a title, a text field whose delegate is the view itself, and OK and Cancel
 * buttons made from a two-entry table. OKAction trims the field and hands the name over;
 * CancelAction only tells the delegate.
 */
#include "viewcontroller/box/LMQModifyBoxView.h"

#include "additions/NSStringAdditions.h"
#include "additions/UILabelAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "viewcontroller/box/LMQModifyBoxViewDelegate.h"

std::shared_ptr<LMQModifyBoxView> LMQModifyBoxView::create(const ui::Rect& frame,
    std::weak_ptr<LMQModifyBoxViewDelegate> delegate)
{
    return adopt(new LMQModifyBoxView(frame, std::move(delegate)));
}

// Only the frame's origin is used; the size is always kWidth x kHeight.
LMQModifyBoxView::LMQModifyBoxView(const ui::Rect& frame, std::weak_ptr<LMQModifyBoxViewDelegate> delegate)
    : ui::View({ frame.origin.x, frame.origin.y, kWidth, kHeight })
    , m_delegate(std::move(delegate))
{
}

void LMQModifyBoxView::didCreate()
{
    ui::View::didCreate();
    setBackgroundColor(ui::Color::white());
    setCornerRadius(6);

    addSubview(makeLabel({ 10, 0, 240, 40 }, "机顶盒命名",
        { .fontSize = 15, .color = ui::Color::black(), .alignment = ui::TextAlignment::Center }));

    m_nameTF = ui::TextField::create({ 5, 45, 250, 30 });
    m_nameTF->setIdentifier("name");
    m_nameTF->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    m_nameTF->setTextAlignment(ui::TextAlignment::Left);
    m_nameTF->setTextColor(ui::Color::black());
    m_nameTF->setFont(ui::Font::systemFont(15));
    m_nameTF->setBackgroundColor(ui::Color::clear());
    m_nameTF->setReturnKeyType(ui::ReturnKeyType::Done);
    m_nameTF->setAutocorrectionType(ui::TextAutocorrectionType::No);
    m_nameTF->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    m_nameTF->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    auto weak = weakSelf(this);
    m_nameTF->setDelegate(weak);
    addSubview(m_nameTF);

    // Two 100-point buttons and three equal gaps fill the width: gap = (260 - 200) / 3 = 20, so
    // the buttons start at x 20 and x 140.
    const double gap = (kWidth - 200) / 3;
    struct Choice {
        const char* title;
        const char* background;
        void (LMQModifyBoxView::*action)(ui::Button&);
    };
    const Choice choices[] = {
        { "确定", "live/button_paly1", &LMQModifyBoxView::OKAction },
        { "取消", "live/button_paly2", &LMQModifyBoxView::CancelAction },
    };
    for (int tag = 0; tag < 2; ++tag) {
        const Choice& choice = choices[tag];
        auto button = ui::Button::create(ui::ButtonType::Custom, { gap + tag * (gap + 100), 100, 100, 36 });
        // The tag is the button's index in choices: 0 for OK, 1 for Cancel.
        button->setTag(tag);
        button->setTitle(choice.title);
        button->setBackgroundImage(ui::Image::named(choice.background));
        // Each lambda captures its own member pointer, so one loop binds both actions.
        button->onTouchUpInside(
            core::weakCall(weak, [action = choice.action](LMQModifyBoxView& self, ui::Control& sender) {
                (self.*action)(static_cast<ui::Button&>(sender));
            }));
        addSubview(button);
    }
}

void LMQModifyBoxView::OKAction(ui::Button& sender)
{
    (void)sender;
    // No check for an empty name: an empty or blank field names the box "".
    const std::string name = trimmedWhitespaceAndNewlines(m_nameTF->text());
    // The keyboard is closed before the delegate is told, whether or not a delegate still exists.
    m_nameTF->resignFirstResponder();
    // If the delegate is gone, the name is dropped and the popup stays as it is.
    if (auto receiver = m_delegate.lock())
        receiver->finishAction(*this, name);
}

void LMQModifyBoxView::CancelAction(ui::Button& sender)
{
    (void)sender;
    m_nameTF->resignFirstResponder();
    if (auto receiver = m_delegate.lock())
        receiver->cancelAction();
}

bool LMQModifyBoxView::shouldReturn(ui::TextField& field)
{
    // The keyboard closes and false is returned; the name is handed over only by OK.
    field.resignFirstResponder();
    return false;
}
