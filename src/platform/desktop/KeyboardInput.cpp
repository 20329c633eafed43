/*
 * Routes committed text and editing keys to the window's first responder, but only when that is a
 * TextField in editing. editingField resolves the weak window and checks the responder on every
 * call. So every other method does nothing and returns false or empty once the window is gone or
 * editing has stopped.
 */
#include "platform/desktop/KeyboardInput.h"

#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cstdint>

namespace desktop {

KeyboardInput::KeyboardInput(std::weak_ptr<ui::Window> window)
    : m_window(std::move(window))
{
}

std::shared_ptr<ui::TextField> KeyboardInput::editingField() const
{
    auto window = m_window.lock();
    if (!window)
        return nullptr;
    auto field = std::dynamic_pointer_cast<ui::TextField>(window->firstResponder());
    return field && field->isEditing() ? field : nullptr;
}

std::optional<ui::Rect> KeyboardInput::editingRect() const
{
    auto field = editingField();
    if (!field)
        return std::nullopt;
    // A null target view maps the field's bounds into window points.
    return field->convertRectToView(field->bounds(), nullptr);
}

bool KeyboardInput::commit(const std::string& text)
{
    auto field = editingField();
    // An empty commit returns false without reaching the field.
    if (!field || text.empty())
        return false;
    return field->insertText(text);
}

bool KeyboardInput::press(Key key)
{
    auto field = editingField();
    if (!field)
        return false;
    switch (key) {
    case Key::Return:
        field->pressReturn();
        return true;
    case Key::Backspace:
        field->deleteBackward();
        return true;
    case Key::Left:
        field->moveCaret(-1);
        return true;
    case Key::Right:
        field->moveCaret(1);
        return true;
    case Key::Home:
        field->setCaretPosition(0);
        return true;
    case Key::End:
        // End asks for the largest possible caret position.
        field->setCaretPosition(SIZE_MAX);
        return true;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

} // namespace desktop
