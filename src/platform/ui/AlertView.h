#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;
class TextField;

enum class AlertViewStyle { Default, PlainTextInput };

// A modal alert laid over the key window: title (may be empty), message, an
// optional cancel button and other buttons, and one callback told which
// button closed it.
//
// Button indexes follow the phone platform: with a cancel button it is
// index 0 and the other buttons are 1..n in the order given; without one the
// other buttons are 0..n-1. A press removes the alert, then runs the callback.
//
// While shown the window keeps the alert alive; several alerts stack, the
// last shown on top.
class AlertView : public View {
public:
    using Callback = std::function<void(AlertView& alert, int buttonIndex)>;

    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles, Callback callback = {});
    // A prompt with one text field and cancel / OK buttons; `onOk` gets the
    // field's text as typed.
    static std::shared_ptr<AlertView> textInput(std::string title, std::string cancelTitle, std::string okTitle,
                                                std::function<void()> onCancel,
                                                std::function<void(const std::string& text)> onOk);

    ~AlertView() override;

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle style);
    // The field of a PlainTextInput alert; none for the default style.
    const std::shared_ptr<TextField>& textField() const { return m_textField; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // -1 when the alert has no cancel button.
    int cancelButtonIndex() const { return m_hasCancel ? 0 : -1; }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }

    // Shows on the key window (false, logged, when there is none).
    bool show();
    bool isVisible() const { return m_visible; }
    // Closes the alert as if button `index` was pressed (the callback runs);
    // an index out of range closes it without the callback.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // Presses the first button with that title; false when none has it.
    bool pressButtonWithTitle(const std::string& title);

    // The alert now on top of the key window, if any.
    static std::shared_ptr<AlertView> visibleAlert();
    // Closes that alert without animation and without its callback (a screen
    // that ends takes its alert with it). False when none is shown.
    static bool dismissVisibleAlert();

    void layoutSubviews() override;

protected:
    AlertView(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles, Callback callback);
    void didCreate() override;

private:
    void close();

    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttonTitles;
    bool m_hasCancel { false };
    AlertViewStyle m_style { AlertViewStyle::Default };
    Callback m_callback;
    bool m_visible { false };

    std::shared_ptr<View> m_box;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::shared_ptr<TextField> m_textField;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

} // namespace ui
