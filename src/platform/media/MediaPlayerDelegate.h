#pragma once

#include "platform/core/Error.h"
#include "platform/media/MediaInfo.h"

namespace media {

class MediaPlayer;

// What the media player reports to the view it is attached to, always on the
// main loop. Every report is optional: the defaults ignore it.
class MediaPlayerDelegate {
public:
    virtual ~MediaPlayerDelegate() = default;

    // The stream is open and paused at its start; duration() is known.
    virtual void mediaPlayerDidPrepare(MediaPlayer& player) { (void)player; }
    // Playback reached the end; the last picture stays and position() is the end.
    virtual void mediaPlayerPlaybackComplete(MediaPlayer& player) { (void)player; }
    // The stream could not be opened or played (domain kMediaErrorDomain).
    virtual void mediaPlayerError(MediaPlayer& player, const core::Error& error) { (void)player, (void)error; }
    virtual void mediaPlayerInfo(MediaPlayer& player, MediaInfo info) { (void)player, (void)info; }
    // Attached to a host: the moment to adjust settings kept across streams.
    virtual void mediaPlayerSetupManagerPreference(MediaPlayer& player) { (void)player; }
    // A stream is about to open: the moment to set its buffer size.
    virtual void mediaPlayerSetupPlayerPreference(MediaPlayer& player) { (void)player; }
    // Playback stalled waiting for data, how full the buffer is (0-100), and
    // enough data again.
    virtual void mediaPlayerBufferingStart(MediaPlayer& player) { (void)player; }
    virtual void mediaPlayerBufferingUpdate(MediaPlayer& player, int percent) { (void)player, (void)percent; }
    virtual void mediaPlayerBufferingEnd(MediaPlayer& player) { (void)player; }
    // How fast the stream arrives, in kilobytes (1024 bytes) per second.
    virtual void mediaPlayerDownloadRate(MediaPlayer& player, int kilobytesPerSecond) { (void)player, (void)kilobytesPerSecond; }
    // The stream plays without a read-ahead cache (a seek reads it again).
    virtual void mediaPlayerCacheNotAvailable(MediaPlayer& player) { (void)player; }
};

} // namespace media
