#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class TextField;
class Window;
} // namespace ui

namespace desktop {

// The desktop's keyboard as the phone's: text that the input method commits
// (letters, or Chinese characters chosen in its candidate list) is typed into
// the first responder at the caret, Backspace deletes the character before
// the caret, the arrow keys, Home and End move the caret and Return is the
// keyboard's return key. Nothing happens while no text field is being
// edited. Main thread.
class KeyboardInput {
public:
    enum class Key { Return, Backspace, Left, Right, Home, End };

    explicit KeyboardInput(std::weak_ptr<ui::Window> window);

    // The text field being edited, when any.
    std::shared_ptr<ui::TextField> editingField() const;
    bool isEditing() const { return editingField() != nullptr; }
    // Where the field being edited is (window points): the input method
    // places its candidate list beside it.
    std::optional<ui::Rect> editingRect() const;

    // False when no field is being edited (or it refused the text).
    bool commit(const std::string& text);
    // False when no field is being edited (the key is then the window's).
    bool press(Key key);

private:
    std::weak_ptr<ui::Window> m_window;
};

} // namespace desktop
