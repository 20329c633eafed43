#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>

namespace ui {
class GestureRecognizer;
class PanGestureRecognizer;
struct Touch;
class View;
}

// The player's gestures on its video: a tap, a double tap and, once the
// media player is there, a pan whose sideways direction moves the position.
// A touch the screen keeps (on the bars, an open panel) reaches none of
// them.
class PlayerGestures : public core::Creatable<PlayerGestures> {
public:
    // The pan's direction: none, up, down, right, left.
    enum Direction { kNone = 0, kUp = 1, kDown = 2, kRight = 3, kLeft = 4 };

    // What the player hears of the gestures on its video.
    struct Events {
        // A tap at `point`, in the video's coordinates.
        std::function<void(ui::Point point)> tapped;
        std::function<void()> doubleTapped;
        std::function<void()> panBegan;
        // Each move of a pan that goes right or left.
        std::function<void(Direction direction)> panMoved;
        std::function<void()> panEnded;
    };

    // What the gestures ask the player.
    struct Questions {
        // Whether a touch on `hit` is left to it, so that no gesture sees it.
        // Unset, every touch is left alone.
        std::function<bool(const ui::View& hit)> keepsTouch;
    };

    // Adds the taps to `view`.
    static std::shared_ptr<PlayerGestures> create(const std::shared_ptr<ui::View>& view, Events events,
        Questions questions);

    // Adds the pan (once).
    void addPan();
    Direction direction() const { return m_direction; }

    // The direction of a pan's translation `t` after the previous one;
    // `previousX` is the last translation's x.
    static Direction determineCameraDirectionIfNeeded(ui::Point t, double previousX, Direction previous);

protected:
    PlayerGestures(const std::shared_ptr<ui::View>& view, Events events, Questions questions);
    // Adds the taps.
    void didCreate() override;

private:
    bool receives(const ui::View* hit) const;
    bool receivesTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) const;
    void handlePan(ui::PanGestureRecognizer& pan);

    std::weak_ptr<ui::View> m_view;
    Events m_events;
    Questions m_questions;
    Direction m_direction { kNone };
    ui::Point m_prePoint;
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
};
