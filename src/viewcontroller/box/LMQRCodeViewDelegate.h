#pragma once

#include "viewcontroller/box/LMQCodeKind.h"

#include <string>

// The receiver of a box code: the box list, told by the scanners and the
// manual entry.
class LMQRCodeViewDelegate {
public:
    virtual ~LMQRCodeViewDelegate() = default;
    // The camera scanner found a code and is about to close.
    virtual void codeViewStart() = 0;
    // A code, as read or typed (typed ones trimmed), after the screens that
    // read it have closed.
    virtual void codeViewResult(LMQCodeKind kind, const std::string& Data) = 0;
};
