#pragma once

#include "platform/ui/View.h"

#include <memory>

// A view that keeps the touches landing on it: they reach nothing behind or
// above it (the player's bars over the video).
class NotRespondView : public ui::View {
public:
    static std::shared_ptr<NotRespondView> create(const ui::Rect& frame);

    void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
    void touchesEnded(const ui::Touches& touches, const ui::Event& event) override;

protected:
    using ui::View::View;
};
