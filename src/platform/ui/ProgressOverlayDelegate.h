#pragma once

namespace ui {

class ProgressOverlay;

// Told once each time a shown overlay hides (by hand or when its task returned).
class ProgressOverlayDelegate {
public:
    virtual ~ProgressOverlayDelegate() = default;
    virtual void hudWasHidden(ProgressOverlay& overlay) = 0;
};

} // namespace ui
