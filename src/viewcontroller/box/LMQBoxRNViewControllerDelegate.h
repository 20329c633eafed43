#pragma once

class LMQBoxRNViewController;

// Told once the naming screen has closed after the server accepted a name;
// the screen's boxModel() carries the box and its new name.
class LMQBoxRNViewControllerDelegate {
public:
    virtual ~LMQBoxRNViewControllerDelegate() = default;
    virtual void selectBoxName(LMQBoxRNViewController& controller) = 0;
};
