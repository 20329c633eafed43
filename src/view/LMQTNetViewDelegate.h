#pragma once

// Told when the button of the retry page is pressed.
class LMQTNetViewDelegate {
public:
    virtual ~LMQTNetViewDelegate() = default;
    // `tag`: the tag of the button pressed (always 0).
    virtual void clickNetV(long tag) = 0;
};
