#include "viewcontroller/player/PlayerGestures.h"

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "viewcontroller/player/PlayerGesturesDelegate.h"

#include <cmath>

namespace {

// How far a pan must go along an axis before it has a direction.
constexpr double kPanThreshold = 20;

} // namespace

std::shared_ptr<PlayerGestures> PlayerGestures::create(const std::shared_ptr<ui::View>& view,
    std::weak_ptr<PlayerGesturesDelegate> delegate)
{
    std::shared_ptr<PlayerGestures> gestures(new PlayerGestures(view, std::move(delegate)));
    gestures->addTaps();
    return gestures;
}

PlayerGestures::PlayerGestures(const std::shared_ptr<ui::View>& view, std::weak_ptr<PlayerGesturesDelegate> delegate)
    : m_view(view)
    , m_delegate(std::move(delegate))
{
}

bool PlayerGestures::receives(const ui::View* hit) const
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return false;
    return !hit || !delegate->keepsTouch(*hit);
}

void PlayerGestures::addTaps()
{
    auto view = m_view.lock();
    if (!view)
        return;
    std::weak_ptr<PlayerGestures> weak = weak_from_this();
    auto filter = [weak](ui::GestureRecognizer&, const ui::Touch& touch) {
        auto self = weak.lock();
        return self && self->receives(touch.view.lock().get());
    };
    auto single = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& tap) {
        auto self = weak.lock();
        auto on = self ? self->m_view.lock() : nullptr;
        if (auto delegate = on ? self->m_delegate.lock() : nullptr)
            delegate->SingleOne(tap.locationInView(on.get()));
    });
    single->delegateShouldReceiveTouch = filter;
    view->addGestureRecognizer(single);

    auto twice = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (auto delegate = self ? self->m_delegate.lock() : nullptr)
            delegate->DoubleOne();
    });
    twice->setNumberOfTapsRequired(2);
    twice->delegateShouldReceiveTouch = filter;
    view->addGestureRecognizer(twice);
}

void PlayerGestures::addPan()
{
    auto view = m_view.lock();
    if (m_pan || !view)
        return;
    std::weak_ptr<PlayerGestures> weak = weak_from_this();
    m_pan = ui::PanGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    m_pan->delegateShouldReceiveTouch = [weak](ui::GestureRecognizer&, const ui::Touch& touch) {
        auto self = weak.lock();
        return self && self->receives(touch.view.lock().get());
    };
    view->addGestureRecognizer(m_pan);
}

PlayerGestures::Direction PlayerGestures::determineCameraDirectionIfNeeded(ui::Point t, double previousX, Direction previous)
{
    if (std::fabs(t.x) > kPanThreshold)
        return t.x > 0 && t.x >= previousX ? kRight : kLeft;
    if (std::fabs(t.y) > kPanThreshold && (t.x == 0 || std::fabs(t.y / t.x) > 5))
        return t.y > 0 ? kDown : kUp;
    return previous;
}

void PlayerGestures::handlePan(ui::PanGestureRecognizer& pan)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    using State = ui::GestureRecognizer::State;
    switch (pan.state()) {
    case State::Began:
        m_direction = kNone;
        m_prePoint = {};
        delegate->panBegan();
        break;
    case State::Changed: {
        const ui::Point t = pan.translationInView(m_view.lock().get());
        m_direction = determineCameraDirectionIfNeeded(t, m_prePoint.x, m_direction);
        if (m_direction == kRight || m_direction == kLeft)
            delegate->panMoved(m_direction);
        m_prePoint = t;
        break;
    }
    case State::Ended:
    case State::Cancelled:
    case State::Failed:
        delegate->panEnded();
        break;
    default:
        break;
    }
}
