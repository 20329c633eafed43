#pragma once

#include "platform/ui/ChoiceOverlay.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;
class TextField;

enum class AlertViewStyle { Default, PlainTextInput };

// A modal alert laid over the key window: title (may be empty), message, an
// optional cancel button and other buttons, and one callback told which
// button closed it (ChoiceOverlay: press, indexes, stacking).
//
// Button indexes follow the phone platform: with a cancel button it is
// index 0 and the other buttons are 1..n in the order given; without one the
// other buttons are 0..n-1.
class AlertView : public ChoiceOverlay {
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

    // Shows on the key window (false, logged, when there is none).
    bool show();

    // The alert now on top of the key window, if any.
    static std::shared_ptr<AlertView> visibleAlert() { return topmostShown<AlertView>(); }
    // Closes that alert without animation and without its callback (a screen
    // that ends takes its alert with it). False when none is shown.
    static bool dismissVisibleAlert();

    void layoutSubviews() override;

protected:
    AlertView(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles, Callback callback);
    void didCreate() override;
    void runCallback(int index) override;
    void willClose() override;

private:
    std::string m_title;
    std::string m_message;
    AlertViewStyle m_style { AlertViewStyle::Default };
    Callback m_callback;

    std::shared_ptr<View> m_box;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::shared_ptr<TextField> m_textField;
};

} // namespace ui
