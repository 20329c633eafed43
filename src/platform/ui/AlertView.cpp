/*
 * Builds a centred alert box on a ChoiceOverlay: labels for the title and message, an optional
 * text field, and the buttons ChoiceOverlay makes from the title list, with cancel first when one
 * is given. The constructor makes and styles the views, didCreate fills in the text and styles the
 * buttons, and layoutSubviews stacks everything top to bottom and places the box. show presents on
 * the key window and focuses the text field only when the alert was not already up; willClose
 * takes that focus back. runCallback hands the pressed index to the single callback once.
 */
#include "platform/ui/AlertView.h"

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kBoxWidth = 270;
constexpr double kPadding = 16;
constexpr double kAlertButtonHeight = 44;
constexpr double kFieldHeight = 30;

// The cancel button first, then the others.
std::vector<std::string> alertTitles(std::optional<std::string> cancel, std::vector<std::string> others)
{
    std::vector<std::string> titles;
    if (cancel)
        titles.push_back(std::move(*cancel));
    for (auto& other : others)
        titles.push_back(std::move(other));
    return titles;
}
} // namespace

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles, Callback callback)
{
    return adopt(new AlertView(std::move(title), std::move(message), std::move(cancelButtonTitle),
                               std::move(otherButtonTitles), std::move(callback)));
}

std::shared_ptr<AlertView> AlertView::textInput(std::string title, std::string cancelTitle, std::string okTitle,
                                                std::function<void()> onCancel,
                                                std::function<void(const std::string& text)> onOk)
{
    // The cancel title is always given here, so index 0 is cancel and any other index is OK; the
    // field is checked because the style may have been set back to Default, which drops it.
    auto alert = create(std::move(title), {}, std::move(cancelTitle), { std::move(okTitle) },
                        [onCancel = std::move(onCancel), onOk = std::move(onOk)](AlertView& shown, int index) {
                            if (index == 0) {
                                if (onCancel)
                                    onCancel();
                                return;
                            }
                            if (onOk && shown.textField())
                                onOk(shown.textField()->text());
                        });
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    return alert;
}

AlertView::AlertView(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles, Callback callback)
    : ChoiceOverlay(alertTitles(cancelButtonTitle, std::move(otherButtonTitles)), cancelButtonTitle ? 0 : -1)
    , m_title(std::move(title))
    , m_message(std::move(message))
    , m_callback(std::move(callback))
    , m_box(View::create())
    , m_titleLabel(Label::create())
    , m_messageLabel(Label::create())
{
    m_box->setBackgroundColor(Color::white(0.97, 1));
    m_box->setCornerRadius(8);
    m_box->setClipsToBounds(true);
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_messageLabel->setFont(Font::systemFont(14));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    addSubview(m_box);
    m_box->addSubview(m_titleLabel);
    m_box->addSubview(m_messageLabel);
}

AlertView::~AlertView() = default;

void AlertView::didCreate()
{
    ChoiceOverlay::didCreate();
    m_titleLabel->setText(m_title);
    // An empty title or message hides its label, and layoutSubviews gives it no space.
    m_titleLabel->setHidden(m_title.empty());
    m_messageLabel->setText(m_message);
    m_messageLabel->setHidden(m_message.empty());
    // Only the cancel button is bold; every button gets a thin light-gray border.
    makeButtons(*m_box, [this](Button& button, int index) {
        if (index == cancelButtonIndex())
            button.titleLabel()->setFont(Font::boldSystemFont(17));
        button.setBorderWidth(0.5);
        button.setBorderColor(Color::lightGray());
    });
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    m_style = style;
    // The field is made once; setting PlainTextInput again keeps the same field and its text, and
    // Default removes it. Either way the box is laid out again to grow or shrink.
    if (style == AlertViewStyle::PlainTextInput && !m_textField) {
        m_textField = TextField::create();
        m_textField->setBorderStyle(TextBorderStyle::Line);
        m_textField->setBackgroundColor(Color::white());
        m_box->addSubview(m_textField);
    } else if (style == AlertViewStyle::Default && m_textField) {
        m_textField->removeFromSuperview();
        m_textField.reset();
    }
    setNeedsLayout();
}

bool AlertView::show()
{
    auto window = Window::keyWindow();
    if (!window) {
        SK_LOG_WARN("alert \"%s\" not shown: there is no key window", m_title.c_str());
        return false;
    }
    // An alert that is already up and presented again does not pull focus back into its field.
    const bool wasVisible = isVisible() && superviewPointer();
    presentOn(*window);
    if (!wasVisible && m_textField)
        m_textField->becomeFirstResponder();
    return true;
}

void AlertView::willClose()
{
    if (m_textField)
        m_textField->resignFirstResponder();
}

void AlertView::runCallback(int index)
{
    // Taken out first: a callback that drops its own alert stays valid to the end.
    auto callback = std::move(m_callback);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly; the
    // callback runs at most once.
    m_callback = nullptr;
    if (callback)
        callback(*this, index);
}

bool AlertView::dismissVisibleAlert()
{
    auto alert = visibleAlert();
    if (!alert)
        return false;
    // Clearing the callback first means close reports no index to anyone.
    alert->m_callback = nullptr;
    alert->close();
    return true;
}

void AlertView::layoutSubviews()
{
    // 270 - 2 * 16 = 238 points for labels and the field.
    const double inner = kBoxWidth - 2 * kPadding;
    double y = kPadding;
    if (!m_title.empty()) {
        const Size size = m_titleLabel->sizeThatFits({ inner, 1e6 });
        m_titleLabel->setFrame({ kPadding, y, inner, size.height });
        y += size.height + 6;
    }
    if (!m_message.empty()) {
        const Size size = m_messageLabel->sizeThatFits({ inner, 1e6 });
        m_messageLabel->setFrame({ kPadding, y, inner, size.height });
        y += size.height + 6;
    }
    if (m_textField) {
        m_textField->setFrame({ kPadding, y, inner, kFieldHeight });
        y += kFieldHeight + 6;
    }
    // With a 20-point title, no message and no field: y = 16 + 20 + 6 + 8 = 50, and two buttons
    // make the box 94 tall.
    y += kPadding / 2;
    // Two buttons sit side by side (cancel on the left); other counts stack.
    const auto& all = buttons();
    // The cancel button, when present, is always index 0, so this alone tells whether there is
    // one.
    const bool hasCancel = cancelButtonIndex() == 0;
    if (all.size() == 2) {
        all[0]->setFrame({ 0, y, kBoxWidth / 2, kAlertButtonHeight });
        all[1]->setFrame({ kBoxWidth / 2, y, kBoxWidth / 2, kAlertButtonHeight });
        y += kAlertButtonHeight;
    } else {
        // Stacked, the cancel button goes last, as on the phone.
        std::vector<std::shared_ptr<Button>> order(all.begin() + (hasCancel ? 1 : 0), all.end());
        if (hasCancel)
            order.push_back(all.front());
        for (auto& button : order) {
            button->setFrame({ 0, y, kBoxWidth, kAlertButtonHeight });
            y += kAlertButtonHeight;
        }
    }
    const Rect area = bounds();
    // Centred vertically by default.
    double top = (area.size.height - y) / 2;
    if (m_textField)
        top = std::min(top, std::max(20.0, area.size.height - Window::kKeyboardHeight - y - 10));
    // Centred horizontally: in a 320-wide area x = (320 - 270) / 2 = 25.
    m_box->setFrame({ area.origin.x + (area.size.width - kBoxWidth) / 2, area.origin.y + top, kBoxWidth, y });
}

} // namespace ui
