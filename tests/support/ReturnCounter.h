#pragma once

#include "platform/ui/TextFieldDelegate.h"

namespace test {

// A text field's delegate that counts the return keys it was asked about
// and lets each one through.
class ReturnCounter : public ui::TextFieldDelegate {
public:
    bool shouldReturn(ui::TextField&) override
    {
        ++returns;
        return true;
    }
    int returns { 0 };
};

} // namespace test
