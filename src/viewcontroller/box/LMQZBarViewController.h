#pragma once

#include "viewcontroller/box/LMQCodeScanViewController.h"

#include <memory>

// The scanner of older systems: reads every kind of code the reader knows
// and reports only the code itself, once it has closed.
class LMQZBarViewController : public LMQCodeScanViewController {
public:
    static std::shared_ptr<LMQZBarViewController> create(std::weak_ptr<LMQRCodeViewDelegate> delegate);

protected:
    using LMQCodeScanViewController::LMQCodeScanViewController;
    bool readsQRCodesOnly() const override { return false; }
    bool announcesCode() const override { return false; }
};
