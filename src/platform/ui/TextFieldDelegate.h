#pragma once

#include "platform/ui/Utf16.h"

#include <string>

namespace ui {

class TextField;

// What a text field asks and tells its owner. Every answer defaults to yes,
// as when the owner does not implement the question.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool shouldBeginEditing(TextField& field) { (void)field; return true; }
    virtual void didBeginEditing(TextField& field) { (void)field; }
    virtual bool shouldEndEditing(TextField& field) { (void)field; return true; }
    virtual void didEndEditing(TextField& field) { (void)field; }
    // `range` in UTF-16 units of the present text; `replacement` is what would go there.
    virtual bool shouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement)
    {
        (void)field;
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool shouldClear(TextField& field) { (void)field; return true; }
    virtual bool shouldReturn(TextField& field) { (void)field; return true; }
};

} // namespace ui
