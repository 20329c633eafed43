#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {
class PanGestureRecognizer;
class View;
}
class PlayerGesturesDelegate;

// The player's gestures on its video: a tap, a double tap and, once the
// media player is there, a pan whose sideways direction moves the position.
// A touch the delegate keeps (on the bars, an open panel) reaches none of
// them.
class PlayerGestures : public std::enable_shared_from_this<PlayerGestures> {
public:
    // The pan's direction: none, up, down, right, left.
    enum Direction { kNone = 0, kUp = 1, kDown = 2, kRight = 3, kLeft = 4 };

    // Adds the taps to `view`.
    static std::shared_ptr<PlayerGestures> create(const std::shared_ptr<ui::View>& view,
        std::weak_ptr<PlayerGesturesDelegate> delegate);

    // Adds the pan (once).
    void addPan();
    Direction direction() const { return m_direction; }

    // The direction of a pan's translation `t` after the previous one;
    // `previousX` is the last translation's x.
    static Direction determineCameraDirectionIfNeeded(ui::Point t, double previousX, Direction previous);

private:
    PlayerGestures(const std::shared_ptr<ui::View>& view, std::weak_ptr<PlayerGesturesDelegate> delegate);
    void addTaps();
    bool receives(const ui::View* hit) const;
    void handlePan(ui::PanGestureRecognizer& pan);

    std::weak_ptr<ui::View> m_view;
    std::weak_ptr<PlayerGesturesDelegate> m_delegate;
    Direction m_direction { kNone };
    ui::Point m_prePoint;
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
};
