#pragma once

#include "viewcontroller/box/LMQCodeScanViewController.h"

#include <memory>

// The camera scanner of current systems: reads QR codes only, and tells its
// delegate (codeViewStart) as soon as it has a code, before it closes.
class LMQQRCodeViewController : public LMQCodeScanViewController {
public:
    static std::shared_ptr<LMQQRCodeViewController> create(std::weak_ptr<LMQRCodeViewDelegate> delegate);

protected:
    using LMQCodeScanViewController::LMQCodeScanViewController;
    bool readsQRCodesOnly() const override { return true; }
    bool announcesCode() const override { return true; }
};
