#pragma once

#include <string>

class LMQModifyBoxView;

// The receiver of the naming popup's buttons.
class LMQModifyBoxViewDelegate {
public:
    virtual ~LMQModifyBoxViewDelegate() = default;
    // OK with the typed name, trimmed (possibly empty).
    virtual void finishAction(LMQModifyBoxView& view, const std::string& Text) = 0;
    virtual void cancelAction() = 0;
};
