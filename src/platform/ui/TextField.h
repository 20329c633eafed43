#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/Utf16.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ui {

class TextLayout;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class TextAutocorrectionType { Default, No, Yes };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };

// One line of editable text. Editing happens while it is the window's first
// responder (the keyboard is up then); a tap on it asks for that and puts the
// caret where the finger was. insertText and deleteBackward act at the caret;
// they, the clear button and the return key go through the delegate's
// questions like the phone's keyboard, and a change sends EditingChanged.
// setText from code asks nobody and puts the caret at the end. While editing,
// a text wider than the field scrolls sideways so that the caret stays in
// view; it shows from its start when it fits and once editing ends.
class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder) { assignDisplayed(m_placeholder, placeholder); }
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color) { assignDisplayed(m_textColor, color); }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { assignDisplayed(m_alignment, alignment); }
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    // The return key is disabled while the text is empty.
    bool enablesReturnKeyAutomatically() const { return m_enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool on) { m_enablesReturnKeyAutomatically = on; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    TextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(TextAutocorrectionType type) { m_autocorrection = type; }
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_autocapitalization = type; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<TextFieldDelegate>& delegate) { m_delegate = delegate; }

    bool isEditing() const { return m_editing; }
    bool isClearButtonVisible() const;
    bool isReturnKeyEnabled() const;
    // Where the clear button sits (own coordinates).
    Rect clearButtonRect() const;

    // The caret, in UTF-16 units of the text (0 to its length).
    std::size_t caretPosition() const { return m_caret; }
    // A position past the text is its end; one inside a surrogate pair, the
    // pair's start.
    void setCaretPosition(std::size_t position);
    // By whole characters, back when negative; false when the caret stood
    // at that end already.
    bool moveCaret(int characters);
    // Where the caret is drawn while editing (own coordinates).
    Rect caretRect() const;
    // The caret position nearest to a point (own coordinates) of the text
    // as it is drawn now.
    std::size_t caretPositionAt(Point point) const;

    // The keyboard. Each answers whether the text changed / the key was taken;
    // nothing happens while not editing.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replaceCharacters(TextRange range, const std::string& replacement);
    bool pressReturn();
    bool pressClearButton();

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool needsKeyboard() const override { return true; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    explicit TextField(const Rect& frame = {});
    void endTracking(const Touch& touch, bool inside) override;

private:
    Rect textRect() const;
    // The text as drawn: bullets for secure entry, bad bytes repaired; each
    // UTF-16 position is the same as in the text.
    std::string shownText() const;
    // Where the laid-out shown text starts (own coordinates) in `area`.
    Point textOrigin(const TextLayout& layout, const Rect& area) const;
    // Scrolls the text as little as needed to keep the caret in view while
    // editing, and back to its start when it fits or editing ends.
    void keepCaretInView();

    std::string m_text;
    std::string m_placeholder;
    Font m_font { Font::systemFont(17) };
    Color m_textColor { Color::black() };
    TextAlignment m_alignment { TextAlignment::Left };
    TextBorderStyle m_borderStyle { TextBorderStyle::None };
    TextFieldViewMode m_clearButtonMode { TextFieldViewMode::Never };
    ReturnKeyType m_returnKeyType { ReturnKeyType::Default };
    KeyboardType m_keyboardType { KeyboardType::Default };
    TextAutocorrectionType m_autocorrection { TextAutocorrectionType::Default };
    TextAutocapitalizationType m_autocapitalization { TextAutocapitalizationType::Sentences };
    bool m_enablesReturnKeyAutomatically { false };
    bool m_secure { false };
    bool m_editing { false };
    std::size_t m_caret { 0 };
    // How far the text is scrolled to the left, in points.
    double m_scrollX { 0 };
    std::weak_ptr<TextFieldDelegate> m_delegate;
};

} // namespace ui
