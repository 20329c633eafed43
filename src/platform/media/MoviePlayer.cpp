/*
 * Chooses between a test factory and libmpv when sound players are made, and posts the players'
 * finish notification.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/SharedSlot.h"
#include "platform/media/MpvMoviePlayer.h"

#include <nlohmann/json.hpp>

namespace media {

namespace {
// The factory tests put in place of libmpv's players; none by default.
core::SharedSlot<const MoviePlayer::Factory>& factorySlot()
{
    static auto* slot = new core::SharedSlot<const MoviePlayer::Factory>();
    return *slot;
}
} // namespace

std::shared_ptr<MoviePlayer> MoviePlayer::create()
{
    // With no factory set, every new player is a libmpv one.
    const auto factory = factorySlot().get();
    return factory ? (*factory)() : MpvMoviePlayer::create();
}

void MoviePlayer::setFactory(Factory factory)
{
    // An empty std::function stores null, which create reads as "use libmpv".
    factorySlot().set(factory ? std::make_shared<const Factory>(std::move(factory)) : nullptr);
}

void MoviePlayer::postPlaybackDidFinish(MovieFinishReason reason)
{
    // The reason goes out as its integer, e.g. PlaybackError as 1.
    const nlohmann::json info { { kMoviePlayerPlaybackDidFinishReasonKey, static_cast<int>(reason) } };
    core::NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackDidFinish, this, info);
}

} // namespace media
