#pragma once

#include <cstdint>
#include <string>

// What the player's session tells its screen: how its requests ended and
// what the media player reports. Called on the main loop, never after the
// session started leaving unless said otherwise.
class PlayerSessionDelegate {
public:
    virtual ~PlayerSessionDelegate() = default;

    // The chosen source's episodes arrived; the address request follows.
    virtual void sessionEpisodesArrived() = 0;
    virtual void sessionEpisodesFailed() = 0;
    // The address reply arrived: unreadable, or read into the session's
    // entries (maybe none; the current entry is the default one).
    virtual void sessionAddressesArrived(bool readable) = 0;
    // The address request failed: the server's message or a text of ours.
    virtual void sessionAddressesFailed(const std::string& message) = 0;

    // Playback is prepared and started.
    virtual void sessionPrepared() = 0;
    // The end of the clip; `playing`: what the player does now.
    virtual void sessionPlaybackComplete(bool playing) = 0;
    virtual void sessionPlaybackFailed() = 0;
    virtual void sessionBufferingStarted() = 0;
    // Also while leaving.
    virtual void sessionBufferingProgress(int percent) = 0;
    virtual void sessionBufferingEnded() = 0;
    // Also while leaving.
    virtual void sessionDownloadRate(int kilobytesPerSecond) = 0;
    // Each tick of the position timer (milliseconds).
    virtual void sessionPosition(std::int64_t position, std::int64_t duration) = 0;
    // The application became active and playback goes on; `playing`: what
    // the player does now.
    virtual void sessionResumed(bool playing) = 0;
};
