#include "platform/media/MoviePlayer.h"

#include "platform/core/NotificationCenter.h"
#include "platform/media/MpvMoviePlayer.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace media {

namespace {
std::mutex g_factoryMutex;
MoviePlayer::Factory g_factory;
} // namespace

std::shared_ptr<MoviePlayer> MoviePlayer::create()
{
    Factory factory;
    {
        std::lock_guard lock(g_factoryMutex);
        factory = g_factory;
    }
    return factory ? factory() : MpvMoviePlayer::create();
}

void MoviePlayer::setFactory(Factory factory)
{
    std::lock_guard lock(g_factoryMutex);
    g_factory = std::move(factory);
}

void MoviePlayer::postPlaybackDidFinish(MovieFinishReason reason)
{
    const nlohmann::json info { { kMoviePlayerPlaybackDidFinishReasonKey, static_cast<int>(reason) } };
    core::NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackDidFinish, this, info);
}

} // namespace media
