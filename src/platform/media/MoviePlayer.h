#pragma once

#include <functional>
#include <memory>
#include <string>

namespace media {

enum class MoviePlaybackState { Stopped, Playing, Paused };

// Why a stream stopped by itself; the finish notification's reason.
enum class MovieFinishReason { PlaybackEnded = 0, PlaybackError = 1 };

// Posted on the main loop when a stream stops by itself (its end, or a
// failure), with the player as the object and the reason (an integer of
// MovieFinishReason) under kMoviePlayerPlaybackDidFinishReasonKey. stop()
// and a new content address post nothing.
inline constexpr const char* kMoviePlayerPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

// A player of streamed sound without a picture, for playlists: one network
// address at a time, played from its start. Used on the main thread.
class MoviePlayer {
public:
    using Factory = std::function<std::shared_ptr<MoviePlayer>()>;

    virtual ~MoviePlayer() = default;

    // A libmpv player, or what the factory makes when tests have set one.
    static std::shared_ptr<MoviePlayer> create();
    // An empty factory goes back to libmpv.
    static void setFactory(Factory factory);

    // The address the next play() opens; a stream under way is stopped.
    // Anything but a network address (StreamAddress) is refused (logged): a
    // play() then finishes at once with PlaybackError.
    virtual void setContentURL(const std::string& url) = 0;
    virtual std::string contentURL() const = 0;
    // Opens the address and plays it, or goes on after a pause.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual MoviePlaybackState playbackState() const = 0;
    // Seconds; 0 while nothing is open or the length is unknown.
    virtual double currentPlaybackTime() const = 0;
    virtual void setCurrentPlaybackTime(double seconds) = 0;
    virtual double duration() const = 0;

protected:
    void postPlaybackDidFinish(MovieFinishReason reason);
};

} // namespace media
